/*
 * Carries out single steps on files, such as copy, move, remove, scan and replace, by picking the
 * trash or the local back end from the kind of path. After a change it feeds the global monitor;
 * after a failure it usually puts what was tried before the reason the back end gave. No state is
 * kept between calls except in that monitor and the thumbnails. Moving does not run the check
 * against moving a folder into itself, so callers have to make that check first. Replacing ties
 * the rest together: build under a temporary name, rename over the target, then announce, with
 * scan and remove clearing up after a failure.
 */
#include "vfs/jobs/lorvan-vfs-ops.h"

#include <sys/stat.h>

#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/jobs/lorvan-vfs-trash-transfer.h"
#include "vfs/jobs/lorvan-vfs-trash.h"
#include "vfs/lorvan-vfs-local.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

static void announce_created(LorvanVfsPath *path) {
  lorvan_vfs_monitor_feed(_lorvan_vfs_monitor, LORVAN_VFS_MONITOR_EVENT_CREATED, path);
}

// A replaced target passes through here too, so that the thumbnails of the old file do not stay
// behind for the new one of the same name.
static void announce_deleted(LorvanVfsPath *path) {
  lorvan_vfs_thumbnails_delete(path);
  lorvan_vfs_monitor_feed(_lorvan_vfs_monitor, LORVAN_VFS_MONITOR_EVENT_DELETED, path);
}

static bool involves_trash(LorvanVfsPath *source, LorvanVfsPath *target) {
  return lorvan_vfs_path_is_trash(source) || lorvan_vfs_path_is_trash(target);
}

// Puts what was tried before the reason why it failed; `format` takes the two paths.
static void explain(GError **error, const char *format, LorvanVfsPath *source, LorvanVfsPath *target) {
  std::string attempt = strprintf(format, _lorvan_vfs_ops_display_path(source).c_str(),
                                  _lorvan_vfs_ops_display_path(target).c_str());
  // The finished text goes in as an argument, not as the format, so a percent sign in a file name
  // does no harm. GLib does nothing here when the caller passed a null `error`.
  g_prefix_error(error, "%s: ", attempt.c_str());
}

static void explain_move(GError **error, LorvanVfsPath *source, LorvanVfsPath *target) {
  explain(error, _("Failed to move \"%s\" to \"%s\""), source, target);
}

// `format` takes the path's own name.
static void explain(GError **error, const char *format, LorvanVfsPath *path) {
  g_prefix_error(error, "%s: ", strprintf(format, lorvan_vfs_path_dup_display_name(path).c_str()).c_str());
}

std::optional<std::string> _lorvan_vfs_ops_locate(LorvanVfsPath *path, GError **error) {
  return _lorvan_vfs_path_translate_dup_string(path, LORVAN_VFS_PATH_SCHEME_FILE, error);
}

std::string _lorvan_vfs_ops_display_path(LorvanVfsPath *path) {
  if (lorvan_vfs_path_is_trash(path))
    return lorvan_vfs_path_dup_uri(path);
  return zov_filename_display(lorvan_vfs_path_dup_string(path));
}

Ref<LorvanVfsPath> _lorvan_vfs_ops_copy(LorvanVfsPath *source, LorvanVfsPath *target,
                                        const LorvanVfsCopyProgressFunc &progress, GError **error) {
  // A copy of a file onto itself is made under another name, which is the one to tell of.
  auto attempt = retain(target);
  // Only the local back end can change `attempt`; with the trash involved, a failure names the
  // target as it was asked for.
  auto made = involves_trash(source, target)
                  ? _lorvan_vfs_trash_copy(source, target, progress, error)
                  : _lorvan_vfs_local_copy(source, target, progress, error, &attempt);
  if (made)
    announce_created(made);
  else
    explain(error, _("Failed to copy \"%s\" to \"%s\""), source, attempt);
  return made;
}

Ref<LorvanVfsPath> _lorvan_vfs_ops_link(LorvanVfsPath *source, LorvanVfsPath *target, GError **error) {
  Ref<LorvanVfsPath> made;
  auto attempt = retain(target);
  // The refusal leaves `made` null, so it runs into the same explanation as a link that failed.
  if (involves_trash(source, target))
    lorvan_vfs_set_error_not_supported(error);
  else
    made = _lorvan_vfs_local_link(source, target, error, &attempt);
  if (made)
    announce_created(made);
  else
    explain(error, _("Failed to link \"%s\" to \"%s\""), source, attempt);
  return made;
}

