/*
 * Puts the new contents in a temporary file in the target's folder, then renames it over the
 * target, so the old file stays untouched until the last step. Links are followed first, because
 * the temporary file must lie beside the file that is really replaced. Ownership and mode are set
 * on the descriptor before any data is written. A failure after creation removes the temporary
 * file and reports the step and its errno.
 */
#include "util/zov-replace-file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "util/zov-filename.h"

constexpr int kMostLinks = 40;

bool zov_write_all(int descriptor, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = TEMP_FAILURE_RETRY(write(descriptor, data.data(), data.size()));
    if (written < 0)
      return false;
    // After a short write only the rest is tried again: 4 of 10 bytes written leaves 6 for the
    // next round.
    data.remove_prefix(written);
  }
  return true;
}

// Unlike realpath(), this also follows a link to a file that is yet to be made.
static std::string final_target(std::string path) {
  // The limit ends a cycle of links; the path reached by then is used as it is.
  for (int i = 0; i < kMostLinks; ++i) {
    auto target = take_optional(g_file_read_link(path.c_str(), nullptr));
    if (!target)
      break;
    path = target->starts_with('/') ? *target : join_path(zov_filename_folder(path), *target);
  }
  return path;
}

static Fd create_temporary(const std::string &target, mode_t mode, std::string &name) {
  name = strprintf("%s.%d.tmp", target.c_str(), getpid());
  Fd file(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  // A leftover file of that name, or a name that the suffix makes too long, leads to a short
  // random one in the same folder, as rename() cannot cross file systems.
  if (file || (errno != EEXIST && errno != ENAMETOOLONG))
    return file;
  name = join_path(zov_filename_folder(target), ".XXXXXX.tmp");
  return Fd(g_mkstemp_full(name.data(), O_WRONLY | O_CLOEXEC, mode));
}

// As far as the user and the file system allow; the contents matter more.
static void take_over_access(const Fd &file, const struct stat &old) {
  bool same_owner = fchown(file.get(), old.st_uid, old.st_gid) == 0;
  if (!same_owner)
    std::ignore = fchown(file.get(), uid_t(-1), old.st_gid);
  // Comes after fchown(), which may clear the set-ID bits. Without the old owner those bits are
  // dropped: 04755 becomes 0755.
  fchmod(file.get(), old.st_mode & (same_owner ? ALLPERMS : ACCESSPERMS));
}

static bool reach_disk(const Fd &file) {
  // EINVAL means that the file does not support syncing, which counts as success.
  return fsync(file.get()) == 0 || errno == EINVAL;
}

std::optional<ZovReplaceFailure> zov_try_replace_file(const std::string &filename, std::string_view contents,
                                                      ZovReplaceOptions options) {
  std::string target = options.follow_link ? final_target(filename) : filename;
  struct stat old;
  // With `follow_link` off, a link is not a regular file, so it is itself replaced, with the mode
  // for new files.
  bool replaces = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  std::string temporary;
  Fd file = create_temporary(target, replaces ? S_IRUSR | S_IWUSR : options.new_file_mode, temporary);
  if (!file)
    return ZovReplaceFailure{ZovReplaceFailure::kOpen, errno, temporary};
  if (replaces)
    take_over_access(file, old);

  // Closing comes before the rename because it can still report a write error.
  bool written =
      zov_write_all(file.get(), contents) && (!options.durable || reach_disk(file)) && file.close();
  if (written && rename(temporary.c_str(), target.c_str()) == 0)
    return std::nullopt;
  // Saves errno before unlink() can change it.
  ZovReplaceFailure failure{written ? ZovReplaceFailure::kRename : ZovReplaceFailure::kWrite, errno,
                            temporary};
  unlink(temporary.c_str());
  return failure;
}

bool zov_replace_file(const std::string &filename, std::string_view contents, GError **error,
                      ZovReplaceOptions options) {
  auto failure = zov_try_replace_file(filename, contents, options);
  if (failure)
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(failure->error_number),
                _("Failed to write \"%s\": %s"), zov_filename_display(filename).c_str(),
                g_strerror(failure->error_number));
  return !failure;
}
