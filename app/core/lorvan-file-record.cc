// A file's record: completing it, reading it again, and the facts in it.
//
// A quick record is completed in two steps. One lstat() fills in its status, which is all that sorting and
// adding up need; the full record also costs access checks and a look at the contents.
#include <sys/stat.h>

#include <cstring>

#include "app/core/lorvan-file-monitor.h"
#include "app/core/lorvan-file-private.h"
#include "app/core/lorvan-util.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-local.h"

// In tenths of a second. The target of a broken link may appear without any event for the link.
constexpr guint32 kLinkPatience = 9;

// The count of tenths is cut to 32 bits and wraps about every 13.6 years, so stamps may only be
// subtracted as unsigned numbers, never compared by order.
static guint32 current_stamp() {
  return g_get_real_time() / (G_USEC_PER_SEC / 10);
}

// The tuple copies its values, so two records compare in one expression. A field left out here
// would change without lorvan_file_refresh() or contradicts() noticing.
static auto status_of(const LorvanVfsInfo &info) {
  return std::tuple(info.type, info.mode, info.uid, info.gid, info.size, info.atime, info.mtime, info.ctime,
                    info.device);
}

// Fills in the status of a local file that is still of the record's type, and no link.
static bool read_plain_status(LorvanVfsInfo &info) {
  char filename[LORVAN_VFS_PATH_STRING_BUFFER_SIZE];
  struct stat status;
  // Each test guards the next, and the record is untouched on failure. IFTODT() turns the mode
  // into a directory entry type, so 0100644 gives 8 (DT_REG) and 0040755 gives 4 (DT_DIR). As
  // lstat() does not follow links, a link whose record has taken its target's type fails the
  // comparison, and the caller turns to a full read.
  if (is_unresolved(info.type) || lorvan_vfs_path_is_trash(info.path) ||
      lorvan_vfs_path_to_string(info.path, filename, sizeof filename, nullptr) < 0 ||
      lstat(filename, &status) != 0 || IFTODT(status.st_mode) != info.type)
    return false;

  _lorvan_vfs_local_store_status(&info, status);
  return true;
}

// Whether anything that may have been shown or sorted by is otherwise in `fresh`.
static bool contradicts(const LorvanFilePrivate &file, const LorvanVfsInfo &fresh) {
  // The quick flag is left out on purpose: with it, completing a record would count as a change
  // even when all that was shown had been right.
  constexpr auto kShownFlags =
      LORVAN_VFS_FILE_FLAGS_SYMLINK | LORVAN_VFS_FILE_FLAGS_READABLE | LORVAN_VFS_FILE_FLAGS_WRITABLE;
  const LorvanVfsInfo &old = *file.info;
  // The status counts only once it has been read or tried. Before that the old numbers are
  // placeholders, and comparing them would find a change in nearly every file.
  return old.type != fresh.type || old.mime_info != fresh.mime_info ||
         (old.flags & kShownFlags) != (fresh.flags & kShownFlags) ||
         strcmp(old.display_name, fresh.display_name) != 0 ||
         !zov_str_equal(old.custom_icon, fresh.custom_icon) ||
         (file.status != FileStatus::kUnread && status_of(old) != status_of(fresh));
}

// The flags that the disk has confirmed.
static LorvanVfsFileFlags sure_flags(LorvanFile *file) {
  // The read may fail and leave the record quick. Its flags are then still guesses, and with none
  // returned, the callers answer no.
  LorvanVfsInfo *info = lorvan_file_get_info(file);
  return is_quick(info) ? LORVAN_VFS_FILE_FLAGS_NONE : info->flags;
}

// False after a failed read, which keeps callers from taking a placeholder uid or gid for a real
// owner.
static bool status_is_known(LorvanFile *file) {
  lorvan_file_get_status(file);
  return priv(file).status == FileStatus::kKnown;
}

// Held for good, since it caches only while somebody holds it.
static LorvanVfsUserManager *user_manager() {
  static LorvanVfsUserManager *manager = lorvan_vfs_user_manager_get_default().release();
  return manager;
}

void lorvan_file_renew_stamp(LorvanFile *file) {
  priv(file).stamp = current_stamp();
}

bool lorvan_file_is_stale(const LorvanFile *self) {
  auto &file = priv(self);
  // Unsigned subtraction survives the wrap: with a stamp of 4294967290 and a current 4 the
  // difference is 10, which is over 9, so the link is stale. A clock set back gives a huge
  // difference and merely causes another read. A complete record of any other type does not age.
  return is_quick(file.info) ||
         (file.info->type == LORVAN_VFS_FILE_TYPE_SYMLINK && current_stamp() - file.stamp > kLinkPatience);
}

