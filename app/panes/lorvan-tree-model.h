// The process's one tree of folders, under Home, the trash, the removable volumes and the file system. A
// folder is listed when a view refers to a row below it; until then it has the one child "Loading...".
// Going between a row, its position and its file costs O(log n).
#pragma once

#include "app/core/lorvan-file.h"

enum LorvanTreeModelColumn {
  LORVAN_TREE_MODEL_COLUMN_FILE,    // LorvanFile; none for "Loading..." and for an unmounted volume
  LORVAN_TREE_MODEL_COLUMN_NAME,    // string
  LORVAN_TREE_MODEL_COLUMN_ATTR,    // PangoAttrList
  LORVAN_TREE_MODEL_COLUMN_VOLUME,  // LorvanVfsVolume
  LORVAN_TREE_MODEL_N_COLUMNS,
};

ZOV_DECLARE_TYPE(LorvanTreeModel, lorvan_tree_model, LORVAN, TREE_MODEL, GObject)

Ref<LorvanTreeModel> lorvan_tree_model_get_default();

// The property "case-sensitive", which follows the preferences.
bool lorvan_tree_model_get_case_sensitive(LorvanTreeModel *model);
void lorvan_tree_model_set_case_sensitive(LorvanTreeModel *model, bool case_sensitive);

// Decides which folders below the top level get a row. The rows that exist stay until they are refiltered.
void lorvan_tree_model_set_visible_func(LorvanTreeModel *model, std::function<bool(LorvanFile *)> visible);
void lorvan_tree_model_refilter(LorvanTreeModel *model);

// In a moment, unloads the folders whose rows no view shows.
void lorvan_tree_model_schedule_cleanup(LorvanTreeModel *model);

// The row of `folder` or, failing that, of its closest ancestor; null when there is none. Of several ways to
// it the first is taken, unless `near`, which may be null, lies along another.
Owned<GtkTreePath> lorvan_tree_model_find_closest(LorvanTreeModel *model, LorvanFile *folder,
                                                  GtkTreePath *near);
