// A file's identity and life: the table of files, renaming, watching and destruction.
#include <algorithm>
#include <cstring>

#include "app/core/lorvan-file-monitor.h"
#include "app/core/lorvan-file-private.h"
#include "vfs/jobs/lorvan-vfs-local-transfer.h"

// Keeps one live object per path in a table shared by all lookups, and carries it from its first
// record to its destruction. The getters search the table and create an object only on a miss.
// Later records come in through lorvan_file_install_info(), which renews the table key and forgets
// what was derived from the old record. Changes go out through lorvan_file_changed(), whose signal
// reaches changed() and then the file monitor. Destruction, whether asked for or brought on by the
// last reference going, ends in dispose(), which emits "destroy" once.
static void file_info_init(LorvanxFileInfoIface *iface);

ZOV_DEFINE_TYPE(LorvanFile, lorvan_file, G_TYPE_OBJECT,
                implements<file_info_init>(lorvanx_file_info_get_type()))

static guint destroy_signal;

// From path to file. It holds neither: a key is the path in its file's current record.
static GHashTable *file_table() {
  static GHashTable *table = g_hash_table_new(lorvan_vfs_path_hash, lorvan_vfs_path_equal);
  return table;
}

// Replacing matters here: g_hash_table_insert() would keep the old key when an equal one exists,
// and that key dies with the old record.
static void enter_table(LorvanFile *self) {
  g_hash_table_replace(file_table(), lorvan_file_get_path(self), self);
}

// The entry may belong to a newer file of the same name by now.
static void leave_table(LorvanFile *self) {
  LorvanVfsPath *path = lorvan_file_get_path(self);
  if (lorvan_file_cache_lookup(path) == self)
    g_hash_table_remove(file_table(), path);
}

// Does not look whether the path is taken, so callers search the table first. The returned
// reference is the only one, since the table holds none.
static Ref<LorvanFile> create(Ref<LorvanVfsInfo> info) {
  auto self = make_object<LorvanFile>(lorvan_file_get_type());
  // Has to come before the next line, which moves the record away.
  priv(self).status = is_quick(info) ? FileStatus::kUnread : FileStatus::kKnown;
  priv(self).info = std::move(info);
  enter_table(self);
  return self;
}

static void start_watch(LorvanFile *self) {
  // The file is captured without a reference, so the watch must end before the file does. That is
  // why dispose() cancels it and none is started once destruction has begun.
  auto handle_event = [self](LorvanVfsMonitorEvent event, LorvanVfsPath *path) {
    // An event may name another path than the one the file has now, for instance after a rename.
    if (!lorvan_vfs_path_equal(path, lorvan_file_get_path(self)))
      return;
    if (event == LORVAN_VFS_MONITOR_EVENT_DELETED)
      lorvan_file_destroy(self);
    else
      lorvan_file_reload(self);
  };
  if (!priv(self).in_destruction)
    lorvan_file_extras(self).watch = Watch::file(lorvan_file_get_path(self), handle_event);
}

// The getters of this interface return copies made with g_strdup(), which the caller frees with
// g_free(). They do not point into the record, which may be replaced.
static char *get_name(LorvanFile *self) {
  return g_strdup(lorvan_vfs_path_get_name(lorvan_file_get_path(self)));
}

static char *get_uri(LorvanFile *self) {
  return g_strdup(lorvan_file_get_uri(self).c_str());
}

// Null for a root, which has no parent.
static char *get_parent_uri(LorvanFile *self) {
  LorvanVfsPath *parent = lorvan_vfs_path_get_parent(lorvan_file_get_path(self));
  return parent ? g_strdup(lorvan_vfs_path_dup_uri(parent).c_str()) : nullptr;
}

static char *get_uri_scheme(LorvanFile *self) {
  return g_strdup(lorvan_file_is_trashed(self) ? "trash" : "file");
}

static char *get_mime_type(LorvanFile *self) {
  return g_strdup(lorvan_vfs_mime_info_get_name(lorvan_file_get_mime_info(self)));
}

