// The folder tree's nodes as rows of a GtkTreeModel.
#include <cstring>
#include <span>

#include "app/core/lorvan-pango-extensions.h"
#include "app/panes/lorvan-tree-model-private.h"
#include "util/zov-callbacks.h"

constexpr int kStamp = 0x73ee;

// An iterator holds an item, and whether it means the dummy row below that item.

static GtkTreeIter iter_of(TreeItem *item, bool dummy = false) {
  // For the dummy row the item is the one it hangs below, so item_of gives its parent. A null item
  // stands for the end of the siblings.
  return {kStamp, item, GINT_TO_POINTER(dummy)};
}

static TreeItem *item_of(GtkTreeIter *iter) {
  return static_cast<TreeItem *>(iter->user_data);
}

static bool is_dummy(GtkTreeIter *iter) {
  return iter->user_data2;
}

// The end of a GSequence carries no data, so it becomes null here; the loop in tree_model_children
// and iter_next both stop on that null.
static TreeItem *item_at(GSequenceIter *position) {
  return g_sequence_iter_is_end(position) ? nullptr : static_cast<TreeItem *>(g_sequence_get(position));
}

static int count_children(const TreeItem *item) {
  return item->children ? g_sequence_get_length(item->children.get()) : 0;
}

std::vector<TreeItem *> tree_model_children(const TreeItem *parent) {
  std::vector<TreeItem *> children;
  if (parent->children) {
    for (GSequenceIter *at = g_sequence_get_begin_iter(parent->children.get()); item_at(at);
         at = g_sequence_iter_next(at))
      children.push_back(item_at(at));
  }
  return children;
}

std::vector<TreeItem *> tree_model_items_of(LorvanTreeModel *self, LorvanFile *file) {
  std::vector<TreeItem *> found;
  for (auto [entry, end] = priv(self).items.equal_range(file); entry != end; ++entry)
    found.push_back(entry->second);
  return found;
}

// Searches the file's rows, not the parent's children, so the cost does not grow with the folder.
// A null file finds nothing, since tree_model_set_file keeps null out of the index.
TreeItem *tree_model_find_child(LorvanTreeModel *self, const TreeItem *parent, LorvanFile *file) {
  for (auto [entry, end] = priv(self).items.equal_range(file); entry != end; ++entry) {
    if (entry->second->parent == parent)
      return entry->second;
  }
  return nullptr;
}

// Climbs and prepends each position, stopping at the root, which has no index. The third child of
// the second top-level row prepends 2, then 1, and gives 1:2; the root gives an empty path.
Owned<GtkTreePath> tree_model_path_of(const TreeItem *item) {
  auto path = own(gtk_tree_path_new());
  for (; item->parent; item = item->parent)
    gtk_tree_path_prepend_index(path.get(), g_sequence_iter_get_position(item->position));
  return path;
}

static Owned<GtkTreePath> path_of(GtkTreeIter *iter) {
  auto path = tree_model_path_of(item_of(iter));
  if (is_dummy(iter))
    gtk_tree_path_down(path.get());
  return path;
}

// Changing the rows

static void announce(LorvanTreeModel *self, GtkTreeIter iter, decltype(gtk_tree_model_row_changed) emit) {
  emit(GTK_TREE_MODEL(self), path_of(&iter).get(), &iter);
}

// To be called after the item has gained or lost a child.
static void announce_expander(LorvanTreeModel *self, TreeItem *item, int children_that_toggle) {
  // Children come and go one at a time, so the count after the change tells whether the expander
  // did too: callers pass 1 after a gain and 0 after a loss. Going from 1 child to 2 compares 2
  // with 1 and says nothing. The root has no row to announce.
  if (item->parent && count_children(item) + item->has_dummy == children_that_toggle)
    announce(self, iter_of(item), gtk_tree_model_row_has_child_toggled);
}

void tree_model_row_changed(LorvanTreeModel *self, TreeItem *item) {
  announce(self, iter_of(item), gtk_tree_model_row_changed);
}

