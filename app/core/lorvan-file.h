// One file or folder; there is one object per path. It implements LorvanxFileInfo, whose "changed" and
// "renamed" it emits, and emits "destroy" when the file is gone. Main thread only.
//
// A file from a listing knows little more than its name and type. Each function here reads from the disk
// what it needs beyond that, once; those named _fast never do.
#pragma once

#include "app/core/lorvan-enum-types.h"
#include "app/core/lorvan-metafile.h"
#include "extension/lorvanx-file-info.h"
#include "vfs/lorvan-vfs-info.h"
#include "vfs/lorvan-vfs-user.h"
#include "vfs/lorvan-vfs-volume-manager.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

struct LorvanVfsImageMetaData;

enum LorvanFileDateType {
  LORVAN_FILE_DATE_ACCESSED,
  LORVAN_FILE_DATE_CHANGED,
  LORVAN_FILE_DATE_MODIFIED,
};

enum LorvanFileIconState {
  LORVAN_FILE_ICON_STATE_DEFAULT,
  LORVAN_FILE_ICON_STATE_DROP,  // the target of a drag
  LORVAN_FILE_ICON_STATE_OPEN,  // an expanded row
};

enum LorvanFileThumbState : guint8 {
  LORVAN_FILE_THUMB_STATE_UNKNOWN = 0,  // not looked for since the last change
  LORVAN_FILE_THUMB_STATE_NONE = 1,     // none can be had
  LORVAN_FILE_THUMB_STATE_LOADING = 3,
};

ZOV_DECLARE_DERIVABLE_TYPE(LorvanFile, lorvan_file, LORVAN, FILE, GObject)

struct LorvanFileClass {
  GObjectClass parent_class;
  void (*destroy)(LorvanFile *file);
};

// Finding files. The lookup only finds an object that exists already.
LorvanFile *lorvan_file_cache_lookup(const LorvanVfsPath *path);
Ref<LorvanFile> lorvan_file_get_for_path(LorvanVfsPath *path, GError **error);
Ref<LorvanFile> lorvan_file_get_for_uri(const char *path_or_uri, GError **error);
Ref<LorvanFile> lorvan_file_get_for_info(LorvanVfsInfo *info);
Ref<LorvanFile> lorvan_file_get_parent(LorvanFile *file, GError **error);

// What a listing tells.
LorvanVfsPath *lorvan_file_get_path(const LorvanFile *file);
std::string lorvan_file_get_uri(const LorvanFile *file);
const char *lorvan_file_get_display_name(const LorvanFile *file);
// The display name as views, labels, titles, menus and messages show it: cut when it is very long, as a
// launcher's may be. Where the name is edited, compared or stored, it is the display name.
std::string lorvan_file_get_shown_name(const LorvanFile *file);
bool lorvan_file_is_hidden(const LorvanFile *file);
bool lorvan_file_is_trashed(const LorvanFile *file);  // also the trash itself
bool lorvan_file_is_root(const LorvanFile *file);     // of the file system or of the trash
bool lorvan_file_is_home(const LorvanFile *file);
bool lorvan_file_is_desktop(const LorvanFile *file);

// The record, which lasts until the next call that may read the disk. The first is complete. The second is
// cheaper, and sure only of type, mode, owner, size, times and device. The third may be all placeholders.
LorvanVfsInfo *lorvan_file_get_info(LorvanFile *file);
LorvanVfsInfo *lorvan_file_get_status(LorvanFile *file);
LorvanVfsInfo *lorvan_file_get_info_fast(const LorvanFile *file);

// Whether lorvan_file_get_status() would answer without the disk.
bool lorvan_file_has_status(const LorvanFile *file);

LorvanVfsMimeInfo *lorvan_file_get_mime_info(LorvanFile *file);
LorvanVfsMimeInfo *lorvan_file_get_mime_info_fast(const LorvanFile *file);
bool lorvan_file_is_directory(LorvanFile *file);
bool lorvan_file_is_directory_fast(const LorvanFile *file);
bool lorvan_file_is_executable(LorvanFile *file);
bool lorvan_file_is_executable_fast(const LorvanFile *file);
bool lorvan_file_is_desktop_file(LorvanFile *file);
bool lorvan_file_is_desktop_file_fast(const LorvanFile *file);
bool lorvan_file_is_regular(LorvanFile *file);
bool lorvan_file_is_symlink(LorvanFile *file);
bool lorvan_file_is_writable(LorvanFile *file);
bool lorvan_file_is_chmodable(LorvanFile *file);
bool lorvan_file_is_renameable(LorvanFile *file);
gint64 lorvan_file_get_size(LorvanFile *file);
time_t lorvan_file_get_date(LorvanFile *file, LorvanFileDateType kind);

// Each may be null.
Ref<LorvanVfsUser> lorvan_file_get_user(LorvanFile *file);
Ref<LorvanVfsGroup> lorvan_file_get_group(LorvanFile *file);
LorvanVfsVolume *lorvan_file_get_volume(LorvanFile *file, LorvanVfsVolumeManager *manager);

// Only a file in the trash has these.
std::optional<std::string> lorvan_file_get_original_path(const LorvanFile *file);
std::optional<std::string> lorvan_file_get_deletion_date(const LorvanFile *file, LorvanDateStyle style);

// What the user sees.
std::string lorvan_file_get_mode_string(LorvanFile *file);
std::string lorvan_file_get_size_string(LorvanFile *file);
std::string lorvan_file_get_date_string(LorvanFile *file, LorvanFileDateType kind, LorvanDateStyle style);

// An image's dimensions and the size, as far as they are known already.
std::string lorvan_file_get_meta_string(const LorvanFile *file);