// The record is altered in place, so its path, name and MIME type still serve the _fast functions.
// The unknown type sends resolved_type() and read_plain_status() to a full read, and it makes the
// next completion report a change as soon as the real type is found.
void lorvan_file_mark_stale(LorvanFile *self) {
  auto &file = priv(self);
  file.info->type = LORVAN_VFS_FILE_TYPE_UNKNOWN;
  file.info->flags |= LORVAN_VFS_FILE_FLAGS_QUICK;
  file.status = FileStatus::kUnread;
  file.access = FileAccess::kUnasked;
}

void lorvan_file_ensure_info(LorvanFile *self) {
  auto &file = priv(self);
  if (lorvan_file_is_stale(self)) {
    if (auto info = _lorvan_vfs_info_new_for_path(file.info->path, nullptr)) {
      // This has to come before the new record is installed, since it compares with the old one
      // and its status. The report is put off because the caller is often a plain getter that
      // expects no signal.
      if (contradicts(file, *info) && !file.in_destruction)
        lorvan_file_monitor_file_changed_later(self);
      lorvan_file_install_info(self, std::move(info));
    } else if (file.status == FileStatus::kUnread) {
      // Now lorvan_file_get_status() stops asking the disk, while the record stays quick, so
      // lorvan_file_get_info() will try again. A status that was read earlier is kept.
      file.status = FileStatus::kUnreadable;
      // No permission bits are shown that the disk never confirmed.
      file.info->mode = LorvanVfsFileMode(0);
    }
  }
  lorvan_file_renew_stamp(self);
}

// Listed files of a settled type are left out even while quick, unless they look like desktop
// entries. A broken link comes back in once its patience is over.
bool lorvan_file_needs_background_load(const LorvanFile *file) {
  return (is_unresolved(priv(file).info->type) || lorvan_file_is_desktop_file_fast(file)) &&
         lorvan_file_is_stale(file);
}

// Only the type is set. The record stays quick, so lorvan_file_is_directory() answers without the
// disk, while the full record is still read when asked for.
void lorvan_file_assume_directory(LorvanFile *file) {
  LorvanVfsInfo *info = priv(file).info;
  if (is_unresolved(info->type))
    info->type = LORVAN_VFS_FILE_TYPE_DIRECTORY;
}

// The signal goes last, so that its handlers find the new record and a fresh stamp.
static void replace_and_announce(LorvanFile *file, Ref<LorvanVfsInfo> info) {
  lorvan_file_install_info(file, std::move(info));
  lorvan_file_renew_stamp(file);
  lorvan_file_changed(file);
}

// Reads even when the file is not stale, and emits even when nothing differs. Any failure to read
// counts as the file being gone.
void lorvan_file_reload(LorvanFile *file) {
  if (auto info = _lorvan_vfs_info_new_for_path(lorvan_file_get_path(file), nullptr))
    replace_and_announce(file, std::move(info));
  else
    lorvan_file_destroy(file);
}

void lorvan_file_refresh(LorvanFile *self, LorvanVfsInfo *listed) {
  auto &file = priv(self);
  if (file.info->type == listed->type) {
    // Nothing beyond the listing has been claimed about this file, so there is nothing to
    // contradict.
    if (file.status == FileStatus::kUnread)
      return;
    // The probe is a copy, because contradicts() below still needs the old values. If one lstat()
    // finds them unchanged, the full read is spared.
    LorvanVfsInfo probe = *file.info;
    if (read_plain_status(probe) && status_of(probe) == status_of(*file.info))
      return;
  }

  // Differing types need not mean a change: a link to a text file is listed as a link, but its
  // complete record says regular. The full read settles it, and if nothing shown differs, the old
  // record stays and nothing is emitted.
  if (auto info = _lorvan_vfs_info_new_for_path(file.info->path, nullptr)) {
    if (contradicts(file, *info))
      replace_and_announce(self, std::move(info));
  } else if (file.status == FileStatus::kKnown || file.info->type != listed->type) {
    // Listed, yet not to be read: a raw index may name anything.
    replace_and_announce(self, retain(listed));
  }
}

// Runs on the main thread, as it looks at the file. The path gets its own reference, so it stays
// valid for the other thread even if the file is renamed or destroyed meanwhile.
void lorvan_file_reload_prepare(LorvanFileReload *reload, LorvanFile *file) {
  *reload = {.path = retain(lorvan_file_is_stale(file) ? lorvan_file_get_path(file) : nullptr)};
}

