/*
 * Holds the work of the simple jobs: listing, creating, linking, deleting, and changing modes and
 * owners. Each body unpacks its parameters by position and returns false, with the error set, to
 * fail the job. The bodies that take lists run a step per path through for_each_path, which
 * reports progress and treats a cancellation as a normal end. Deleting and recursive changes first
 * flatten the trees with _lorvan_vfs_job_collect. Some failures go to the user as a question
 * instead of ending the job.
 */
#include "vfs/jobs/lorvan-vfs-job-bodies.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <unordered_set>

#include "vfs/jobs/lorvan-vfs-job-private.h"
#include "vfs/jobs/lorvan-vfs-ops.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/lorvan-vfs.h"

using Parameters = std::vector<Value>;

template <typename T>
static T parameter(const Parameters &parameters, size_t index) {
  // The index is the position in the header's comment, and T has to fit the value stored there. A
  // missing parameter makes at() throw.
  return value_get<T>(parameters.at(index).get());
}

// Reports progress, and stops at a cancellation. False when `step` has failed.
static bool for_each_path(LorvanVfsJob *job, const GList *paths,
                          const std::function<bool(LorvanVfsPath *)> &step) {
  _lorvan_vfs_job_total_paths(job, paths);
  for (const GList *node = paths; node && !lorvan_vfs_job_cancelled(job); node = node->next) {
    _lorvan_vfs_job_process_path(job, node);
    if (!step(static_cast<LorvanVfsPath *>(node->data)))
      return false;
  }
  return true;
}

// The paths with everything below them, each folder after its contents.
static std::optional<LorvanVfsPathList> _lorvan_vfs_job_collect(LorvanVfsJob *job, const GList *paths,
                                                                GError **error) {
  _lorvan_vfs_job_info_message(job, _("Preparing..."));
  LorvanVfsPathList collected;
  for (LorvanVfsPath *path : items<LorvanVfsPath>(paths)) {
    if (lorvan_vfs_job_cancelled(job))
      break;
    Owned<GError> failure;
    auto contents = _lorvan_vfs_ops_scan(path, &priv(job).cancelled, LORVAN_VFS_SCAN_RECURSIVE, out(failure));
    // A path that is not a folder, or is gone, has no contents to scan but is still collected, so
    // the caller's own step deals with it.
    if (!contents && !is_file_error(failure, G_FILE_ERROR_NOENT) &&
        !is_file_error(failure, G_FILE_ERROR_NOTDIR)) {
      pass_on(failure, error);
      return std::nullopt;
    }
    // Taking from the back and putting to the front keeps the scan's order. For a folder d with
    // contents x, y the list grows from d to y, d and then x, y, d. A path given later ends up
    // before the earlier ones.
    collected.push_front(retain(path));
    while (contents && !contents->empty())
      collected.push_front(contents->pop_back());
  }
  return collected;
}

bool _lorvan_vfs_job_listdir(LorvanVfsJob *job, const Parameters &parameters, GError **error) {
  Owned<GError> failure;
  auto infos = _lorvan_vfs_io_listdir(parameter<LorvanVfsPath *>(parameters, 0), out(failure), false);
  if (failure)
    return pass_on(failure, error);
  // A handler that took the list now owns it, so it is released here to avoid freeing it twice.
  if (!infos.empty() && _lorvan_vfs_job_infos_ready(job, infos))
    std::ignore = infos.release();
  return true;
}

// Creating

static bool create_empty_file(LorvanVfsPath *path, GError **error) {
  std::string filename = lorvan_vfs_path_dup_string(path);
  // O_EXCL makes the check for an existing file and the creation one step, so a file that appears
  // in between is not opened by mistake. The umask narrows the mode.
  if (Fd(open(filename.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE))) {
    lorvan_vfs_monitor_feed(_lorvan_vfs_monitor, LORVAN_VFS_MONITOR_EVENT_CREATED, path);
    return true;
  }
  // Saved at once, since translating the message or building the display name may change errno.
  int error_number = errno;
  lorvan_vfs_set_error_printf_errno(error, error_number, _("Failed to create empty file \"%s\""),
                                    lorvan_vfs_path_dup_display_name(path).c_str());
  return false;
}

static bool create_or_overwrite(LorvanVfsJob *job, LorvanVfsPath *path, GError **error) {
  bool exists = false;
  _lorvan_vfs_job_try_or_skip(job, [&](GError **question) {
    Owned<GError> failure;
    bool created = create_empty_file(path, out(failure));
    // An existing file ends the attempt as if it had worked, so the user gets the overwrite
    // question below and not the one about skipping.
    exists = is_file_error(failure, G_FILE_ERROR_EXIST);
    return created || exists || pass_on(failure, question);
  });
  if (!exists)
    return true;
  auto response = _lorvan_vfs_job_ask_overwrite(job, _("The file \"%s\" already exists"),
                                                lorvan_vfs_path_dup_display_name(path).c_str());
  // Any answer but YES leaves the file alone and is no failure. After CANCEL the job counts as
  // cancelled, and for_each_path stops before the next path.
  return response != LORVAN_VFS_JOB_RESPONSE_YES ||
         _lorvan_vfs_ops_replace(nullptr, path, create_empty_file, error);
}