void tree_model_set_file(LorvanTreeModel *self, TreeItem *item, LorvanFile *file) {
  auto &items = priv(self).items;
  // Several rows can share the file, so the entry is picked by its item. This has to happen while
  // item->file still holds the old key.
  for (auto [entry, end] = items.equal_range(item->file); entry != end; ++entry) {
    if (entry->second == item) {
      items.erase(entry);
      break;
    }
  }
  if (file)
    items.emplace(file, item);
  item->file = retain(file);
  item->path = retain(file ? lorvan_file_get_path(file) : nullptr);
}

// Reads the file and path of both items, so both must be set. Top-level rows, where an unmounted
// volume may have no file, are never compared. The name in the path settles ties.
static int compare_items(gconstpointer first, gconstpointer second, gpointer model) {
  auto *a = static_cast<const TreeItem *>(first);
  auto *b = static_cast<const TreeItem *>(second);
  int order = lorvan_file_compare_by_name(a->file, b->file,
                                          priv(static_cast<LorvanTreeModel *>(model)).case_sensitive);
  return order ? order : strcmp(lorvan_vfs_path_get_name(a->path), lorvan_vfs_path_get_name(b->path));
}

// The caller puts it among the parent's children, which then own it.
static TreeItem *new_item(LorvanTreeModel *self, TreeItem *parent, LorvanFile *file) {
  if (!parent->children)
    parent->children = own(g_sequence_new([](gpointer item) { delete static_cast<TreeItem *>(item); }));
  auto *item = new TreeItem{parent};
  tree_model_set_file(self, item, file);
  return item;
}

// Only for an item without children: iter_nth_child takes the dummy for the sole child whenever
// has_dummy is set. The flag is set before the signal, since a view may ask for the row while
// handling it.
static void add_dummy(LorvanTreeModel *self, TreeItem *item) {
  item->has_dummy = true;
  announce(self, iter_of(item, true), gtk_tree_model_row_inserted);
  announce_expander(self, item, 1);
}

void tree_model_insert_top_level(LorvanTreeModel *self, TreeItem *before, LorvanFile *file,
                                 LorvanVfsVolume *volume) {
  TreeItem *item = new_item(self, &priv(self).root, file);
  item->volume = retain(volume);
  item->position = before ? g_sequence_insert_before(before->position, item)
                          : g_sequence_append(item->parent->children.get(), item);
  announce(self, iter_of(item), gtk_tree_model_row_inserted);
  add_dummy(self, item);
}

void tree_model_insert_child(LorvanTreeModel *self, TreeItem *parent, LorvanFile *file) {
  TreeItem *item = new_item(self, parent, file);
  // The sorted insert relies on the siblings being in order already, and on new_item having set
  // what compare_items reads.
  item->position = g_sequence_insert_sorted(parent->children.get(), item, compare_items, self);
  if (std::exchange(parent->has_dummy, false)) {
    // The dummy becomes the row, with the views' references to it; deleting it would collapse the parent.
    item->references = std::exchange(parent->dummy_references, 0);
    tree_model_row_changed(self, item);
  } else {
    announce(self, iter_of(item), gtk_tree_model_row_inserted);
    announce_expander(self, parent, 1);
  }
  add_dummy(self, item);
}

void tree_model_remove_dummy(LorvanTreeModel *self, TreeItem *item) {
  if (!std::exchange(item->has_dummy, false))
    return;
  item->dummy_references = 0;
  // The dummy is named outright, so its path can still be formed after has_dummy was cleared.
  GtkTreeIter dummy = iter_of(item, true);
  gtk_tree_model_row_deleted(GTK_TREE_MODEL(self), path_of(&dummy).get());
  announce_expander(self, item, 0);
}

static void remove_children(LorvanTreeModel *self, TreeItem *item) {
  while (count_children(item) > 0)
    tree_model_remove(self, item_at(g_sequence_iter_prev(g_sequence_get_end_iter(item->children.get()))));
}

