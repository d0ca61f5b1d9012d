/*
 * Keeps a set of held files in step with one directory on disk. lorvan_folder_reload() first
 * renews the watch, then reads the directory, adds what is new and drops what is no longer listed.
 * Between listings, watch events add or refresh single entries, while removals arrive through the
 * file monitor's "file-destroyed" signal. A change of the directory itself leads to a fresh
 * listing, with pauses between slow ones. Signal handlers can release or destroy the folder at any
 * emission, so the code holds a reference across emissions and looks at `destroyed` before it
 * starts anything new.
 */
#include "app/core/lorvan-folder.h"

#include <algorithm>

#include "app/core/lorvan-file-monitor.h"
#include "vfs/lorvan-vfs-local.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/lorvan-vfs.h"

constexpr char kFolderKey[] = "lorvan-folder";

// A listing that took longer than this, in milliseconds, is followed by a pause of so many times its length.
constexpr guint kSlowListing = 50;
constexpr guint kPausePerListing = 3;

using FileList = List<Ref<LorvanFile>>;

namespace {

// A list of held files in which any one is found, and taken out, without a walk.
class Members {
 public:
  // The list owns one reference to each file, which clear() gives back; the table holds bare
  // pointers.
  ~Members() { clear(); }

  GList *list() const { return list_; }
  size_t size() const { return g_hash_table_size(links_); }
  bool contains(const LorvanFile *file) const { return g_hash_table_contains(links_, file); }

  // The file must not be a member yet: a second push would leave two list nodes with one table
  // entry, and take() would then remove just one of them. Callers ask contains() first.
  void push_front(Ref<LorvanFile> file) {
    list_ = g_list_prepend(list_, file.release());
    g_hash_table_insert(links_, list_->data, list_);
  }

  // Null when it is no member.
  Ref<LorvanFile> take(LorvanFile *file) {
    gpointer link;
    // The table maps a file to its list node, so the node is deleted without searching the list.
    if (!g_hash_table_steal_extended(links_, file, nullptr, &link))
      return nullptr;
    list_ = g_list_delete_link(list_, static_cast<GList *>(link));
    // The reference that the list held passes to the caller, so the file outlives its removal.
    return adopt(file);
  }

  void clear() {
    // Both containers are emptied before the first file is released, so code that runs on a
    // release finds an empty set and no stale pointers.
    g_hash_table_remove_all(links_);
    lorvan_file_list_free(std::exchange(list_, nullptr));
  }

 private:
  GList *list_ = nullptr;
  Ref<GHashTable> links_ = adopt(g_hash_table_new(nullptr, nullptr));
};

}  // namespace

struct LorvanFolderPrivate {
  Ref<LorvanFile> directory;
  Members files;
  Owned<GError> error;
  bool has_raw_index = false;
  bool destroyed = false;
  Ref<LorvanFileMonitor> file_monitor;
  Connections connections;
  Watch watch;
  Source listing_pause;
  bool listing_owed = false;
};

ZOV_DEFINE_TYPE(LorvanFolder, lorvan_folder, GTK_TYPE_OBJECT)

static guint error_signal, files_added_signal, files_removed_signal;

// The list travels as a bare pointer, which GObject neither copies nor holds. A handler that wants
// to keep files must take its own references. An empty list causes no emission.
static void announce(LorvanFolder *self, guint signal, const FileList &files) {
  if (!files.empty())
    g_signal_emit(self, signal, 0, files.get());
}

static void add_entry(LorvanFolder *self, LorvanVfsPath *path) {
  auto file = lorvan_file_get_for_path(path, nullptr);
  // Whether the folder is destroyed is asked after the file was fetched, just before the member
  // set is changed. An entry that a listing has already brought in is skipped and so not announced
  // twice.
  if (!file || priv(self).destroyed || priv(self).files.contains(file))
    return;
  // The file becomes a member before the announcement, so handlers find it with
  // lorvan_folder_contains().
  priv(self).files.push_front(file);
  announce(self, files_added_signal, FileList::of(file));
}

static void handle_event(LorvanFolder *self, LorvanVfsMonitorEvent event, LorvanVfsPath *path) {
  // Handlers run further down may drop the last outside reference to the folder.
  auto held = retain(self);
  // An event may concern the watched directory itself, which must not be added as an entry of its
  // own.
  bool is_entry = !lorvan_vfs_path_equal(path, lorvan_file_get_path(priv(self).directory));
  // Files are looked up in the cache without creating any: a deleted or changed path that nobody
  // has a file for needs no destroying or reloading.
  auto file = retain(is_entry ? lorvan_file_cache_lookup(path) : priv(self).directory.get());

  // The member set is left alone here. file_destroyed() takes the file out once the monitor
  // reports it, which also covers files destroyed elsewhere in the program.
  if (event == LORVAN_VFS_MONITOR_EVENT_DELETED) {
    if (file)
      lorvan_file_destroy(file);
    return;
  }
  if (file)
    lorvan_file_reload(file);
  if (is_entry)
    add_entry(self, path);
}