bool _lorvan_vfs_job_create_files(LorvanVfsJob *job, const Parameters &parameters, GError **error) {
  auto *paths = parameter<GList *>(parameters, 0);
  if (!for_each_path(job, paths, [&](LorvanVfsPath *path) { return create_or_overwrite(job, path, error); }))
    return false;
  _lorvan_vfs_job_new_files(job, paths);
  return true;
}

bool _lorvan_vfs_job_make_directories(LorvanVfsJob *job, const Parameters &parameters, GError **error) {
  auto *paths = parameter<GList *>(parameters, 0);
  // A failure here is not put to the user: the first one ends the job with its error.
  auto make = [&](LorvanVfsPath *path) {
    return _lorvan_vfs_ops_mkdir(path, ACCESSPERMS, LORVAN_VFS_OPS_NONE, error);
  };
  if (!for_each_path(job, paths, make))
    return false;
  _lorvan_vfs_job_new_files(job, paths);
  return true;
}

// Gives the path to announce.
static Ref<LorvanVfsPath> link_or_overwrite(LorvanVfsJob *job, LorvanVfsPath *source, LorvanVfsPath *target,
                                            GError **error) {
  Owned<GError> failure;
  if (auto made = _lorvan_vfs_ops_link(source, target, out(failure)))
    return made;
  if (!is_file_error(failure, G_FILE_ERROR_EXIST)) {
    pass_on(failure, error);
    return nullptr;
  }
  // The message may contain a file name with a percent sign, so it is passed as an argument and
  // not as the format.
  if (_lorvan_vfs_job_ask_overwrite(job, "%s", failure->message) != LORVAN_VFS_JOB_RESPONSE_YES)
    return retain(target);
  auto link = [source](LorvanVfsPath *stand_in, GError **link_error) {
    return bool(_lorvan_vfs_ops_link(source, stand_in, link_error));
  };
  return _lorvan_vfs_ops_replace(source, target, link, error) ? retain(target) : nullptr;
}

bool _lorvan_vfs_job_link(LorvanVfsJob *job, const Parameters &parameters, GError **error) {
  // One target is taken off the list per source, so the two lists have to run in parallel. The
  // copy leaves the parameter's own list intact.
  auto targets = lorvan_vfs_path_list_copy(parameter<GList *>(parameters, 1));
  LorvanVfsPathList links;
  auto link = [&](LorvanVfsPath *source) {
    auto made = link_or_overwrite(job, source, targets.pop_front().get(), error);
    if (made)
      links.push_back(made);
    return bool(made);
  };
  if (!for_each_path(job, parameter<GList *>(parameters, 0), link))
    return false;
  // After a cancellation some targets are still untaken. With three sources and a stop after the
  // first, the list is the first link made, then the second and third targets.
  links.append(std::move(targets));
  _lorvan_vfs_job_new_files(job, links);
  return true;
}

// Deleting

bool _lorvan_vfs_job_unlink(LorvanVfsJob *job, const Parameters &parameters, GError **error) {
  // The collection puts contents before their folder, so a folder's turn comes after theirs.
  auto paths = _lorvan_vfs_job_collect(job, parameter<GList *>(parameters, 0), error);
  auto remove = [job](LorvanVfsPath *path) {
    if (!lorvan_vfs_path_is_root(path)) {
      _lorvan_vfs_job_try_or_skip(job, [path](GError **failure) {
        return _lorvan_vfs_ops_remove(path, LORVAN_VFS_OPS_IGNORE_ENOENT, failure);
      });
    }
    return true;
  };
  return paths && for_each_path(job, *paths, remove);
}

// Permissions and owners

// Answers 0, or -1 with errno set. `at_flags` says whether a link is followed.
using AttributeChange = std::function<int(const char *filename, int at_flags)>;

static bool change_attribute(LorvanVfsPath *path, int at_flags, const AttributeChange &change,
                             const char *failure_format, GError **error) {
  std::string filename = lorvan_vfs_path_dup_string(path);
  int error_number = change(filename.c_str(), at_flags) == 0 ? 0 : errno;
  if (error_number == 0)
    lorvan_vfs_monitor_feed(_lorvan_vfs_monitor, LORVAN_VFS_MONITOR_EVENT_CHANGED, path);
  // A file that has vanished needs no change, so ENOENT passes as success, but without a change
  // event.
  if (error_number == 0 || error_number == ENOENT)
    return true;
  lorvan_vfs_set_error_printf_errno(error, error_number, failure_format,
                                    lorvan_vfs_path_dup_display_name(path).c_str());
  return false;
}

