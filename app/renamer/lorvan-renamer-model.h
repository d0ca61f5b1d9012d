// The files of the bulk-rename dialog, each with the name that the "renamer" proposes for it. The names are
// worked out at idle time. Further properties: "mode", "frozen", "can-rename".
#pragma once

#include "app/core/lorvan-file.h"
#include "extension/lorvanx-renamer.h"

enum LorvanRenamerModelColumn {
  LORVAN_RENAMER_MODEL_COLUMN_CONFLICT,  // another row of that folder would have the same name
  LORVAN_RENAMER_MODEL_COLUMN_FILE,
  LORVAN_RENAMER_MODEL_COLUMN_NEWNAME,  // empty for a file that keeps its name and is in nobody's way
  LORVAN_RENAMER_MODEL_COLUMN_OLDNAME,
  LORVAN_RENAMER_MODEL_N_COLUMNS,
};

ZOV_DECLARE_TYPE(LorvanRenamerModel, lorvan_renamer_model, LORVAN, RENAMER_MODEL, GObject)

Ref<LorvanRenamerModel> lorvan_renamer_model_new();

LorvanRenamerMode lorvan_renamer_model_get_mode(LorvanRenamerModel *model);
void lorvan_renamer_model_set_mode(LorvanRenamerModel *model, LorvanRenamerMode mode);

// May be null.
LorvanxRenamer *lorvan_renamer_model_get_renamer(LorvanRenamerModel *model);
void lorvan_renamer_model_set_renamer(LorvanRenamerModel *model, LorvanxRenamer *renamer);

// A frozen model keeps the new names that it has.
bool lorvan_renamer_model_get_frozen(LorvanRenamerModel *model);
void lorvan_renamer_model_set_frozen(LorvanRenamerModel *model, bool frozen);

// Whether the new names are up to date and free of conflicts, and there is at least one.
bool lorvan_renamer_model_get_can_rename(LorvanRenamerModel *model);

// The position -1 is the end. A file is listed at most once.
void lorvan_renamer_model_insert(LorvanRenamerModel *model, LorvanFile *file, int position);

// The rows at the GtkTreePaths go, in their order, before the row that is now at `position`.
void lorvan_renamer_model_reorder(LorvanRenamerModel *model, GList *tree_paths, int position);

void lorvan_renamer_model_remove(LorvanRenamerModel *model, GtkTreePath *path);
void lorvan_renamer_model_clear(LorvanRenamerModel *model);
