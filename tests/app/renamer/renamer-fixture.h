// The built-in renamers, and a look at what a renamer model shows.
#pragma once

#include "app/renamer/lorvan-renamer-model.h"
#include "tests/app/application-fixture.h"

using testing::ElementsAre;

// "Number" gives a new LorvanSbrNumberRenamer.
inline Ref<LorvanxRenamer> new_renamer(const std::string &kind) {
  for (LorvanxRenamer *renamer : lorvanx_collect_renamers()) {
    if (G_OBJECT_TYPE_NAME(renamer) == "LorvanSbr" + kind + "Renamer")
      return retain(renamer);
  }
  return nullptr;
}

// Once the model has come to rest: "old>new" for each row, with "!" behind a conflict.
inline Strings preview(gpointer renamer_model) {
  while (g_main_context_iteration(nullptr, FALSE))
    continue;
  Strings rows;
  GtkTreeModel *model = GTK_TREE_MODEL(renamer_model);
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    rows.push_back(get_cell<std::string>(model, &iter, LORVAN_RENAMER_MODEL_COLUMN_OLDNAME) + ">" +
                   get_cell<std::string>(model, &iter, LORVAN_RENAMER_MODEL_COLUMN_NEWNAME) +
                   (get_cell<bool>(model, &iter, LORVAN_RENAMER_MODEL_COLUMN_CONFLICT) ? "!" : ""));
  }
  return rows;
}