void tree_model_remove(LorvanTreeModel *self, TreeItem *item) {
  // What is below goes first, while the paths of the descendants can still be formed.
  remove_children(self, item);
  tree_model_remove_dummy(self, item);

  TreeItem *parent = item->parent;
  auto path = tree_model_path_of(item);
  // The index would otherwise keep a pointer to a deleted item.
  tree_model_set_file(self, item, nullptr);
  // Deletes the item, which is why its parent and path were fetched above. The signal follows,
  // because GTK wants row-deleted sent once the row is gone.
  g_sequence_remove(item->position);
  gtk_tree_model_row_deleted(GTK_TREE_MODEL(self), path.get());
  announce_expander(self, parent, 0);
}

// Leaves the item with one fresh dummy that starts without references. Showing it goes through
// ref_node, which schedules the next load.
void tree_model_replace_children_by_dummy(LorvanTreeModel *self, TreeItem *item) {
  remove_children(self, item);
  tree_model_remove_dummy(self, item);
  add_dummy(self, item);
}

void tree_model_sort_children(LorvanTreeModel *self, TreeItem *parent) {
  std::vector<TreeItem *> before = tree_model_children(parent);
  if (before.size() < 2)
    return;
  g_sequence_sort(parent->children.get(), compare_items, self);
  std::vector<int> old_positions(before.size());
  // GTK wants the old position for each new one. If c, a, b become a, b, c, the result is 1, 2, 0.
  // The position iterators survive the sort, so they tell the new places.
  for (size_t index = 0; index < before.size(); ++index)
    old_positions[g_sequence_iter_get_position(before[index]->position)] = index;
  GtkTreeIter iter = iter_of(parent);
  gtk_tree_model_rows_reordered(GTK_TREE_MODEL(self), path_of(&iter).get(), &iter, old_positions.data());
}

// The interface

static GType get_column_type(LorvanTreeModel *, int column) {
  // Indexed by the column numbers, so the entries must keep the same order.
  static const GType types[] = {lorvan_file_get_type(), G_TYPE_STRING, PANGO_TYPE_ATTR_LIST,
                                lorvan_vfs_volume_get_type()};
  return types[column];
}

static void get_dummy_value(int column, GValue *value) {
  if (column == LORVAN_TREE_MODEL_COLUMN_NAME)
    g_value_set_static_string(value, _("Loading..."));
  else if (column == LORVAN_TREE_MODEL_COLUMN_ATTR)
    g_value_set_static_boxed(value, lorvan_pango_attr_list_italic());
}

static void get_value(LorvanTreeModel *self, GtkTreeIter *iter, int column, GValue *value) {
  g_value_init(value, get_column_type(self, column));
  if (is_dummy(iter))
    return get_dummy_value(column, value);

  TreeItem *item = item_of(iter);
  switch (column) {
    case LORVAN_TREE_MODEL_COLUMN_FILE:
      return value_set(value, item->file);
    case LORVAN_TREE_MODEL_COLUMN_NAME:
      // A volume that is not mounted has no file, so its row takes the volume's own name.
      return value_set(value, item->volume ? lorvan_vfs_volume_get_name(item->volume)
                                           : lorvan_file_get_shown_name(item->file));
    case LORVAN_TREE_MODEL_COLUMN_ATTR:
      return value_set(value, is_top_level(item) ? lorvan_pango_attr_list_bold() : nullptr);
    case LORVAN_TREE_MODEL_COLUMN_VOLUME:
      return value_set(value, item->volume);
  }
}

static int iter_n_children(LorvanTreeModel *self, GtkTreeIter *iter) {
  if (!iter)
    return count_children(&priv(self).root);
  return is_dummy(iter) ? 0 : count_children(item_of(iter)) + item_of(iter)->has_dummy;
}

static bool iter_has_child(LorvanTreeModel *self, GtkTreeIter *iter) {
  return iter_n_children(self, iter) > 0;
}

