/*
 * Presents the home trash as a virtual folder: it maps trash paths to files and records on disk,
 * and answers requests for information, metadata and listings. The first name in a trash path is
 * INDEX-NAME, where the index selects an entry of trash_dirs; the data lies below that entry's
 * "files" folder and the record below "info". The list, with its cached state, is shared under
 * trash_mutex, which is not recursive, so code that holds it must not call a function that takes
 * it. Initialisation fills the list, and rescans keep the cached state current.
 */
#include "vfs/jobs/lorvan-vfs-trash.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <mutex>

#include "vfs/jobs/lorvan-vfs-local-transfer.h"
#include "vfs/lorvan-vfs-local.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/lorvan-vfs.h"

constexpr guint kRescanMilliseconds = 5000;
// A nominal size, reported for any trash that is not empty.
constexpr LorvanVfsFileSize kFullTrashSize = 4096;
constexpr char kInfoGroup[] = "Trash Info";

struct LorvanVfsTrashDir {
  std::string top_dir;
  std::string trash_dir;
  // Zero until the first rescan and whenever the folder is missing, so a trash that was never used
  // counts as unchanged and stays empty.
  timespec files_mtime = {};
  bool empty = true;

  // We have changed it ourselves, perhaps within the tick of the clock that `files_mtime` shows.
  bool stale = false;

  std::string files_dir() const { return join_path(trash_dir, "files"); }
};

// Taken before the monitor's lock.
static std::mutex trash_mutex;
// Guarded by trash_mutex, as is the timer. Positions in this list appear in trash paths, so
// reordering it would make existing paths point elsewhere.
static std::vector<LorvanVfsTrashDir> trash_dirs;
static Source watch_timer;

static void announce_change() {
  lorvan_vfs_monitor_feed(_lorvan_vfs_monitor, LORVAN_VFS_MONITOR_EVENT_CHANGED,
                          lorvan_vfs_path_get_for_trash().get());
}

void _lorvan_vfs_trash_init() {
  std::lock_guard lock(trash_mutex);
  // The first string is the top folder, against which a relative path in a record is resolved.
  trash_dirs = {{g_get_home_dir(), join_path(g_get_user_data_dir(), "Trash")}};
}

void _lorvan_vfs_trash_shutdown() {
  std::lock_guard lock(trash_mutex);
  watch_timer.cancel();
  trash_dirs.clear();
}

// Serves both as the timer's callback and as a direct refresh before the root is described or
// listed.
bool _lorvan_vfs_trash_rescan() {
  std::lock_guard lock(trash_mutex);
  // The timer starts with the first rescan, not at initialisation.
  if (!watch_timer)
    watch_timer.every(kRescanMilliseconds, G_PRIORITY_DEFAULT, _lorvan_vfs_trash_rescan);

  for (auto &trash : trash_dirs) {
    struct stat status;
    // A folder's modification time changes when entries are added or removed directly in it, so
    // changes deeper inside an item go unnoticed here.
    timespec mtime = lstat(trash.files_dir().c_str(), &status) == 0 ? status.st_mtim : timespec{};
    // Tests for a different time, not a later one, so a clock that was set back or a folder that
    // vanished also counts as a change.
    bool touched = mtime.tv_sec != trash.files_mtime.tv_sec || mtime.tv_nsec != trash.files_mtime.tv_nsec;
    if (!touched && !trash.stale)
      continue;
    trash.files_mtime = mtime;
    trash.stale = false;
    trash.empty = !_lorvan_vfs_local_has_entries(trash.files_dir());
    announce_change();
  }
  return true;
}

// Only the home trash exists, which no mount changes.
void _lorvan_vfs_trash_rescan_mounts() {}

// Leaves the cached emptiness as it is. The next rescan refreshes it because of the flag, and
// announces the change once more.
void _lorvan_vfs_trash_changed() {
  std::lock_guard lock(trash_mutex);
  for (auto &trash : trash_dirs)
    trash.stale = true;
  announce_change();
}