// Touches only the struct and no LorvanFile, which is what lets it run on another thread. A failed
// read leaves the record null, and lorvan_file_reload_finish() then returns false.
void lorvan_file_reload_load(LorvanFileReload *reload) {
  if (reload->path)
    reload->info = _lorvan_vfs_info_new_for_path(reload->path, nullptr);
}

void lorvan_file_reload_clear(LorvanFileReload *reload) {
  *reload = {};
}

bool lorvan_file_reload_finish(LorvanFileReload *reload, LorvanFile *file) {
  // Moved out first, since clearing drops what the struct still holds. The struct ends up empty
  // whatever the result.
  Ref<LorvanVfsInfo> info = std::move(reload->info);
  lorvan_file_reload_clear(reload);

  // A file that is no longer stale has been read since, and knows better.
  if (!info || !lorvan_file_is_stale(file) || !lorvan_vfs_path_equal(info->path, lorvan_file_get_path(file)))
    return false;
  // No comparison is made and the monitor is not told, so on true it is up to the caller to show
  // the new record.
  lorvan_file_install_info(file, std::move(info));
  lorvan_file_renew_stamp(file);
  return true;
}

// The record may still be quick afterwards, if the disk could not be read.
LorvanVfsInfo *lorvan_file_get_info(LorvanFile *file) {
  lorvan_file_ensure_info(file);
  return priv(file).info;
}

LorvanVfsInfo *lorvan_file_get_status(LorvanFile *self) {
  auto &file = priv(self);
  // An unread status comes only with a quick record, so the file is stale and
  // lorvan_file_ensure_info() really does read it. Whoever sets the one must keep to the other.
  if (file.status == FileStatus::kUnread) {
    // A desktop entry is read in full, so that it has its name and its place before it is scrolled to.
    if (!lorvan_file_is_desktop_file_fast(self) && read_plain_status(*file.info))
      file.status = FileStatus::kKnown;
    else
      lorvan_file_ensure_info(self);
  }
  return file.info;
}

LorvanVfsInfo *lorvan_file_get_info_fast(const LorvanFile *file) {
  return priv(file).info;
}

// Also true after a failed read, which lorvan_file_get_status() does not repeat.
bool lorvan_file_has_status(const LorvanFile *file) {
  return priv(file).status != FileStatus::kUnread;
}

// The path belongs to the record. Retain it before any call that may install another.
LorvanVfsPath *lorvan_file_get_path(const LorvanFile *file) {
  return priv(file).info->path;
}

std::string lorvan_file_get_uri(const LorvanFile *file) {
  return lorvan_vfs_path_dup_uri(lorvan_file_get_path(file));
}

const char *lorvan_file_get_display_name(const LorvanFile *file) {
  return priv(file).info->display_name;
}

std::string lorvan_file_get_shown_name(const LorvanFile *file) {
  return zov_str_cap_shown(lorvan_file_get_display_name(file));
}

bool lorvan_file_is_hidden(const LorvanFile *file) {
  return priv(file).info->flags & LORVAN_VFS_FILE_FLAGS_HIDDEN;
}

bool lorvan_file_is_trashed(const LorvanFile *file) {
  return lorvan_vfs_path_is_trash(lorvan_file_get_path(file));
}

bool lorvan_file_is_root(const LorvanFile *file) {
  return lorvan_vfs_path_is_root(lorvan_file_get_path(file));
}

bool lorvan_file_is_home(const LorvanFile *file) {
  return lorvan_vfs_path_is_home(lorvan_file_get_path(file));
}

bool lorvan_file_is_desktop(const LorvanFile *file) {
  LorvanVfsPath *parent = lorvan_vfs_path_get_parent(lorvan_file_get_path(file));
  // The root has no parent, so that is tested first.
  return parent && strcmp(lorvan_file_get_display_name(file), "Desktop") == 0 &&
         lorvan_vfs_path_is_home(parent);
}

LorvanVfsMimeInfo *lorvan_file_get_mime_info(LorvanFile *file) {
  return lorvan_file_get_info(file)->mime_info;
}

LorvanVfsMimeInfo *lorvan_file_get_mime_info_fast(const LorvanFile *file) {
  return priv(file).info->mime_info;
}

// A settled type costs no disk access. A broken link stays a link even after the read, so it is
// neither a folder nor a regular file.
static LorvanVfsFileType resolved_type(LorvanFile *file) {
  if (is_unresolved(priv(file).info->type))
    lorvan_file_ensure_info(file);
  return priv(file).info->type;
}

bool lorvan_file_is_directory(LorvanFile *file) {
  return resolved_type(file) == LORVAN_VFS_FILE_TYPE_DIRECTORY;
}