static bool iter_nth_child(LorvanTreeModel *self, GtkTreeIter *iter, GtkTreeIter *parent, int index) {
  if (index < 0 || index >= iter_n_children(self, parent))
    return false;
  // get_iter passes one iterator as both iter and parent, so the parent's item must be read before
  // iter is written. With a dummy, the check above lets only index 0 through.
  TreeItem *item = parent ? item_of(parent) : &priv(self).root;
  *iter = item->has_dummy ? iter_of(item, true)
                          : iter_of(item_at(g_sequence_get_iter_at_pos(item->children.get(), index)));
  return true;
}

static bool iter_children(LorvanTreeModel *self, GtkTreeIter *iter, GtkTreeIter *parent) {
  return iter_nth_child(self, iter, parent, 0);
}

// The dummy has no siblings, and after the last child comes the end; both give a null item and so
// false.
static bool iter_next(LorvanTreeModel *, GtkTreeIter *iter) {
  *iter = iter_of(is_dummy(iter) ? nullptr : item_at(g_sequence_iter_next(item_of(iter)->position)));
  return item_of(iter);
}

static TreeItem *parent_of(GtkTreeIter *iter) {
  return is_dummy(iter) ? item_of(iter) : item_of(iter)->parent;
}

// A top-level row leads to the root, which is no row, so the answer is false.
static bool iter_parent(LorvanTreeModel *, GtkTreeIter *iter, GtkTreeIter *child) {
  *iter = iter_of(parent_of(child));
  return item_of(iter)->parent;
}

// Walks down from the root, one index a step: 1:2 is the second top-level row, then its third
// child. An index below a dummy fails.
static bool get_iter(LorvanTreeModel *self, GtkTreeIter *iter, GtkTreePath *path) {
  *iter = iter_of(&priv(self).root);
  for (int index : std::span(gtk_tree_path_get_indices(path), gtk_tree_path_get_depth(path))) {
    if (!iter_nth_child(self, iter, iter, index))
      return false;
  }
  return true;
}

static GtkTreePath *get_path(LorvanTreeModel *, GtkTreeIter *iter) {
  return path_of(iter).release();
}

static int &references_of(GtkTreeIter *iter) {
  return is_dummy(iter) ? item_of(iter)->dummy_references : item_of(iter)->references;
}

static void ref_node(LorvanTreeModel *self, GtkTreeIter *iter) {
  ++references_of(iter);
  // Views refer to the rows they show, so this is where a folder turns out to need loading, often
  // through its dummy. The load is only scheduled, so no rows change during the view's call. The
  // root is not a folder and is skipped.
  if (TreeItem *parent = parent_of(iter); parent->parent)
    tree_model_schedule_load(self, parent);
}

// Reaching zero unloads nothing by itself; unload_unseen reads the count when a cleanup runs.
static void unref_node(LorvanTreeModel *, GtkTreeIter *iter) {
  --references_of(iter);
}

void tree_model_init_interface(GtkTreeModelIface *iface) {
  // Iterators point at items, not positions, so they outlast insertions and sorting for as long as
  // their row exists.
  iface->get_flags = ConstantFunction<GTK_TREE_MODEL_ITERS_PERSIST>();
  iface->get_n_columns = ConstantFunction<LORVAN_TREE_MODEL_N_COLUMNS>();
  iface->get_column_type = slot<get_column_type>;
  iface->get_iter = slot<get_iter>;
  iface->get_path = slot<get_path>;
  iface->get_value = slot<get_value>;
  iface->iter_next = slot<iter_next>;
  iface->iter_children = slot<iter_children>;
  iface->iter_has_child = slot<iter_has_child>;
  iface->iter_n_children = slot<iter_n_children>;
  iface->iter_nth_child = slot<iter_nth_child>;
  iface->iter_parent = slot<iter_parent>;
  iface->ref_node = slot<ref_node>;
  iface->unref_node = slot<unref_node>;
}