Ref<LorvanVfsPath> _lorvan_vfs_ops_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error) {
  Ref<LorvanVfsPath> made;
  // The trash may give back another path than the target, while the local move only answers yes or
  // no, and then the target itself is what was made.
  if (involves_trash(source, target))
    made = _lorvan_vfs_trash_move(source, target, error);
  else if (_lorvan_vfs_local_move(source, target, error))
    made = retain(target);
  if (!made) {
    explain_move(error, source, target);
    return nullptr;
  }
  announce_created(made);
  announce_deleted(source);
  return made;
}

bool _lorvan_vfs_ops_same_entry(LorvanVfsPath *source, LorvanVfsPath *target) {
  // Checked before locating, so a target that is an item of the trash never counts as the source,
  // even if both would lead to one file.
  if (_lorvan_vfs_trash_is_item(target))
    return false;
  auto from = _lorvan_vfs_ops_locate(source, nullptr);
  auto to = _lorvan_vfs_ops_locate(target, nullptr);
  return from && to && _lorvan_vfs_local_same_entry(*from, *to);
}

bool _lorvan_vfs_ops_holds(LorvanVfsPath *folder, LorvanVfsPath *path) {
  auto outer = _lorvan_vfs_ops_locate(folder, nullptr);
  auto inner = _lorvan_vfs_ops_locate(path, nullptr);
  return outer && inner && _lorvan_vfs_local_holds(*outer, *inner);
}

// With /a as a folder, a move to /a/b/c fails here, and so does one to /a itself. A plain file or
// a link as source passes the second test, since it holds nothing. For an item of the trash the
// question is instead whether the source contains the trash's own folder; a source that cannot be
// located passes.
bool _lorvan_vfs_ops_check_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error) {
  const char *reason = nullptr;
  if (_lorvan_vfs_trash_is_item(target)) {
    if (auto from = _lorvan_vfs_ops_locate(source, nullptr); from && _lorvan_vfs_trash_lies_in(*from))
      reason = _("The folder contains the trash");
  } else if (_lorvan_vfs_ops_holds(source, target)) {
    reason = _("A folder cannot be moved into itself");
  }
  if (!reason)
    return true;
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, reason);
  explain_move(error, source, target);
  return false;
}

bool _lorvan_vfs_ops_mkdir(LorvanVfsPath *path, mode_t mode, LorvanVfsOpsFlags flags, GError **error) {
  auto filename = _lorvan_vfs_ops_locate(path, error);
  if (!filename)
    return false;
  if (mkdir(filename->c_str(), mode) == 0) {
    announce_created(path);
    return true;
  }
  // Nothing was made, so nothing is announced. No call may come between mkdir and these lines, as
  // it could change errno.
  if (errno == EEXIST && (flags & LORVAN_VFS_OPS_IGNORE_EEXIST))
    return true;
  lorvan_vfs_set_error_from_current_errno(error);
  explain(error, _("Failed to create directory \"%s\""), path);
  return false;
}

static bool remove_entry(LorvanVfsPath *path, GError **error) {
  if (lorvan_vfs_path_is_trash(path))
    return _lorvan_vfs_trash_remove(path, error);
  std::string filename = lorvan_vfs_path_dup_string(path);
  // The C library's remove() unlinks files and links and calls rmdir for folders, so a folder that
  // still has entries fails and keeps them.
  if (remove(filename.c_str()) == 0)
    return true;
  lorvan_vfs_set_error_from_current_errno(error);
  return false;
}

bool _lorvan_vfs_ops_remove(LorvanVfsPath *path, LorvanVfsOpsFlags flags, GError **error) {
  // Kept apart from `error`, which may be null, because the code has to be looked at before
  // deciding whether this is a failure at all.
  Owned<GError> failure;
  if (remove_entry(path, out(failure))) {
    announce_deleted(path);
    return true;
  }
  if (is_file_error(failure, G_FILE_ERROR_NOENT) && (flags & LORVAN_VFS_OPS_IGNORE_ENOENT))
    return true;
  pass_on(failure, error);
  explain(error, _("Failed to remove \"%s\""), path);
  return false;
}