// The end of the directory ends the folder. For any other file, take() returns null unless it is a
// member, so unrelated files pass without a signal. `member` keeps the file alive while handlers
// run.
static void file_destroyed(LorvanFolder *self, LorvanFile *file) {
  if (file == priv(self).directory)
    gtk_object_destroy(GTK_OBJECT(self));
  else if (auto member = priv(self).files.take(file))
    announce(self, files_removed_signal, FileList::of(member));
}

// An index that exists but cannot be read counts as none, and the trash is not asked at all.
static bool has_raw_index(LorvanVfsPath *path) {
  return !lorvan_vfs_path_is_trash(path) &&
         access(join_path(lorvan_vfs_path_dup_string(path), kRawIndexName).c_str(), R_OK) == 0;
}

// The folder's files in reading order, with whatever was known of them brought up to date.
static std::vector<Ref<LorvanFile>> list_files(LorvanVfsPath *path, GError **error) {
  std::vector<Ref<LorvanFile>> files;
  _lorvan_vfs_io_listdir_each(path, error, true, [&files](Ref<LorvanVfsInfo> info) {
    if (auto known = retain(lorvan_file_cache_lookup(info->path))) {
      lorvan_file_refresh(known, info);
      files.push_back(std::move(known));
    } else {
      files.push_back(lorvan_file_get_for_info(info));
    }
  });
  // add_listed() pushes each file to the front, which turns the order round once more. If the
  // callback delivers a, b, c, this returns c, b, a, and a new folder's list becomes a, b, c.
  std::ranges::reverse(files);
  return files;
}

// All that are listed are members by now.
static void remove_unlisted(LorvanFolder *self, const std::vector<Ref<LorvanFile>> &listed) {
  auto &folder = priv(self);
  // Because the listed files are all members, equal counts mean equal sets and the table need not
  // be built. With members a, b, c and a listing of a, c, the counts 3 and 2 differ and b is
  // removed. If a handler destroyed the folder meanwhile, the set is empty and nothing is
  // announced.
  if (folder.files.size() == listed.size())
    return;
  auto staying = adopt(g_hash_table_new(nullptr, nullptr));
  for (LorvanFile *file : listed)
    g_hash_table_add(staying, file);

  // The files are collected first, since take() deletes the very list nodes that the loop walks
  // over. The references in `removed` then keep them alive until the handlers are done.
  FileList removed;
  for (LorvanFile *file : items<LorvanFile>(folder.files.list())) {
    if (!g_hash_table_contains(staying, file))
      removed.push_back(retain(file));
  }
  for (LorvanFile *file : removed)
    folder.files.take(file);
  announce(self, files_removed_signal, removed);
}

static void add_listed(LorvanFolder *self, const std::vector<Ref<LorvanFile>> &listed) {
  auto &folder = priv(self);

  // Nobody can be listening to the first listing, which is the one that adds the most.
  bool wanted = g_signal_has_handler_pending(self, files_added_signal, 0, FALSE);
  FileList added;
  for (const Ref<LorvanFile> &file : listed) {
    if (folder.files.contains(file))
      continue;
    folder.files.push_front(file);
    // Unless wanted, `added` stays empty and announce() emits nothing. Pushing to the front gives
    // it the order of the folder's own list.
    if (wanted)
      added.push_front(file);
  }
  announce(self, files_added_signal, added);
}

// The trash changes with each item that comes or goes, and a large one would be listed without a break.
static void directory_changed(LorvanFolder *self) {
  auto &folder = priv(self);
  // A change during the pause is just noted; several of them still lead to one listing when the
  // pause ends.
  folder.listing_owed = bool(folder.listing_pause);
  if (folder.listing_owed)
    return;

  auto held = retain(self);
  gint64 start = g_get_monotonic_time();
  lorvan_folder_reload(self);
  guint duration = (g_get_monotonic_time() - start) / G_TIME_SPAN_MILLISECOND;
  // A listing of 200 ms is followed by a pause of 600 ms, one of 50 ms or less by none. A folder
  // destroyed by a handler gets no timer, because the callback holds no reference to it and
  // destroy() has already run its cancel.
  if (duration > kSlowListing && !folder.destroyed)
    folder.listing_pause.after(kPausePerListing * duration, G_PRIORITY_DEFAULT, [self] {
      if (priv(self).listing_owed)
        directory_changed(self);
    });
}