// Whether the collection had to leave out what is in this folder.
static bool is_closed_folder(LorvanVfsPath *path) {
  std::string filename = lorvan_vfs_path_dup_string(path);
  struct stat status;
  // Listing a folder takes read permission and reaching its entries takes search permission, so
  // lacking either makes it closed. With lstat, a link to a folder does not count as one.
  return lstat(filename.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         access(filename.c_str(), R_OK | X_OK) != 0;
}

// Asks when the folder cannot be read.
static LorvanVfsPathList collect_contents(LorvanVfsJob *job, LorvanVfsPath *folder) {
  std::optional<LorvanVfsPathList> contents;
  _lorvan_vfs_job_try_or_skip(job, [&](GError **failure) {
    contents = _lorvan_vfs_ops_scan(folder, &priv(job).cancelled, LORVAN_VFS_SCAN_RECURSIVE, failure);
    if (!contents)
      _lorvan_vfs_ops_explain_listing(folder, failure);
    return contents.has_value();
  });
  // When the user gives up, there is no list, and an empty one stands in for it.
  return std::move(contents).value_or(nullptr);
}

// A link that the user named stands for its target. One found below it must not lead out of the tree.
static bool change_attributes(LorvanVfsJob *job, GList *given, bool recursive, const AttributeChange &change,
                              const char *failure_format, GError **error) {
  // Contents come before their folder here, so a change that takes away access to the folder does
  // not block the way to them.
  auto paths = recursive ? _lorvan_vfs_job_collect(job, given, error) : lorvan_vfs_path_list_copy(given);
  // The set compares pointers, not names. That works for the collection because it retains the
  // given path objects themselves.
  std::unordered_set<LorvanVfsPath *> named(items<LorvanVfsPath>(given).begin(),
                                            items<LorvanVfsPath>(given).end());
  // A std::function, because the lambda calls itself by name.
  std::function<bool(LorvanVfsPath *)> change_one = [&](LorvanVfsPath *path) {
    int at_flags = named.contains(path) ? 0 : AT_SYMLINK_NOFOLLOW;
    // Has to be tested before the change, which may itself open the folder.
    bool was_closed = recursive && is_closed_folder(path);
    bool changed = _lorvan_vfs_job_try_or_skip(job, [&](GError **failure) {
      return change_attribute(path, at_flags, change, failure_format, failure);
    });

    // The change itself may have opened the folder.
    if (changed && was_closed) {
      // These entries were not in the collection, so they are handled here, after their folder.
      // Calling change_one again also covers closed folders deeper down.
      for (LorvanVfsPath *inner : collect_contents(job, path)) {
        if (!change_one(inner))
          break;
      }
    }
    return !lorvan_vfs_job_cancelled(job);
  };
  if (paths)
    for_each_path(job, *paths, change_one);
  // Failures of single paths were put to the user in change_one, so only a failed collection fails
  // the job.
  return paths.has_value();
}

bool _lorvan_vfs_job_change_mode(LorvanVfsJob *job, const Parameters &parameters, GError **error) {
  struct ModeChange {
    mode_t mask, mode;
  };
  ModeChange for_folders = {parameter<mode_t>(parameters, 1), parameter<mode_t>(parameters, 2)};
  ModeChange for_files = {parameter<mode_t>(parameters, 3), parameter<mode_t>(parameters, 4)};

  auto change = [&](const char *filename, int at_flags) {
    struct stat status;
    if (fstatat(AT_FDCWD, filename, &status, at_flags) != 0)
      return -1;
    auto [mask, mode] = S_ISDIR(status.st_mode) ? for_folders : for_files;
    // A link seen as a link is passed over, since chmod would follow it to its target. Otherwise
    // the mask clears bits and the mode sets them: 0755 with mask 0077 and mode 0050 becomes 0700,
    // then 0750. ALLPERMS strips the file type bits that st_mode also carries.
    return S_ISLNK(status.st_mode) ? 0 : chmod(filename, ((status.st_mode & ~mask) | mode) & ALLPERMS);
  };
  return change_attributes(job, parameter<GList *>(parameters, 0), parameter<bool>(parameters, 5), change,
                           _("Failed to change permissions of \"%s\""), error);
}

bool _lorvan_vfs_job_change_owner(LorvanVfsJob *job, const Parameters &parameters, GError **error) {
  int uid = parameter<int>(parameters, 1);
  int gid = parameter<int>(parameters, 2);
  auto change = [&](const char *filename, int at_flags) {
    // An id of -1 leaves that owner or group as it is. With AT_SYMLINK_NOFOLLOW the link itself
    // changes hands, not its target.
    return fchownat(AT_FDCWD, filename, uid, gid, at_flags);
  };
  const char *failure_format =
      uid == -1 ? _("Failed to change file group of \"%s\"") : _("Failed to change file owner of \"%s\"");
  return change_attributes(job, parameter<GList *>(parameters, 0), parameter<bool>(parameters, 3), change,
                           failure_format, error);
}