bool _lorvan_vfs_ops_get_size_and_type(LorvanVfsPath *path, LorvanVfsFileSize *size, LorvanVfsFileType *type,
                                       GError **error) {
  auto filename = _lorvan_vfs_ops_locate(path, error);
  if (!filename)
    return false;
  struct stat status;
  if (lstat(filename->c_str(), &status) != 0) {
    // Saved first, since translating and building the message may change errno before it is used.
    int error_number = errno;
    lorvan_vfs_set_error_printf_errno(error, error_number, _("Failed to determine file info for \"%s\""),
                                      lorvan_vfs_path_dup_uri(path).c_str());
    return false;
  }
  if (size)
    *size = status.st_size;
  // IFTODT shifts the type bits of the mode down to a DT_ value: 0100644 has the type bits 0100000
  // and gives 8, DT_REG. The enum has to keep to those values.
  if (type)
    *type = LorvanVfsFileType(IFTODT(status.st_mode));
  return true;
}

// Scanning

static std::optional<LorvanVfsPathList> read_folder(LorvanVfsPath *path, bool follow_links,
                                                    List<LorvanVfsPath *> &subfolders, GError **error) {
  // Only the root of the trash is listed by the trash back end. A folder inside a trashed item is
  // located as a real folder and read like any other.
  if (lorvan_vfs_path_is_trash(path) && lorvan_vfs_path_is_root(path))
    return _lorvan_vfs_trash_scan(path, follow_links, &subfolders, error);
  auto filename = _lorvan_vfs_ops_locate(path, error);
  if (!filename)
    return std::nullopt;

  // Opening a link could fail for reasons that lie at its far end.
  if (!follow_links && g_file_test(filename->c_str(), G_FILE_TEST_IS_SYMLINK)) {
    lorvan_vfs_set_error_from_errno(error, ENOTDIR);
    return std::nullopt;
  }
  return _lorvan_vfs_local_read_dir(path, filename->c_str(), follow_links, &subfolders, error);
}

// Covers folders that may not be read and those that vanished or turned into something else since
// their parent was listed. An interruption is not among these, so a cancelled scan ends at all
// levels.
static bool is_closed_to_us(const Owned<GError> &error) {
  return is_file_error(error, G_FILE_ERROR_ACCES) || is_file_error(error, G_FILE_ERROR_PERM) ||
         is_file_error(error, G_FILE_ERROR_NOENT) || is_file_error(error, G_FILE_ERROR_NOTDIR);
}

static bool scan_into(LorvanVfsPathList &found, LorvanVfsPath *path, const std::atomic<bool> *cancelled,
                      LorvanVfsScanFlags flags, GError **error) {
  List<LorvanVfsPath *> subfolders;
  auto entries = read_folder(path, flags & LORVAN_VFS_SCAN_FOLLOW_LINKS, subfolders, error);
  if (!entries)
    return false;
  // Taking from the back and putting at the front keeps the order of the listing and sets it
  // before all that was found earlier. With a file a and a folder b, `found` is a, b; scanning b
  // then gives b/x, a, b. So contents come before their folder, and a caller can delete from first
  // to last.
  while (!entries->empty())
    found.push_front(entries->pop_back());
  if (!(flags & LORVAN_VFS_SCAN_RECURSIVE))
    return true;

  for (LorvanVfsPath *subfolder : subfolders) {
    // Looked at before each subfolder, not during a listing, so one large folder is still read to
    // its end.
    if (cancelled && *cancelled) {
      lorvan_vfs_set_error_from_errno(error, EINTR);
      return false;
    }
    Owned<GError> failure;
    bool scanned = scan_into(found, subfolder, cancelled, flags, out(failure));
    if (!scanned && !is_closed_to_us(failure))
      return pass_on(failure, error);
  }
  return true;
}

std::optional<LorvanVfsPathList> _lorvan_vfs_ops_scan(LorvanVfsPath *path, const std::atomic<bool> *cancelled,
                                                      LorvanVfsScanFlags flags, GError **error) {
  LorvanVfsPathList found;
  // Whatever was gathered before a failure is dropped; callers get the whole list or none.
  if (!scan_into(found, path, cancelled, flags, error))
    return std::nullopt;
  return found;
}

void _lorvan_vfs_ops_explain_listing(LorvanVfsPath *folder, GError **error) {
  explain(error, _("Failed to open directory \"%s\""), folder);
}

// Replacing

static void discard(LorvanVfsPath *stand_in) {
  if (auto contents = _lorvan_vfs_ops_scan(stand_in, nullptr, LORVAN_VFS_SCAN_RECURSIVE, nullptr)) {
    for (LorvanVfsPath *path : *contents)
      _lorvan_vfs_ops_remove(path, LORVAN_VFS_OPS_NONE, nullptr);
  }
  _lorvan_vfs_ops_remove(stand_in, LORVAN_VFS_OPS_NONE, nullptr);
}