// The name is compared with every type that the database gives for the file's own, so more than
// one name may match.
static bool has_mime_type(LorvanFile *self, const char *mime_type) {
  auto types = lorvan_vfs_mime_database_get_infos_for_info(lorvan_vfs_mime_database_get_default().get(),
                                                           lorvan_file_get_mime_info(self));
  return std::any_of(types.begin(), types.end(), [mime_type](LorvanVfsMimeInfo *type) {
    return strcmp(lorvan_vfs_mime_info_get_name(type), mime_type) == 0;
  });
}

// The caller gets a reference of its own, so the record outlives its replacement in the file.
static LorvanVfsInfo *get_vfs_info(LorvanFile *self) {
  return lorvan_vfs_info_ref(lorvan_file_get_info(self));
}

static void changed(LorvanFile *self) {
  // Reset before the report, so that listeners look for the thumbnail again.
  priv(self).thumb_state = LORVAN_FILE_THUMB_STATE_UNKNOWN;
  lorvan_file_monitor_file_changed(self);
}

static void file_info_init(LorvanxFileInfoIface *iface) {
  iface->get_name = slot<get_name>;
  iface->get_uri = slot<get_uri>;
  iface->get_parent_uri = slot<get_parent_uri>;
  iface->get_uri_scheme = slot<get_uri_scheme>;
  iface->get_mime_type = slot<get_mime_type>;
  iface->has_mime_type = slot<has_mime_type>;
  iface->is_directory = slot<lorvan_file_is_directory>;
  iface->get_vfs_info = slot<get_vfs_info>;
  iface->changed = slot<changed>;
}