// GTK may run this more than once for one object. The folder is detached from the directory the
// first time only, since afterwards the key may belong to a newer folder. Connections, watch and
// timer all capture a bare `self` and have to end here.
static void destroy(LorvanFolder *self) {
  auto &folder = priv(self);
  if (!std::exchange(folder.destroyed, true))
    g_object_set_data(G_OBJECT(folder.directory.get()), kFolderKey, nullptr);
  folder.connections.clear();
  folder.watch.cancel();
  folder.listing_pause.cancel();
  folder.files.clear();
  GTK_OBJECT_CLASS(lorvan_folder_parent_class)->destroy(GTK_OBJECT(self));
}

static void lorvan_folder_class_init(LorvanFolderClass *klass) {
  GTK_OBJECT_CLASS(klass)->destroy = slot<destroy>;
  define_property(klass, g_param_spec_boolean("loading", nullptr, nullptr, FALSE, G_PARAM_READABLE),
                  lorvan_folder_get_loading, nullptr);
  error_signal =
      define_signal(klass, "error", {G_TYPE_POINTER}, {.slot = offsetof(LorvanFolderClass, error)});
  files_added_signal = define_signal(klass, "files-added", {G_TYPE_POINTER},
                                     {.slot = offsetof(LorvanFolderClass, files_added)});
  files_removed_signal = define_signal(klass, "files-removed", {G_TYPE_POINTER},
                                       {.slot = offsetof(LorvanFolderClass, files_removed)});
}

static void lorvan_folder_init(LorvanFolder *self) {
  auto &folder = priv(self);
  folder.file_monitor = lorvan_file_monitor_get_default();
  // The monitor may report files that have nothing to do with this folder, so both handlers
  // compare pointers before they act.
  folder.connections.add(folder.file_monitor, "file-destroyed",
                         [self](LorvanFile *file) { file_destroyed(self, file); });
  folder.connections.add(folder.file_monitor, "file-changed", [self](LorvanFile *file) {
    if (file == priv(self).directory)
      directory_changed(self);
  });
}

Ref<LorvanFolder> lorvan_folder_get_for_file(LorvanFile *directory) {
  auto folder = retain(attached<LorvanFolder>(directory, kFolderKey));

  // What cannot be read cannot be watched either, so such a folder is tried again.
  if (folder && !priv(folder).error)
    return folder;
  if (!folder) {
    folder = sink(LORVAN_FOLDER(g_object_new(lorvan_folder_get_type(), nullptr)));
    // The directory has to be set before the listing, which takes its path from there.
    priv(folder).directory = retain(directory);
    // The directory stores the folder without a reference, as the folder already holds the
    // directory and the two would keep each other alive. destroy() clears the entry.
    g_object_set_data(G_OBJECT(directory), kFolderKey, folder);
  }
  lorvan_folder_reload(folder);
  return folder;
}

LorvanFile *lorvan_folder_get_directory(const LorvanFolder *folder) {
  return priv(folder).directory;
}

GList *lorvan_folder_get_files(const LorvanFolder *folder) {
  return priv(folder).files.list();
}

bool lorvan_folder_contains(const LorvanFolder *folder, const LorvanFile *file) {
  return priv(folder).files.contains(file);
}

bool lorvan_folder_get_loading(const LorvanFolder *) {
  return false;
}

bool lorvan_folder_has_raw_index(const LorvanFolder *folder) {
  return priv(folder).has_raw_index;
}

const GError *lorvan_folder_get_error(const LorvanFolder *folder) {
  return priv(folder).error.get();
}

void lorvan_folder_reload(LorvanFolder *self) {
  auto &folder = priv(self);
  // A destroyed folder has given up its watch and must not start another.
  if (folder.destroyed)
    return;
  auto held = retain(self);
  auto path = retain(lorvan_file_get_path(folder.directory));

  // Watching starts first, so that nothing can happen unseen between the two.
  folder.watch = Watch::directory(
      path, [self](LorvanVfsMonitorEvent event, LorvanVfsPath *entry) { handle_event(self, event, entry); });
  folder.has_raw_index = has_raw_index(path);

  auto listed = list_files(path, out(folder.error));
  // Adding comes before removing, because remove_unlisted() relies on each listed file being a
  // member.
  add_listed(self, listed);
  remove_unlisted(self, listed);

  // A handler may run a dialog, during which the folder may be listed again.
  if (folder.error)
    g_signal_emit(self, error_signal, 0, own(g_error_copy(folder.error.get())).get());
  g_object_notify(G_OBJECT(self), "loading");
}
