/*
 * Keeps the folder tree in step with the disk: fixed places and volumes stand at the top, and the
 * folders below are filled in as views show them. Showing a child schedules a load of its parent,
 * which takes the folder's listing and follows it through handlers; a later cleanup drops the
 * listings of rows that nothing refers to. Reports from the file monitor and the volumes also
 * change rows, in folders that are not loaded too. A renamed folder is not moved: its rows are
 * removed, then added anew.
 */
#include <algorithm>

#include "app/panes/lorvan-tree-model-private.h"
#include "util/zov-binding.h"

constexpr guint kCleanupDelay = 500;

ZOV_DEFINE_TYPE(LorvanTreeModel, lorvan_tree_model, G_TYPE_OBJECT,
                implements<tree_model_init_interface>(GTK_TYPE_TREE_MODEL))

// Loading and unloading

static bool is_visible(LorvanTreeModel *self, LorvanFile *file) {
  return !priv(self).visible || priv(self).visible(file);
}

// Only links, and entries whose listing told no type, are looked up on the disk for this.
static void offer(LorvanTreeModel *self, TreeItem *parent, LorvanFile *file) {
  // The look-up among existing rows comes first and keeps duplicates out, since a listing, a
  // change report and a refilter can all offer the same folder.
  if (!tree_model_find_child(self, parent, file) && lorvan_file_is_directory(file) && is_visible(self, file))
    tree_model_insert_child(self, parent, file);
}

static void files_added(LorvanTreeModel *self, TreeItem *parent, GList *files) {
  for (LorvanFile *file : items<LorvanFile>(files))
    offer(self, parent, file);
}

static void files_removed(LorvanTreeModel *self, TreeItem *parent, GList *files) {
  for (LorvanFile *file : items<LorvanFile>(files)) {
    if (TreeItem *child = tree_model_find_child(self, parent, file))
      tree_model_remove(self, child);
  }
}

static void load(LorvanTreeModel *self, TreeItem *item) {
  // A volume's row can exist before it is mounted, so the mount folder is asked for now. Without
  // one the dummy stays and nothing is listed.
  if (!item->file && item->volume)
    tree_model_set_file(self, item, lorvan_volume_get_mount_file(item->volume, nullptr).get());
  if (!item->file)
    return;

  auto folder = lorvan_folder_get_for_file(item->file);
  item->listing = std::make_unique<TreeItem::Listing>(folder);
  // The handlers hold a bare pointer to the item; they are kept in its listing, so they go when it
  // is unloaded or removed.
  item->listing->handlers.add(folder, "files-added", [=](GList *files) { files_added(self, item, files); });
  item->listing->handlers.add(folder, "files-removed",
                              [=](GList *files) { files_removed(self, item, files); });

  // Rows that came from reports of changes have not been watched since.
  std::vector<TreeItem *> unwatched = tree_model_children(item);
  files_added(self, item, lorvan_folder_get_files(folder));
  for (TreeItem *child : unwatched) {
    if (!_lorvan_vfs_info_new_for_path(child->path, nullptr))
      tree_model_remove(self, child);
  }
  // If a folder was added above, the dummy has already become its row and this does nothing. An
  // empty folder loses its dummy here, and its expander with it.
  tree_model_remove_dummy(self, item);
}

void tree_model_schedule_load(LorvanTreeModel *self, TreeItem *item) {
  // Each child shown calls this, so a folder with 50 children may ask 50 times; the pending idle,
  // and then the listing, let one load through.
  if (!item->listing && !item->load_idle)
    item->load_idle.when_idle(G_PRIORITY_HIGH, [=] { load(self, item); });
}

// The listing and any pending load must be gone before the new dummy appears: a view may refer to
// it at once, and tree_model_schedule_load ignores an item that still has either.
static void unload(LorvanTreeModel *self, TreeItem *item) {
  item->load_idle.cancel();
  item->listing.reset();
  tree_model_replace_children_by_dummy(self, item);
}

// Counts references to the row itself, not to its children. With a, b and c nested and shown,
// collapsing a leaves b without references: b is unloaded, which removes c, while a, still shown,
// stays loaded.
static void unload_unseen(LorvanTreeModel *self, TreeItem *parent) {
  for (TreeItem *item : tree_model_children(parent)) {
    if (item->listing && item->references == 0)
      unload(self, item);
    else
      unload_unseen(self, item);
  }
}

static void refilter(LorvanTreeModel *self, TreeItem *parent) {
  // New rows first, since a row that loses its last child collapses.
  if (parent->listing)
    files_added(self, parent, lorvan_folder_get_files(parent->listing->folder));
  for (TreeItem *item : tree_model_children(parent)) {
    // Top-level rows stay whatever the filter says, and are tested first because an unmounted
    // volume has no file to filter.
    if (is_top_level(item) || is_visible(self, item->file))
      refilter(self, item);
    else
      tree_model_remove(self, item);
  }
}