// A name to be loaded through the icon factory or util/zov-icon-names.h.
const char *lorvan_file_get_icon_name(const LorvanFile *file, LorvanFileIconState state, GtkIconTheme *theme);

// The automatic emblems, then the user's. Only the user's are stored.
Strings lorvan_file_get_emblem_names(LorvanFile *file);
void lorvan_file_set_emblem_names(LorvanFile *file, const Strings &names);

// Compares display names as lorvan_compare_names() does.
int lorvan_file_compare_by_name(const LorvanFile *a, const LorvanFile *b, bool case_sensitive);

// Changing the file.
bool lorvan_file_rename(LorvanFile *file, const char *name, GError **error);
bool lorvan_file_set_custom_icon(LorvanFile *file, const char *icon_name, GError **error);

// Gives a local file exactly these bytes as its name, also when they are no UTF-8 or it is a desktop entry.
bool lorvan_file_rename_on_disk(LorvanFile *file, const char *disk_name, GError **error);
std::string lorvan_file_get_metadata(LorvanFile *file, LorvanMetafileKey key, const char *default_value);
void lorvan_file_set_metadata(LorvanFile *file, LorvanMetafileKey key, const char *value,
                              const char *default_value, LorvanMetafileScope scopes);

// The actions that the file accepts for dropped paths, and the one to suggest (which may be null).
GdkDragAction lorvan_file_accepts_drop(LorvanFile *file, GList *paths, GdkDragContext *context,
                                       GdkDragAction *suggested_action);

// The same for a drag that offers `offered` and proposes `proposed`.
GdkDragAction lorvan_file_accepts_actions(LorvanFile *file, GList *paths, GdkDragAction offered,
                                          GdkDragAction proposed, GdkDragAction *suggested_action);

// Runs a program or a desktop entry, with the paths as its arguments. An untrusted launcher is refused.
bool lorvan_file_execute(LorvanFile *file, GdkScreen *screen, GList *paths, GError **error);

// kNotMarked: the user asked to mark the launcher executable, which failed; it did not run, and the user has
// been told why.
enum class LorvanFileRunResult { kRan, kDeclined, kNotMarked, kFailed };

// The same, but about an untrusted launcher (lorvan_vfs_info_get_untrusted_command) it asks the user, who may
// let it run once, mark it executable and run it, or not run it. A link to a local file opens that file as
// lorvan_file_launch() does, but a link to a folder opens it with the application for folders, as a link to
// any other URL goes to that URL's program. `parent` is a widget, a screen or null. The error is set only on
// a failure.
LorvanFileRunResult lorvan_file_run(LorvanFile *file, gpointer parent, GList *paths, GError **error);

// Opens a folder in a window and a file with its application, asking for one if there is none. `parent` is a
// widget, a screen or null.
bool lorvan_file_launch(LorvanFile *file, gpointer parent, GError **error);

// Lists of files.
void lorvan_file_list_free(GList *files);
List<Ref<LorvanVfsPath>> lorvan_file_list_to_path_list(GList *files);

// The applications that can open every one of the files.
List<Ref<LorvanVfsMimeApplication>> lorvan_file_list_get_applications(GList *files);

// Keeping up with the disk. A stale file has a quick record, or is a broken link not looked at lately.
bool lorvan_file_is_stale(const LorvanFile *file);
void lorvan_file_mark_stale(LorvanFile *file);

// Completes a stale file. This emits nothing; if it changes how the file looks, the file monitor reports that
// from the main loop.
void lorvan_file_ensure_info(LorvanFile *file);

// Whether the name or the icon of the file is uncertain until it is completed.
bool lorvan_file_needs_background_load(const LorvanFile *file);

// For a caller that knows an unresolved entry to be a folder.
void lorvan_file_assume_directory(LorvanFile *file);

// Reads the file again and emits "changed", or destroys it when it is gone.
void lorvan_file_reload(LorvanFile *file);
void lorvan_file_changed(LorvanFile *file);
void lorvan_file_destroy(LorvanFile *file);

// For a file that a new listing has named again as `listed`: emits "changed" if the disk contradicts anything
// that is known of it.
void lorvan_file_refresh(LorvanFile *file, LorvanVfsInfo *listed);

// A watched file reloads itself when it changes on disk. The calls come in pairs.
void lorvan_file_watch(LorvanFile *file);
void lorvan_file_unwatch(LorvanFile *file);

// Completing a file on another thread, which calls only lorvan_file_reload_load().
struct LorvanFileReload {
  Ref<LorvanVfsPath> path;  // null when the file needs no reload
  Ref<LorvanVfsInfo> info;
};

void lorvan_file_reload_prepare(LorvanFileReload *reload, LorvanFile *file);
void lorvan_file_reload_load(LorvanFileReload *reload);
void lorvan_file_reload_clear(LorvanFileReload *reload);

// Whether the record was installed; it is not if the file has moved on meanwhile. Emits nothing.
bool lorvan_file_reload_finish(LorvanFileReload *reload, LorvanFile *file);

// A new state is reported to the file monitor, unless the caller is drawing the file anyway.
LorvanFileThumbState lorvan_file_get_thumb_state(const LorvanFile *file);
void lorvan_file_set_thumb_state(LorvanFile *file, LorvanFileThumbState state, bool report = true);

// Null until the image is measured, and again when it has been modified.
const LorvanVfsImageMetaData *lorvan_file_get_image_meta_data(const LorvanFile *file);
void lorvan_file_set_image_meta_data(LorvanFile *file, const LorvanVfsImageMetaData &meta_data);