static std::optional<std::string> look_up(guint index, std::string LorvanVfsTrashDir::*member,
                                          GError **error) {
  // The string is copied while the lock is held, so the caller can use it after a shutdown has
  // cleared the list. The caller must not hold the lock itself.
  std::lock_guard lock(trash_mutex);
  if (index < trash_dirs.size())
    return trash_dirs[index].*member;
  lorvan_vfs_set_error_from_errno(error, ENOENT);
  return std::nullopt;
}

std::optional<std::string> _lorvan_vfs_trash_get_top_dir(guint index, GError **error) {
  return look_up(index, &LorvanVfsTrashDir::top_dir, error);
}

std::optional<std::string> _lorvan_vfs_trash_get_trash_dir(guint index, GError **error) {
  return look_up(index, &LorvanVfsTrashDir::trash_dir, error);
}

// Paths

static std::string with_rest(const std::string &filename, const std::string &rest) {
  return rest.empty() ? filename : join_path(filename, rest);
}

bool _lorvan_vfs_trash_is_item(const LorvanVfsPath *path) {
  // An item lies exactly one level below the root: 0-a is an item, 0-a/b is only part of one.
  return lorvan_vfs_path_is_trash(path) && !lorvan_vfs_path_is_root(path) &&
         lorvan_vfs_path_is_root(lorvan_vfs_path_get_parent(path));
}

static bool parse_item_name(std::string_view text, LorvanVfsTrashLocation &location) {
  // Only the first dash separates, so "0-report-1.txt" gives index 0 and the name "report-1.txt".
  // A sign, a missing number or one too large for the index is refused; whether the index exists
  // is left to look_up.
  auto [digits_end, failure] = std::from_chars(text.begin(), text.end(), location.index);
  text = {digits_end, text.end()};
  if (failure != std::errc() || !text.starts_with('-'))
    return false;
  location.name = text.substr(1);
  // These two names would lead to the "files" folder itself or to the folder above it.
  return !location.name.empty() && location.name != "." && location.name != "..";
}

std::optional<LorvanVfsTrashLocation> _lorvan_vfs_trash_path_parse(LorvanVfsPath *path, GError **error) {
  LorvanVfsTrashLocation location = {};
  LorvanVfsPath *item = path;
  // Climbs to the item while gathering the rest: 0-a/b/c yields "c", then "b/c", and stops at 0-a.
  // The root, or a path outside the trash, runs out of parents and is reported as invalid.
  for (; item && !_lorvan_vfs_trash_is_item(item); item = lorvan_vfs_path_get_parent(item))
    location.rest = with_rest(lorvan_vfs_path_get_name(item), location.rest);
  if (item && parse_item_name(lorvan_vfs_path_get_name(item), location))
    return location;
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
              _("The URI \"%s\" does not refer to a valid resource in the trash"),
              lorvan_vfs_path_dup_uri(path).c_str());
  return std::nullopt;
}

Ref<LorvanVfsPath> _lorvan_vfs_trash_path_new(guint index, const char *name, const char *relative) {
  // Putting the index first lets names that contain digits or dashes be parsed back unchanged.
  auto item = _lorvan_vfs_path_child(lorvan_vfs_path_get_for_trash().get(), strprintf("%u-%s", index, name));
  return _lorvan_vfs_path_new_from_components(item, relative);
}

// Works on names alone: 0-a/b becomes files/a/b below the trash folder, whether or not that file
// exists.
std::optional<std::string> _lorvan_vfs_trash_path_resolve(LorvanVfsPath *path, GError **error) {
  auto location = _lorvan_vfs_trash_path_parse(path, error);
  auto trash_dir = location ? _lorvan_vfs_trash_get_trash_dir(location->index, error) : std::nullopt;
  if (!trash_dir)
    return std::nullopt;
  return with_rest(*trash_dir + "/files/" + location->name, location->rest);
}

// Records