// Gives 0 or an errno. A plain rename does it, except between a folder and anything else.
static int rename_over(const std::string &fresh, const std::string &old) {
  if (rename(fresh.c_str(), old.c_str()) == 0)
    return 0;
  // A file is to take the place of a folder. rmdir takes only an empty folder, so entries that
  // appeared after the earlier check make it fail and are kept.
  if (errno == EISDIR)
    return rmdir(old.c_str()) == 0 && rename(fresh.c_str(), old.c_str()) == 0 ? 0 : errno;
  if (errno != ENOTDIR)
    return errno;

  // Here a folder replaces a file or link, which rename refuses. The old one steps aside under the
  // temporary name plus ".old", in the same folder, and is deleted only once the new one is in
  // place.
  std::string aside = fresh + ".old";
  if (rename(old.c_str(), aside.c_str()) != 0)
    return errno;
  if (rename(fresh.c_str(), old.c_str()) == 0) {
    unlink(aside.c_str());
    return 0;
  }
  int error_number = errno;
  // Puts the old file back, but not over anything that took the name meanwhile. The errno of the
  // failed rename was saved above because this call may change it.
  lorvan_vfs_rename_without_replacing(aside.c_str(), old.c_str());
  return error_number;
}

static bool fail_to_remove(LorvanVfsPath *path, int error_number, GError **error) {
  lorvan_vfs_set_error_from_errno(error, error_number);
  explain(error, _("Failed to remove \"%s\""), path);
  return false;
}

static bool check_replaceable(LorvanVfsPath *source, LorvanVfsPath *target, const std::string &old,
                              GError **error) {
  // For a link to a folder only the link is replaced, so what lies in the folder does not matter.
  if (!g_file_test(old.c_str(), G_FILE_TEST_IS_SYMLINK) && _lorvan_vfs_local_has_entries(old))
    return fail_to_remove(target, ENOTEMPTY, error);

  // Nothing but a link to itself would be left of the file.
  auto from = source ? _lorvan_vfs_ops_locate(source, nullptr) : std::nullopt;
  // If link a leads to b, putting a copy of a in the place of b would leave b pointing at b.
  // Without a source there is nothing to compare.
  if (from && _lorvan_vfs_local_links_to(*from, old)) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("\"%s\" cannot be replaced by a link to itself"),
                lorvan_vfs_path_dup_display_name(target).c_str());
    return false;
  }
  return true;
}

// The temporary name would mean nothing to the reader.
static void speak_of_target(GError **error, LorvanVfsPath *stand_in, LorvanVfsPath *target) {
  if (!error)
    return;
  // Taking the error out leaves `*error` null, as GLib demands before a new one is set. Domain and
  // code are carried over, so callers can still match on them. `make` must have set an error when
  // it answers false.
  auto original = own(std::exchange(*error, nullptr));
  std::string message = zov_str_replace(original->message, lorvan_vfs_path_get_name(stand_in),
                                        lorvan_vfs_path_dup_display_name(target).c_str());
  g_set_error_literal(error, original->domain, original->code, message.c_str());
}

bool _lorvan_vfs_ops_replace(LorvanVfsPath *source, LorvanVfsPath *target,
                             const std::function<bool(LorvanVfsPath *, GError **)> &make, GError **error) {
  // Being a sibling of the target keeps the final rename within one folder, as a rename cannot
  // cross file systems.
  auto stand_in =
      _lorvan_vfs_path_child(lorvan_vfs_path_get_parent(target), _lorvan_vfs_local_temporary_name());
  auto old = _lorvan_vfs_ops_locate(target, error);
  auto fresh = old ? _lorvan_vfs_ops_locate(stand_in, error) : std::nullopt;
  // `fresh` is also empty when the target could not be located, so `old` is sure to hold a value
  // here. Nothing has been made yet, so there is nothing to discard.
  if (!fresh || !check_replaceable(source, target, *old, error))
    return false;

  if (!make(stand_in, error)) {
    discard(stand_in);
    speak_of_target(error, stand_in, target);
    return false;
  }
  if (int error_number = rename_over(*fresh, *old)) {
    discard(stand_in);
    return fail_to_remove(target, error_number, error);
  }
  announce_deleted(stand_in);
  announce_deleted(target);
  announce_created(target);
  return true;
}
