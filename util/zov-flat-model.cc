#include "util/zov-flat-model.h"

#include "util/zov-callbacks.h"

static gboolean get_iter(GtkTreeModel *model, GtkTreeIter *iter, GtkTreePath *path) {
  return gtk_tree_path_get_depth(path) == 1 &&
         gtk_tree_model_iter_nth_child(model, iter, nullptr, gtk_tree_path_get_indices(path)[0]);
}

static gboolean iter_children(GtkTreeModel *model, GtkTreeIter *iter, GtkTreeIter *parent) {
  return gtk_tree_model_iter_nth_child(model, iter, parent, 0);
}

void zov_flat_model_init(GtkTreeModelIface *iface, bool iters_persist) {
  if (iters_persist)
    iface->get_flags = ConstantFunction<GTK_TREE_MODEL_LIST_ONLY | GTK_TREE_MODEL_ITERS_PERSIST>();
  else
    iface->get_flags = ConstantFunction<GTK_TREE_MODEL_LIST_ONLY>();
  iface->get_iter = get_iter;
  iface->iter_children = iter_children;
  iface->iter_has_child = zov_return_false;
  iface->iter_parent = zov_return_false;
}