std::optional<std::string> _lorvan_vfs_trash_info_filename(const LorvanVfsTrashLocation &item,
                                                           GError **error) {
  auto trash_dir = _lorvan_vfs_trash_get_trash_dir(item.index, error);
  if (!trash_dir)
    return std::nullopt;
  // The rest of the location plays no part, so everything inside a trashed folder shares the
  // folder's record.
  return *trash_dir + "/info/" + item.name + ".trashinfo";
}

static bool read_original_path(GKeyFile *record, const LorvanVfsTrashLocation &location, std::string &result,
                               GError **error) {
  auto escaped = own(g_key_file_get_value(record, kInfoGroup, "Path", error));
  // If the key is missing, the error is already set, and a GError must not be set a second time.
  auto original = lorvan_vfs_unescape_uri_part(escaped.get(), -1, "/", false, escaped ? error : nullptr);
  auto top_dir = original ? _lorvan_vfs_trash_get_top_dir(location.index, error) : std::nullopt;
  if (!top_dir)
    return false;
  // If the record says /home/u/a and the rest is b/c, the result is /home/u/a/b/c.
  result = with_rest(original->starts_with('/') ? *original : join_path(*top_dir, *original), location.rest);
  return true;
}

static bool read_deletion_date(GKeyFile *record, std::string &result, GError **error) {
  auto date = take_optional(g_key_file_get_value(record, kInfoGroup, "DeletionDate", error));
  result = date.value_or("");
  return date.has_value();
}

bool _lorvan_vfs_trash_read_info(LorvanVfsPath *path, std::string *original_path, std::string *deletion_date,
                                 GError **error) {
  auto location = _lorvan_vfs_trash_path_parse(path, error);
  auto filename = location ? _lorvan_vfs_trash_info_filename(*location, error) : std::nullopt;
  auto record = own(g_key_file_new());
  if (!filename || !g_key_file_load_from_file(record.get(), filename->c_str(), G_KEY_FILE_NONE, error))
    return false;
  // Either result may be null, and a missing key fails the call only if its value was asked for.
  if (original_path && !read_original_path(record.get(), *location, *original_path, error))
    return false;
  return !deletion_date || read_deletion_date(record.get(), *deletion_date, error);
}

// File information

static Ref<LorvanVfsInfo> describe_root(LorvanVfsPath *root) {
  // Must come before the lock below, which the rescan takes itself.
  _lorvan_vfs_trash_rescan();
  bool empty = true;
  time_t mtime = 0;
  // The lock lives in the loop's header and is released when the loop ends, before the information
  // is built.
  for (std::lock_guard lock(trash_mutex); auto &trash : trash_dirs) {
    empty = empty && trash.empty;
    mtime = std::max(mtime, trash.files_mtime.tv_sec);
  }

  auto info = _lorvan_vfs_info_new(root);
  info->type = LORVAN_VFS_FILE_TYPE_DIRECTORY;
  info->mode = LORVAN_VFS_FILE_MODE_USR_ALL;
  info->flags = LORVAN_VFS_FILE_FLAGS_READABLE | LORVAN_VFS_FILE_FLAGS_WRITABLE;
  info->uid = getuid();
  info->gid = getgid();
  info->size = empty ? 0 : kFullTrashSize;
  info->atime = info->mtime = info->ctime = mtime;
  _lorvan_vfs_info_set_mime_info(info, lorvan_vfs_mime_inode_directory);
  _lorvan_vfs_info_set_icon(info, empty ? "gnome-fs-trash-empty" : "gnome-fs-trash-full");
  _lorvan_vfs_info_set_display_name(info, _("Trash"));
  return info;
}

static void show_original_name(LorvanVfsInfo *info) {
  std::string original;
  // Replaces the name only while it is still the one derived from the trash path, such as "0-a".
  // If the record cannot be read, that name stays.
  if (info->display_name == lorvan_vfs_path_dup_display_name(info->path) &&
      _lorvan_vfs_trash_read_info(info->path, &original, nullptr, nullptr))
    _lorvan_vfs_info_set_display_name(info, own(g_filename_display_basename(original.c_str())).get());
}

