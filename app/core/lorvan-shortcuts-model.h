// The process's one list of places: the standard folders, the removable volumes, a separator, and the
// bookmarks of ~/.gtk-bookmarks, which it keeps in step with that file. A flat GtkTreeModel.
#pragma once

#include "util/kit.h"

struct LorvanFile;

enum LorvanShortcutsModelColumn {
  LORVAN_SHORTCUTS_MODEL_COLUMN_NAME,       // string
  LORVAN_SHORTCUTS_MODEL_COLUMN_FILE,       // LorvanFile; none for the separator and an unmounted volume
  LORVAN_SHORTCUTS_MODEL_COLUMN_VOLUME,     // LorvanVfsVolume
  LORVAN_SHORTCUTS_MODEL_COLUMN_MUTABLE,    // boolean: the row is a bookmark
  LORVAN_SHORTCUTS_MODEL_COLUMN_SEPARATOR,  // boolean
  LORVAN_SHORTCUTS_MODEL_N_COLUMNS,
};

ZOV_DECLARE_TYPE(LorvanShortcutsModel, lorvan_shortcuts_model, LORVAN, SHORTCUTS_MODEL, GObject)

Ref<LorvanShortcutsModel> lorvan_shortcuts_model_get_default();

// The first row that holds the file, or whose volume is mounted on it. `iter` may be null.
bool lorvan_shortcuts_model_iter_for_file(LorvanShortcutsModel *model, LorvanFile *file, GtkTreeIter *iter);

// Whether a bookmark may be put before the row at `path`, which may be past the last one.
bool lorvan_shortcuts_model_drop_possible(LorvanShortcutsModel *model, GtkTreePath *path);

// Each of these saves the bookmarks. Adding gives false when a row holds the file already.
bool lorvan_shortcuts_model_add(LorvanShortcutsModel *model, GtkTreePath *path, LorvanFile *file);
bool lorvan_shortcuts_model_append(LorvanShortcutsModel *model, LorvanFile *file);
void lorvan_shortcuts_model_move(LorvanShortcutsModel *model, GtkTreePath *source, GtkTreePath *destination);
void lorvan_shortcuts_model_remove(LorvanShortcutsModel *model, GtkTreePath *path);

// With a null or empty name the row shows its folder's name again.
void lorvan_shortcuts_model_rename(LorvanShortcutsModel *model, GtkTreeIter *iter, const char *name);