bool lorvan_file_is_directory_fast(const LorvanFile *file) {
  return priv(file).info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY;
}

bool lorvan_file_is_executable(LorvanFile *file) {
  // The type is asked first, because on a folder the execute bit means permission to enter it.
  return lorvan_file_is_regular(file) && (sure_flags(file) & LORVAN_VFS_FILE_FLAGS_EXECUTABLE);
}

bool lorvan_file_is_executable_fast(const LorvanFile *file) {
  return priv(file).info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE;
}

bool lorvan_file_is_desktop_file(LorvanFile *file) {
  return _lorvan_vfs_info_is_desktop_entry(lorvan_file_get_info(file));
}

bool lorvan_file_is_desktop_file_fast(const LorvanFile *file) {
  return _lorvan_vfs_info_is_desktop_entry(priv(file).info);
}

bool lorvan_file_is_regular(LorvanFile *file) {
  return resolved_type(file) == LORVAN_VFS_FILE_TYPE_REGULAR;
}

bool lorvan_file_is_symlink(LorvanFile *file) {
  // A link resolved to its target's type fails the check in read_plain_status(), so it is read in
  // full before its flag is looked at.
  return lorvan_file_get_status(file)->flags & LORVAN_VFS_FILE_FLAGS_SYMLINK;
}

bool lorvan_file_is_writable(LorvanFile *file) {
  return sure_flags(file) & LORVAN_VFS_FILE_FLAGS_WRITABLE;
}

bool lorvan_file_is_chmodable(LorvanFile *file) {
  // Only the owner and root may change a mode. The status has to be known before the uid is
  // compared.
  return !lorvan_file_is_trashed(file) && status_is_known(file) &&
         (geteuid() == 0 || geteuid() == priv(file).info->uid);
}

// A name is an entry in the parent folder, so the parent's permissions decide and not the file's
// own. The root has no parent and gives false.
bool lorvan_file_is_renameable(LorvanFile *file) {
  auto parent = lorvan_file_is_trashed(file) ? nullptr : lorvan_file_get_parent(file, nullptr);
  return parent && lorvan_file_is_writable(parent);
}

gint64 lorvan_file_get_size(LorvanFile *file) {
  return lorvan_file_get_status(file)->size;
}

time_t lorvan_file_get_date(LorvanFile *file, LorvanFileDateType kind) {
  LorvanVfsInfo *info = lorvan_file_get_status(file);
  switch (kind) {
    case LORVAN_FILE_DATE_ACCESSED:
      return info->atime;
    case LORVAN_FILE_DATE_CHANGED:
      return info->ctime;
    case LORVAN_FILE_DATE_MODIFIED:
      return info->mtime;
  }
  // Reached only by a value outside the enum. Without a default label, the compiler can warn of a
  // kind that is not handled.
  return -1;
}

Ref<LorvanVfsUser> lorvan_file_get_user(LorvanFile *file) {
  // Without this an unreadable file would show the owner of a placeholder id.
  if (!status_is_known(file))
    return nullptr;
  return lorvan_vfs_user_manager_get_user_by_id(user_manager(), priv(file).info->uid);
}

Ref<LorvanVfsGroup> lorvan_file_get_group(LorvanFile *file) {
  if (!status_is_known(file))
    return nullptr;
  return lorvan_vfs_user_manager_get_group_by_id(user_manager(), priv(file).info->gid);
}

LorvanVfsVolume *lorvan_file_get_volume(LorvanFile *file, LorvanVfsVolumeManager *manager) {
  return lorvan_vfs_volume_manager_get_volume_by_info(manager, lorvan_file_get_status(file));
}

// The test spares files outside the trash the lookup, and an error is dropped, so the caller
// learns only that there is no value.
static std::optional<std::string> trash_metadata(const LorvanFile *file, LorvanVfsInfoMetadata kind) {
  if (!lorvan_file_is_trashed(file))
    return std::nullopt;
  return lorvan_vfs_info_get_metadata(priv(file).info, kind, nullptr);
}

std::optional<std::string> lorvan_file_get_original_path(const LorvanFile *file) {
  return trash_metadata(file, LORVAN_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH);
}

std::optional<std::string> lorvan_file_get_deletion_date(const LorvanFile *file, LorvanDateStyle style) {
  auto date = trash_metadata(file, LORVAN_VFS_INFO_METADATA_TRASH_DELETION_DATE);
  if (!date)
    return std::nullopt;
  return lorvan_util_format_file_time(lorvan_util_time_from_iso(date->c_str()), style);
}