Ref<LorvanVfsInfo> _lorvan_vfs_trash_get_info(LorvanVfsPath *path, bool fast, GError **error) {
  if (lorvan_vfs_path_is_root(path))
    return describe_root(path);
  auto filename = _lorvan_vfs_trash_path_resolve(path, error);
  auto info = filename ? _lorvan_vfs_local_get_info(path, filename->c_str(), error, fast) : nullptr;
  // Files deeper inside an item kept their names on disk, so only the item itself needs its name
  // looked up.
  if (info && _lorvan_vfs_trash_is_item(path))
    show_original_name(info);
  return info;
}

std::optional<std::string> _lorvan_vfs_trash_get_metadata(LorvanVfsPath *path, LorvanVfsInfoMetadata kind,
                                                          GError **error) {
  std::string text;
  switch (kind) {
    case LORVAN_VFS_INFO_METADATA_FILE_LINK_TARGET: {
      auto local = _lorvan_vfs_path_translate(path, LORVAN_VFS_PATH_SCHEME_FILE, error);
      return local ? _lorvan_vfs_local_get_metadata(local, kind, error) : std::nullopt;
    }
    case LORVAN_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH:
      return _lorvan_vfs_trash_read_info(path, &text, nullptr, error) ? std::optional(text) : std::nullopt;
    case LORVAN_VFS_INFO_METADATA_TRASH_DELETION_DATE:
      return _lorvan_vfs_trash_read_info(path, nullptr, &text, error) ? std::optional(text) : std::nullopt;
  }
  lorvan_vfs_set_error_not_supported(error);
  return std::nullopt;
}

// Listing

static bool is_folder(const std::string &filename, bool follow_links) {
  struct stat status;
  // A link to a folder counts only when links are followed; a broken link never does.
  return (follow_links ? stat : lstat)(filename.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

static LorvanVfsPathList scan_root(bool follow_links, List<LorvanVfsPath *> *directories) {
  _lorvan_vfs_trash_rescan();
  LorvanVfsPathList found;
  std::lock_guard lock(trash_mutex);
  for (guint index = 0; index < trash_dirs.size(); ++index) {
    std::string files_dir = trash_dirs[index].files_dir();
    // A folder that cannot be opened, such as one not yet created, contributes no entries and
    // raises no error.
    auto folder = own(g_dir_open(files_dir.c_str(), 0, nullptr));
    while (const char *name = folder ? g_dir_read_name(folder.get()) : nullptr) {
      found.push_front(_lorvan_vfs_trash_path_new(index, name, ""));
      if (directories && is_folder(join_path(files_dir, name), follow_links))
        directories->push_front(found.front());
    }
  }
  return found;
}

LorvanVfsPathList _lorvan_vfs_trash_scan(LorvanVfsPath *path, bool follow_links,
                                         List<LorvanVfsPath *> *directories, GError **error) {
  if (lorvan_vfs_path_is_root(path))
    return scan_root(follow_links, directories);
  auto filename = _lorvan_vfs_trash_path_resolve(path, error);
  if (!filename)
    return {};
  // A failure also yields an empty list, so only the error tells it from an empty folder.
  return _lorvan_vfs_local_read_dir(path, filename->c_str(), follow_links, directories, error)
      .value_or(LorvanVfsPathList());
}

LorvanVfsInfoList _lorvan_vfs_trash_listdir(LorvanVfsPath *path, GError **error) {
  LorvanVfsInfoList infos;
  for (LorvanVfsPath *entry : _lorvan_vfs_trash_scan(path, true, nullptr, error)) {
    // An entry whose information cannot be had, perhaps because it was deleted after the scan, is
    // left out without an error.
    if (auto info = _lorvan_vfs_trash_get_info(entry, true, nullptr))
      infos.push_back(std::move(info));
  }
  return infos;
}
