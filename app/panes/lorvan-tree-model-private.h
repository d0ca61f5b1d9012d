// The nodes of the folder tree. lorvan-tree-model-rows.cc keeps them and shows them as a GtkTreeModel;
// lorvan-tree-model.cc decides which there are.
#pragma once

#include <unordered_map>

#include "app/core/lorvan-file-monitor.h"
#include "app/core/lorvan-folder.h"
#include "app/core/lorvan-preferences.h"
#include "app/core/lorvan-removable-volumes.h"
#include "app/core/lorvan-watched-file.h"
#include "app/panes/lorvan-tree-model.h"

struct LorvanTreeModelItem {
  // What only a loaded folder needs.
  struct Listing {
    Ref<LorvanFolder> folder;
    Connections handlers;
  };

  LorvanTreeModelItem *parent = nullptr;  // null for the root, which is no row
  GSequenceIter *position = nullptr;      // among the parent's children
  Owned<GSequence> children;              // owns them; made for the first

  Ref<LorvanFile> file;
  Ref<LorvanVfsPath> path;  // the file's, when the row took its place; another one now means a rename
  Ref<LorvanVfsVolume> volume;
  std::unique_ptr<Listing> listing;
  Source load_idle;
  int references = 0;

  // The "Loading..." row has no item of its own, since nearly every item has one below it.
  bool has_dummy = false;
  int dummy_references = 0;
};

using TreeItem = LorvanTreeModelItem;

struct LorvanTreeModelPrivate {
  LorvanRemovableVolumes volumes;
  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  Ref<LorvanFileMonitor> file_monitor = lorvan_file_monitor_get_default();
  LorvanWatchedFile trash;
  bool case_sensitive = true;
  std::function<bool(LorvanFile *)> visible;

  TreeItem root;
  std::unordered_multimap<LorvanFile *, TreeItem *> items;  // a folder may be reached in several ways
  Source cleanup_timer;
  Connections handlers;
};

inline bool is_top_level(const TreeItem *item) {
  return item->parent && !item->parent->parent;
}

void tree_model_init_interface(GtkTreeModelIface *iface);

// Called when a view shows a child of the item.
void tree_model_schedule_load(LorvanTreeModel *self, TreeItem *item);

// Copies, which stay whole while rows come and go.
std::vector<TreeItem *> tree_model_children(const TreeItem *parent);
std::vector<TreeItem *> tree_model_items_of(LorvanTreeModel *self, LorvanFile *file);

TreeItem *tree_model_find_child(LorvanTreeModel *self, const TreeItem *parent, LorvanFile *file);
Owned<GtkTreePath> tree_model_path_of(const TreeItem *item);

// Each of these tells the views what it does. A new row has a dummy child.
void tree_model_insert_top_level(LorvanTreeModel *self, TreeItem *before, LorvanFile *file,
                                 LorvanVfsVolume *volume);
void tree_model_insert_child(LorvanTreeModel *self, TreeItem *parent, LorvanFile *file);
void tree_model_set_file(LorvanTreeModel *self, TreeItem *item, LorvanFile *file);
void tree_model_row_changed(LorvanTreeModel *self, TreeItem *item);
void tree_model_remove(LorvanTreeModel *self, TreeItem *item);
void tree_model_remove_dummy(LorvanTreeModel *self, TreeItem *item);
void tree_model_replace_children_by_dummy(LorvanTreeModel *self, TreeItem *item);
void tree_model_sort_children(LorvanTreeModel *self, TreeItem *parent);