// Sorts the children of each item but not the parent's own, so the call from the root leaves the
// order of the top level alone.
static void sort_below(LorvanTreeModel *self, TreeItem *parent) {
  for (TreeItem *item : tree_model_children(parent)) {
    tree_model_sort_children(self, item);
    sort_below(self, item);
  }
}

// Following the disk

namespace {

// How far the rows lead from a top-level one towards a folder.
struct Trail {
  TreeItem *end = nullptr;           // null when the folder is not below that row
  LorvanVfsPath *missing = nullptr;  // the next folder on the way; null when `end` is the folder's own row
};

}  // namespace

// Climbs to the top row's path, then returns matching one row per level. With rows for /a and /a/b
// only, /a/b/c/d gives the row of /a/b with /a/b/c missing. A path that is not below the top row
// runs out of parents and gives an empty trail.
static Trail follow(LorvanTreeModel *self, TreeItem *top, LorvanVfsPath *path) {
  if (!path || !top->path)
    return {};
  if (lorvan_vfs_path_equal(path, top->path))
    return {top};
  Trail trail = follow(self, top, lorvan_vfs_path_get_parent(path));
  if (!trail.end || trail.missing)
    return trail;
  TreeItem *child = tree_model_find_child(self, trail.end, lorvan_file_cache_lookup(path));
  return child ? Trail{child} : Trail{trail.end, path};
}

// Adds the first level that is missing on each way to the folder; deeper ones wait until they are shown.
static void extend_towards(LorvanTreeModel *self, LorvanFile *folder) {
  for (TreeItem *top : tree_model_children(&priv(self).root)) {
    Trail trail = follow(self, top, lorvan_file_get_path(folder));
    if (auto file = trail.missing ? lorvan_file_get_for_path(trail.missing, nullptr) : nullptr)
      offer(self, trail.end, file);
  }
}

// A top-level row stays, but what was below it goes.
static void remove_rows_of(LorvanTreeModel *self, LorvanFile *file) {
  for (TreeItem *item : tree_model_items_of(self, file)) {
    if (is_top_level(item)) {
      unload(self, item);
      // Setting the same file again stores its present path. The extra Ref holds the file while
      // the row lets go of it.
      tree_model_set_file(self, item, Ref(item->file).get());
    } else {
      tree_model_remove(self, item);
    }
  }
}

static bool has_outdated_rows(LorvanTreeModel *self, LorvanFile *file) {
  return std::ranges::any_of(tree_model_items_of(self, file), [=](TreeItem *item) {
    return !lorvan_vfs_path_equal(item->path, lorvan_file_get_path(file)) || !lorvan_file_is_directory(file);
  });
}

static void files_changed(LorvanTreeModel *self, GSList *files) {
  // A renamed folder is out of order, and all below it has the old path. Every such row has to be gone
  // before the place of a new one can be found.
  for (LorvanFile *file : items<LorvanFile>(files)) {
    if (has_outdated_rows(self, file))
      remove_rows_of(self, file);
  }
  for (LorvanFile *file : items<LorvanFile>(files)) {
    if (!lorvan_file_is_directory_fast(file))
      continue;
    for (TreeItem *item : tree_model_items_of(self, file))
      tree_model_row_changed(self, item);
    // A renamed folder lost its rows above; this gives it one in its new place, if the folders on
    // the way have theirs.
    extend_towards(self, file);
  }
}

// Volumes

static TreeItem *item_of(LorvanTreeModel *self, LorvanVfsVolume *volume) {
  std::vector<TreeItem *> tops = tree_model_children(&priv(self).root);
  // The volume must have a row, so this is only for the time between its appearing and vanishing.
  return *std::ranges::find_if(tops, [=](TreeItem *item) { return item->volume == volume; });
}

static void volume_appeared(LorvanTreeModel *self, LorvanVfsVolume *volume) {
  // The last row made at set-up stays last, because each volume goes in before it; volumes thus
  // stand in the order they appeared.
  TreeItem *file_system = tree_model_children(&priv(self).root).back();
  tree_model_insert_top_level(self, file_system, lorvan_volume_get_mount_file(volume, nullptr).get(), volume);
}

static void let_go_of_volume(LorvanTreeModel *self, TreeItem *item) {
  unload(self, item);
  tree_model_set_file(self, item, nullptr);
}