static void dispose(LorvanFile *self) {
  auto &file = priv(self);
  // Set here too, because the last reference may go without lorvan_file_destroy(). It keeps a
  // handler of "destroy" from starting the destruction again, and a late record from entering the
  // table.
  file.in_destruction = true;
  // Done before the signal, so that a handler looking up the path does not find the dying file.
  leave_table(self);
  if (file.extras)
    file.extras->watch.cancel();
  // GObject may run dispose more than once, but the signal must go out a single time.
  if (!file.destroy_emitted) {
    file.destroy_emitted = true;
    g_signal_emit(self, destroy_signal, 0);
  }
  G_OBJECT_CLASS(lorvan_file_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_file_class_init(LorvanFileClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  define_property(klass,
                  g_param_spec_string("string-representation", nullptr, nullptr, nullptr, G_PARAM_READABLE),
                  lorvan_file_get_uri, nullptr);
  // With G_SIGNAL_RUN_CLEANUP the class's own handler runs after all the connected ones.
  destroy_signal = define_signal(klass, "destroy", {},
                                 {.flags = G_SIGNAL_RUN_CLEANUP | G_SIGNAL_NO_RECURSE | G_SIGNAL_NO_HOOKS,
                                  .slot = offsetof(LorvanFileClass, destroy)});
}

static void lorvan_file_init(LorvanFile *) {}

// Allocates on first use, so code that only reads should test the pointer instead, as
// lorvan_file_get_image_meta_data() does.
LorvanFileExtras &lorvan_file_extras(LorvanFile *file) {
  auto &extras = priv(file).extras;
  if (!extras)
    extras = std::make_unique<LorvanFileExtras>();
  return *extras;
}

void lorvan_file_install_info(LorvanFile *self, Ref<LorvanVfsInfo> info) {
  auto &file = priv(self);
  // The old record has to live until the end: its path is still the key in the table until
  // enter_table() replaces it, and its values are compared below. If the path differs, the caller
  // must have called leave_table() before.
  Ref<LorvanVfsInfo> old = std::exchange(file.info, std::move(info));
  file.status = is_quick(file.info) ? FileStatus::kUnread : FileStatus::kKnown;
  file.access = FileAccess::kUnasked;
  if (!file.in_destruction)
    enter_table(self);

  bool modified = old->mtime != file.info->mtime || old->size != file.info->size;
  // Another size, time or type may mean another picture, so the thumbnail is looked for again and
  // the measured dimensions are dropped.
  if (modified || old->mime_info != file.info->mime_info) {
    file.thumb_state = LORVAN_FILE_THUMB_STATE_UNKNOWN;
    if (file.extras)
      file.extras->image_meta_data.reset();
  }
}

// The result is borrowed. Retain it before doing anything that might destroy the file.
LorvanFile *lorvan_file_cache_lookup(const LorvanVfsPath *path) {
  return static_cast<LorvanFile *>(g_hash_table_lookup(file_table(), path));
}

Ref<LorvanFile> lorvan_file_get_for_path(LorvanVfsPath *path, GError **error) {
  // A hit neither touches the disk nor checks that the file still exists.
  if (LorvanFile *file = lorvan_file_cache_lookup(path))
    return retain(file);
  auto info = _lorvan_vfs_info_new_for_path_fast(path, error);
  if (!info)
    return nullptr;
  auto file = create(std::move(info));
  lorvan_file_renew_stamp(file);
  return file;
}

Ref<LorvanFile> lorvan_file_get_for_uri(const char *path_or_uri, GError **error) {
  auto path = lorvan_vfs_path_new(path_or_uri, error);
  return path ? lorvan_file_get_for_path(path, error) : nullptr;
}

Ref<LorvanFile> lorvan_file_get_for_info(LorvanVfsInfo *info) {
  auto file = retain(lorvan_file_cache_lookup(info->path));
  if (!file)
    return create(retain(info));
  // If the two match, the object keeps the record it has and nothing is emitted.
  if (!lorvan_vfs_info_matches(priv(file).info, info)) {
    lorvan_file_install_info(file, retain(info));
    lorvan_file_changed(file);
  }
  return file;
}

Ref<LorvanFile> lorvan_file_get_parent(LorvanFile *file, GError **error) {
  if (LorvanVfsPath *parent = lorvan_vfs_path_get_parent(lorvan_file_get_path(file)))
    return lorvan_file_get_for_path(parent, error);
  // With this, a null result sets an error for a root as well as for a failed lookup. The caller
  // may pass null for it.
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOENT, _("The root folder has no parent"));
  return nullptr;
}

void lorvan_file_list_free(GList *files) {
  // The temporary takes over the list with its references, and drops both at the end of the
  // statement.
  List<Ref<LorvanFile>>::adopt(files);
}

List<Ref<LorvanVfsPath>> lorvan_file_list_to_path_list(GList *files) {
  List<Ref<LorvanVfsPath>> paths;
  for (LorvanFile *file : items<LorvanFile>(files))
    paths.push_back(retain(lorvan_file_get_path(file)));
  return paths;
}

static void take_new_name(LorvanFile *self, Ref<LorvanVfsInfo> renamed) {
  // Handlers of the signals below might drop the last reference.
  auto held = retain(self);
  auto &file = priv(self);

  // The name was free on disk, so an object that still has it stands for a file that is gone.
  if (LorvanFile *other = lorvan_file_cache_lookup(renamed->path); other && other != self)
    lorvan_file_destroy(other);

  // The new name may bring another type, and with it another answer to whether the file can be executed.
  if (auto fresh = _lorvan_vfs_info_new_for_path(renamed->path, nullptr))
    renamed = fresh;
  // Must come before the new record, because it finds the entry by the current path. After a
  // rename from "a" to "b" the key "a" would otherwise stay behind, pointing into a freed record.
  leave_table(self);
  lorvan_file_install_info(self, renamed);
  // The running watch is for the old path.
  if (file.extras && file.extras->watch_count > 0)
    start_watch(self);

  // By now the record, the table and the watch all agree on the new name, so handlers may look the
  // file up by it.
  lorvanx_file_info_renamed(LORVANX_FILE_INFO(self));
  lorvan_file_changed(self);
}

// The work is done on a copy, so a failure leaves the record, and the table key inside it, as they
// were.
bool lorvan_file_rename(LorvanFile *self, const char *name, GError **error) {
  // Only a complete record tells a desktop entry, which keeps its file name, from any other file.
  auto renamed = lorvan_vfs_info_copy(lorvan_file_get_info(self));
  if (!lorvan_vfs_info_rename(renamed, name, error))
    return false;
  take_new_name(self, renamed);
  return true;
}

bool lorvan_file_rename_on_disk(LorvanFile *self, const char *disk_name, GError **error) {
  // A root has no parent in which to form the new path.
  g_return_val_if_fail(!lorvan_file_is_trashed(self) && !lorvan_file_is_root(self), false);
  LorvanVfsPath *source = lorvan_file_get_path(self);
  auto target = lorvan_vfs_path_relative(lorvan_vfs_path_get_parent(source), disk_name);
  if (!target || !_lorvan_vfs_local_move(source, target, error))
    return false;
  // The quick record will do, since take_new_name() reads the file again. This copy stands only if
  // that read fails.
  auto renamed = lorvan_vfs_info_copy(lorvan_file_get_info_fast(self));
  _lorvan_vfs_info_set_path(renamed, target);
  take_new_name(self, renamed);
  return true;
}

bool lorvan_file_set_custom_icon(LorvanFile *file, const char *icon_name, GError **error) {
  if (!lorvan_vfs_info_set_custom_icon(lorvan_file_get_info(file), icon_name, error))
    return false;
  lorvan_file_changed(file);
  return true;
}

// The reference is kept, so the metafile stays alive as long as a file that has used it.
static LorvanMetafile *metafile_of(LorvanFile *file) {
  auto &metafile = lorvan_file_extras(file).metafile;
  if (!metafile)
    metafile = lorvan_metafile_get_default();
  return metafile;
}

std::string lorvan_file_get_metadata(LorvanFile *file, LorvanMetafileKey key, const char *default_value) {
  return lorvan_metafile_fetch(metafile_of(file), lorvan_file_get_path(file), key, default_value);
}

void lorvan_file_set_metadata(LorvanFile *file, LorvanMetafileKey key, const char *value,
                              const char *default_value, LorvanMetafileScope scopes) {
  lorvan_metafile_store(metafile_of(file), lorvan_file_get_path(file), key, value, default_value, scopes);
}

void lorvan_file_changed(LorvanFile *file) {
  lorvanx_file_info_changed(LORVANX_FILE_INFO(file));
}

void lorvan_file_destroy(LorvanFile *file) {
  // A handler may ask for the destruction again while it is running.
  if (priv(file).in_destruction)
    return;
  priv(file).in_destruction = true;
  // Handlers may drop the last reference, and the file is still needed below.
  auto held = retain(file);
  leave_table(file);
  lorvan_file_monitor_file_destroyed(file);
  // Runs dispose() although others may still hold the file. They keep an object outside the table,
  // and a later lookup of the path makes a new one.
  g_object_run_dispose(G_OBJECT(file));
}

void lorvan_file_watch(LorvanFile *file) {
  if (lorvan_file_extras(file).watch_count++ == 0)
    start_watch(file);
}

// With two watchers the first call takes the count from 2 to 1 and the watch goes on; the second
// takes it to 0 and ends it.
void lorvan_file_unwatch(LorvanFile *file) {
  auto &extras = lorvan_file_extras(file);
  if (--extras.watch_count == 0)
    extras.watch.cancel();
}

LorvanFileThumbState lorvan_file_get_thumb_state(const LorvanFile *file) {
  return priv(file).thumb_state;
}

void lorvan_file_set_thumb_state(LorvanFile *file, LorvanFileThumbState state, bool report) {
  // Goes straight to the monitor, because lorvan_file_changed() would lead to changed(), which
  // sets the state back to unknown. Setting the same state again reports nothing.
  if (std::exchange(priv(file).thumb_state, state) != state && report)
    lorvan_file_monitor_file_changed(file);
}

// The pointer is into the extras, and holds until the file is found modified or measured again.
const LorvanVfsImageMetaData *lorvan_file_get_image_meta_data(const LorvanFile *file) {
  auto &extras = priv(file).extras;
  return extras && extras->image_meta_data ? &*extras->image_meta_data : nullptr;
}

void lorvan_file_set_image_meta_data(LorvanFile *file, const LorvanVfsImageMetaData &meta_data) {
  lorvan_file_extras(file).image_meta_data = meta_data;
}