static void volume_changed(LorvanTreeModel *self, LorvanVfsVolume *volume) {
  TreeItem *item = item_of(self, volume);
  bool mounted = lorvan_vfs_volume_is_mounted(volume);
  if (mounted && !item->file) {
    tree_model_set_file(self, item, lorvan_volume_get_mount_file(volume, nullptr).get());
    // The dummy may be on view already, and then no further ref_node would start the load.
    tree_model_schedule_load(self, item);
  } else if (!mounted && item->file) {
    let_go_of_volume(self, item);
  }
  tree_model_row_changed(self, item);
}

// The class

static void lorvan_tree_model_class_init(LorvanTreeModelClass *klass) {
  define_property(
      klass,
      g_param_spec_boolean("case-sensitive", "case-sensitive", "case-sensitive", TRUE, G_PARAM_READWRITE),
      lorvan_tree_model_get_case_sensitive, lorvan_tree_model_set_case_sensitive);
}

static void lorvan_tree_model_init(LorvanTreeModel *self) {
  auto &model = priv(self);
  zov_binding_new(model.preferences, "misc-case-sensitive", self, "case-sensitive");
  model.handlers.add(model.file_monitor, "files-changed",
                     [self](GSList *files) { files_changed(self, files); });
  model.handlers.add(model.file_monitor, "file-destroyed",
                     [self](LorvanFile *file) { remove_rows_of(self, file); });

  // volume_appeared needs an existing last row, so these come before the volumes are started.
  // Their order here is their order in the tree.
  for (auto &path :
       {lorvan_vfs_path_get_for_home(), lorvan_vfs_path_get_for_trash(), lorvan_vfs_path_get_for_root()}) {
    auto file = lorvan_file_get_for_path(path, nullptr);
    if (file)
      tree_model_insert_top_level(self, nullptr, file, nullptr);
    // Its icon shows whether it is empty.
    if (lorvan_vfs_path_is_trash(path))
      model.trash.reset(file);
  }

  model.volumes.start({
      .appeared = std::bind_front(volume_appeared, self),
      .changed = std::bind_front(volume_changed, self),
      .vanished = [self](auto *volume) { tree_model_remove(self, item_of(self, volume)); },
      .unmounting = [self](auto *volume) { let_go_of_volume(self, item_of(self, volume)); },
  });
}

Ref<LorvanTreeModel> lorvan_tree_model_get_default() {
  return shared_instance<LorvanTreeModel>(lorvan_tree_model_get_type());
}

bool lorvan_tree_model_get_case_sensitive(LorvanTreeModel *model) {
  return priv(model).case_sensitive;
}

void lorvan_tree_model_set_case_sensitive(LorvanTreeModel *model, bool case_sensitive) {
  // The new value is in place before the sort, since compare_items reads it. An unchanged value
  // neither sorts nor notifies.
  if (std::exchange(priv(model).case_sensitive, case_sensitive) == case_sensitive)
    return;
  sort_below(model, &priv(model).root);
  g_object_notify(G_OBJECT(model), "case-sensitive");
}

void lorvan_tree_model_set_visible_func(LorvanTreeModel *model, std::function<bool(LorvanFile *)> visible) {
  // Existing rows are not tested again until lorvan_tree_model_refilter is called.
  priv(model).visible = std::move(visible);
}

void lorvan_tree_model_refilter(LorvanTreeModel *model) {
  refilter(model, &priv(model).root);
}

void lorvan_tree_model_schedule_cleanup(LorvanTreeModel *model) {
  // A pending timer is left running, so repeated calls do not put the cleanup off.
  if (Source &timer = priv(model).cleanup_timer; !timer)
    timer.after(kCleanupDelay, G_PRIORITY_LOW, [model] { unload_unseen(model, &priv(model).root); });
}

Owned<GtkTreePath> lorvan_tree_model_find_closest(LorvanTreeModel *model, LorvanFile *folder,
                                                  GtkTreePath *near) {
  std::vector<TreeItem *> tops = tree_model_children(&priv(model).root);
  LorvanVfsPath *path = lorvan_file_get_path(folder);
  if (near && gtk_tree_path_get_depth(near) > 1) {
    TreeItem *top = tops.at(gtk_tree_path_get_indices(near)[0]);
    // The branch around near is preferred only if it leads below its top-level row; otherwise the
    // general search decides.
    if (TreeItem *end = follow(model, top, path).end; end && end != top)
      return tree_model_path_of(end);
  }
  // The first match in row order wins, not the deepest: a folder in home is found below home, even
  // if the file system's row leads to it too.
  for (TreeItem *top : tops) {
    if (TreeItem *end = follow(model, top, path).end)
      return tree_model_path_of(end);
  }
  return nullptr;
}
