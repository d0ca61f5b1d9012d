#include "vfs/jobs/lorvan-vfs-local-transfer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>

#include "util/zov-filename.h"
#include "vfs/lorvan-vfs-util.h"

constexpr off_t kLargestMappedFile = 8 << 20;
constexpr size_t kBlocksPerBuffer = 8;
constexpr size_t kKernelChunk = 2 << 20;
constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

constexpr struct {
  const char *copy;
  const char *link;
} kFirstDuplicateNames[] = {
    {N_("copy of %s"), N_("link to %s")},
    {N_("another copy of %s"), N_("another link to %s")},
    {N_("third copy of %s"), N_("third link to %s")},
};

// Reports errno; `format` takes the file's name. Always false.
static bool fail(GError **error, const char *format, const std::string &filename) {
  int error_number = errno;
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(error_number), "%s (%s)",
              strprintf(format, zov_filename_display(filename).c_str()).c_str(), g_strerror(error_number));
  return false;
}

static bool read_status(const std::string &filename, struct stat &status, GError **error) {
  return lstat(filename.c_str(), &status) == 0 ||
         fail(error, _("Failed to determine file info for \"%s\""), filename);
}

// Which file is which

static bool same_file(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool _lorvan_vfs_local_same_entry(const std::string &a, const std::string &b) {
  struct stat first, second;
  if (lstat(b.c_str(), &second) != 0 || lstat(a.c_str(), &first) != 0 || !same_file(first, second))
    return false;
  if (S_ISDIR(first.st_mode) || first.st_nlink == 1)
    return true;

  // Some file systems ignore the case of names.
  if (g_ascii_strcasecmp(strrchr(a.c_str(), '/'), strrchr(b.c_str(), '/')) != 0)
    return false;
  return stat(zov_filename_folder(a).c_str(), &first) == 0 &&
         stat(zov_filename_folder(b).c_str(), &second) == 0 && same_file(first, second);
}

static std::string nearest_real_name(std::string filename) {
  char resolved[PATH_MAX];
  while (filename != "/" && !realpath(filename.c_str(), resolved))
    filename = zov_filename_folder(filename);
  return filename == "/" ? filename : resolved;
}

bool _lorvan_vfs_local_holds(const std::string &folder, const std::string &filename) {
  struct stat holder, step;
  if (lstat(folder.c_str(), &holder) != 0 || !S_ISDIR(holder.st_mode))
    return false;
  for (std::string name = nearest_real_name(filename); name != "/"; name = zov_filename_folder(name)) {
    if (stat(name.c_str(), &step) == 0 && same_file(holder, step))
      return true;
  }
  return false;
}

bool _lorvan_vfs_local_links_to(const std::string &link, const std::string &filename) {
  struct stat end, entry;
  return g_file_test(link.c_str(), G_FILE_TEST_IS_SYMLINK) && stat(link.c_str(), &end) == 0 &&
         lstat(filename.c_str(), &entry) == 0 && same_file(end, entry);
}

bool _lorvan_vfs_local_has_entries(const std::string &folder) {
  auto directory = own(g_dir_open(folder.c_str(), 0, nullptr));
  return directory && g_dir_read_name(directory.get());
}

// Copying a regular file

namespace {

struct FileCopy {
  const std::string &source;
  const std::string &target;
  const LorvanVfsCopyProgressFunc &progress;
  std::string written;  // the name that the data goes under, if it has one, until the file is in place
  Fd input;
  Fd output;
  struct stat status;
  struct stat made;  // of what was opened under `written`
};

}  // namespace

static bool open_source(FileCopy &copy, GError **error) {
  copy.input = Fd(open(copy.source.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (copy.input && fstat(copy.input.get(), &copy.status) == 0)
    return true;
  return fail(error, _("Failed to open \"%s\" for reading"), copy.source);
}

// A file that is read-only merely by its medium or its owner gives a copy that can be worked on.
static mode_t mode_for_copy(const FileCopy &copy) {
  mode_t mode = copy.status.st_mode & ALLPERMS & ~kSetIdBits;
  if ((mode & kOwnerReadWrite) == kOwnerReadWrite)
    return mode;
  struct statvfs medium;
  bool read_only_medium = fstatvfs(copy.input.get(), &medium) == 0 && (medium.f_flag & ST_RDONLY);
  return read_only_medium || copy.status.st_uid != geteuid() ? mode | kOwnerReadWrite : mode;
}

static bool report_exists(const FileCopy &copy, GError **error) {
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_EXIST, _("The file \"%s\" already exists"),
              zov_filename_display(copy.target).c_str());
  return false;
}

// A file opened without a name is given one through its descriptor's entry among the process's files.
static bool can_name_open_files() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

static bool has_no_files_without_names(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

static bool is_in_the_way(int error_number) {
  return error_number == EEXIST || error_number == EISDIR || error_number == EMLINK;
}

static bool open_new(FileCopy &copy, const std::string &filename) {
  copy.output =
      Fd(open(filename.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_for_copy(copy)));
  if (!copy.output)
    return false;
  copy.written = filename;
  fstat(copy.output.get(), &copy.made);
  return true;
}

static size_t buffer_size(const FileCopy &copy);

// Whatever stops a copy, even the end of the process, must not leave a part of a file under a name that
// says it is whole. A small file is written in one pass, so it stands under its name no longer than that,
// and a failure removes it. A larger one is written without a name, or where the file system has no such
// files, under a hidden name beside the target; the conflict is found before any of its data is written.
static bool create_target(FileCopy &copy, GError **error) {
  if (size_t(copy.status.st_size) <= buffer_size(copy)) {
    if (open_new(copy, copy.target))
      return true;
    return is_in_the_way(errno) ? report_exists(copy, error)
                                : fail(error, _("Failed to open \"%s\" for writing"), copy.target);
  }

  struct stat status;
  if (lstat(copy.target.c_str(), &status) == 0)
    return report_exists(copy, error);
  if (errno != ENOENT)
    return fail(error, _("Failed to open \"%s\" for writing"), copy.target);
  std::string folder = zov_filename_folder(copy.target);
  if (can_name_open_files()) {
    copy.output = Fd(open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode_for_copy(copy)));
    if (copy.output)
      return true;
    if (!has_no_files_without_names(errno))
      return fail(error, _("Failed to open \"%s\" for writing"), copy.target);
  }
  for (;;) {
    if (open_new(copy, join_path(folder, _lorvan_vfs_local_temporary_name())))
      return true;
    if (errno != EEXIST)
      return fail(error, _("Failed to open \"%s\" for writing"), copy.target);
  }
}

// The target's name is taken only once the data is all there, and still not from a file that came
// meanwhile. A late failure of the writes shows when the descriptor is closed, so a file without a name is
// kept open by a second one until it has its name.
static bool put_in_place(FileCopy &copy, GError **error) {
  bool placed;
  if (copy.written.empty()) {
    Fd keeper(fcntl(copy.output.get(), F_DUPFD_CLOEXEC, 0));
    if (!keeper || !copy.output.close())
      return fail(error, _("Failed to write data to \"%s\""), copy.target);
    std::string open_file = strprintf("/proc/self/fd/%d", keeper.get());
    placed = linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, copy.target.c_str(), AT_SYMLINK_FOLLOW) == 0;
  } else {
    if (!copy.output.close())
      return fail(error, _("Failed to write data to \"%s\""), copy.target);
    placed = copy.written == copy.target ||
             lorvan_vfs_rename_without_replacing(copy.written.c_str(), copy.target.c_str());
    if (placed)
      copy.written.clear();
  }
  if (placed)
    return true;
  if (errno == EEXIST)
    return report_exists(copy, error);
  return fail(error, _("Failed to write data to \"%s\""), copy.target);
}

// Only what the copy made, and not what may have taken its place since.
static void remove_unfinished(const FileCopy &copy) {
  struct stat status;
  if (lstat(copy.written.c_str(), &status) == 0 && same_file(status, copy.made))
    unlink(copy.written.c_str());
}

static bool report_progress(FileCopy &copy, size_t bytes, GError **error) {
  if (copy.progress(bytes))
    return true;
  lorvan_vfs_set_error_from_errno(error, EINTR);
  return false;
}

static bool write_chunk(FileCopy &copy, std::string_view chunk, GError **error) {
  while (!chunk.empty()) {
    ssize_t written = write(copy.output.get(), chunk.data(), chunk.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    // The kernel could not read the mapping: the source has shrunk, or its medium is damaged.
    if (written < 0 && errno == EFAULT) {
      errno = EIO;
      return fail(error, _("Failed to read data from \"%s\""), copy.source);
    }
    if (written < 0)
      return fail(error, _("Failed to write data to \"%s\""), copy.target);

    chunk.remove_prefix(written);
    if (!report_progress(copy, written, error))
      return false;
  }
  return true;
}

static size_t buffer_size(const FileCopy &copy) {
  return kBlocksPerBuffer * std::max<size_t>(copy.status.st_blksize, BUFSIZ);
}

// From wherever the two files stand to the source's end.
static bool copy_through_buffer(FileCopy &copy, GError **error) {
  auto buffer = std::make_unique_for_overwrite<char[]>(buffer_size(copy));
  while (ssize_t count = read(copy.input.get(), buffer.get(), buffer_size(copy))) {
    if (count < 0 && errno != EINTR && errno != EAGAIN)
      return fail(error, _("Failed to read data from \"%s\""), copy.source);
    if (count > 0 && !write_chunk(copy, {buffer.get(), size_t(count)}, error))
      return false;
  }
  return true;
}

static bool copy_from_mapping(FileCopy &copy, GError **error) {
  size_t size = copy.status.st_size;
  void *mapping = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, copy.input.get(), 0);
  if (mapping == MAP_FAILED)
    return copy_through_buffer(copy, error);
  posix_madvise(mapping, size, POSIX_MADV_SEQUENTIAL);
  bool written = write_chunk(copy, {static_cast<const char *>(mapping), size}, error);
  munmap(mapping, size);
  return written;
}

// The kernel copies as far as it can by itself. The buffer takes over from there, and so finds out whether
// that was the end, a pair of file systems that the kernel cannot bridge, or a failure, and of which side.
static bool copy_large_file(FileCopy &copy, GError **error) {
  posix_fadvise(copy.input.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  for (;;) {
    ssize_t count = copy_file_range(copy.input.get(), nullptr, copy.output.get(), nullptr, kKernelChunk, 0);
    if (count <= 0)
      return copy_through_buffer(copy, error);
    if (!report_progress(copy, count, error))
      return false;
  }
}

static bool copy_data(FileCopy &copy, GError **error) {
  if (copy.status.st_size > kLargestMappedFile)
    return copy_large_file(copy, error);

  // Setting up a mapping costs several times as much as one read.
  bool fits_buffer = size_t(copy.status.st_size) <= buffer_size(copy);
  return fits_buffer ? copy_through_buffer(copy, error) : copy_from_mapping(copy, error);
}

// The bits lend the rights of the owner and the group, so they stay only where those do. They are set
// last, since writing clears them.
static void keep_set_id_bits(const FileCopy &copy) {
  mode_t bits = copy.status.st_mode & kSetIdBits;
  struct stat made;
  if (!bits || fstat(copy.output.get(), &made) != 0 || made.st_uid != copy.status.st_uid)
    return;
  if (made.st_gid != copy.status.st_gid)
    bits &= ~S_ISGID;
  fchmod(copy.output.get(), (made.st_mode & ALLPERMS) | bits);
}

static bool write_regular_file(FileCopy &copy, GError **error) {
  if (!open_source(copy, error) || !create_target(copy, error) || !copy_data(copy, error))
    return false;
  keep_set_id_bits(copy);
  timespec times[] = {{copy.status.st_atime, 0}, {copy.status.st_mtime, 0}};
  futimens(copy.output.get(), times);
  return put_in_place(copy, error);
}

static bool copy_regular_file(const std::string &source, const std::string &target,
                              const LorvanVfsCopyProgressFunc &progress, GError **error) {
  FileCopy copy = {source, target, progress, {}, Fd(), Fd(), {}, {}};
  if (write_regular_file(copy, error))
    return true;
  if (!copy.written.empty())
    remove_unfinished(copy);
  return false;
}

// Copying and linking any file

static bool make_symbolic_link(const std::string &text, const std::string &target, GError **error) {
  return symlink(text.c_str(), target.c_str()) == 0 ||
         fail(error, _("Failed to create symbolic link \"%s\""), target);
}

static bool copy_without_data(const std::string &source, mode_t mode, const std::string &target, bool merge,
                              GError **error) {
  if (S_ISDIR(mode)) {
    if (merge && g_file_test(target.c_str(), G_FILE_TEST_IS_DIR))
      return true;
    return mkdir(target.c_str(), (mode & ALLPERMS) | kOwnerReadWrite) == 0 ||
           fail(error, _("Failed to create directory \"%s\""), target);
  }
  if (S_ISLNK(mode)) {
    auto text = take_optional(g_file_read_link(source.c_str(), error));
    return text && make_symbolic_link(*text, target, error);
  }
  if (S_ISFIFO(mode))
    return mkfifo(target.c_str(), mode & ACCESSPERMS) == 0 ||
           fail(error, _("Failed to create named fifo \"%s\""), target);
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Special files cannot be copied"));
  return false;
}

static bool _lorvan_vfs_local_copy_one(const std::string &source, const std::string &target,
                                       const LorvanVfsCopyProgressFunc &progress, bool merge,
                                       GError **error) {
  struct stat status;
  if (!read_status(source, status, error))
    return false;
  if (S_ISREG(status.st_mode))
    return copy_regular_file(source, target, progress, error);
  if (!copy_without_data(source, status.st_mode, target, merge, error))
    return false;
  progress(status.st_size);
  return true;
}

static bool _lorvan_vfs_local_link_one(const std::string &source, const std::string &target, GError **error) {
  struct stat status;
  return read_status(source, status, error) && make_symbolic_link(source, target, error);
}

std::string _lorvan_vfs_local_temporary_name() {
  return strprintf(".varnholt-%08x%08x", g_random_int(), g_random_int());
}

// Duplicates

// What stands for the "%s" of `format` in `name`; a "%u" stands for digits.
static std::optional<std::string> match_format(std::string_view format, std::string_view name) {
  while (!format.empty()) {
    if (format.starts_with("%s")) {
      format.remove_prefix(2);
      if (name.size() <= format.size() || !name.ends_with(format))
        break;
      return std::string(name.substr(0, name.size() - format.size()));
    }
    bool is_number = format.starts_with("%u");
    size_t matched =
        is_number ? std::min(name.find_first_not_of("0123456789"), name.size()) : name.starts_with(format[0]);
    if (matched == 0)
      break;
    name.remove_prefix(matched);
    format.remove_prefix(is_number ? 2 : 1);
  }
  return std::nullopt;
}

static const char *numbered_format(guint number, bool is_link) {
  if (is_link)
    return ngettext("%uth link to %s", "%uth link to %s", number);
  return ngettext("%uth copy of %s", "%uth copy of %s", number);
}

static std::string without_copy_prefix(const std::string &name) {
  for (auto &formats : kFirstDuplicateNames) {
    if (auto rest = match_format(_(formats.copy), name))
      return *rest;
  }
  return match_format(numbered_format(std::size(kFirstDuplicateNames) + 1, false), name).value_or(name);
}

static std::string duplicate_name(const std::string &name, guint number, bool is_link) {
  if (number > std::size(kFirstDuplicateNames))
    return strprintf(numbered_format(number, is_link), number, name.c_str());
  auto &formats = kFirstDuplicateNames[number - 1];
  return strprintf(_(is_link ? formats.link : formats.copy), name.c_str());
}

Ref<LorvanVfsPath> _lorvan_vfs_local_duplicate_path(LorvanVfsPath *source, LorvanVfsPath *target_folder,
                                                    guint number, bool is_link, GError **error) {
  auto duplicate = [&](const std::string &name) {
    return duplicate_name(is_link ? name : without_copy_prefix(name), number, is_link);
  };

  // A name that is no text keeps its bytes.
  const char *disk_name = lorvan_vfs_path_get_name(source);
  auto text = take_optional(g_filename_to_utf8(disk_name, -1, nullptr, nullptr, nullptr));
  if (!text)
    return _lorvan_vfs_path_child(target_folder, duplicate(disk_name));
  auto name = take_optional(g_filename_from_utf8(duplicate(*text).c_str(), -1, nullptr, nullptr, error));
  return name ? _lorvan_vfs_path_child(target_folder, *name) : nullptr;
}

static Ref<LorvanVfsPath> make_duplicate(LorvanVfsPath *source, LorvanVfsPath *target, bool is_link,
                                         const std::function<bool(const std::string &, GError **)> &make,
                                         GError **error, Ref<LorvanVfsPath> *attempt) {
  for (guint number = 1;; ++number) {
    auto duplicate =
        _lorvan_vfs_local_duplicate_path(source, lorvan_vfs_path_get_parent(target), number, is_link, error);
    Owned<GError> failure;
    if (!duplicate || make(lorvan_vfs_path_dup_string(duplicate), out(failure)))
      return duplicate;
    if (!g_error_matches(failure.get(), G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
      if (attempt)
        *attempt = duplicate;
      g_propagate_error(error, failure.release());
      return nullptr;
    }
  }
}

Ref<LorvanVfsPath> _lorvan_vfs_local_copy(LorvanVfsPath *source, LorvanVfsPath *target,
                                          const LorvanVfsCopyProgressFunc &progress, GError **error,
                                          Ref<LorvanVfsPath> *attempt) {
  std::string from = lorvan_vfs_path_dup_string(source);
  std::string to = lorvan_vfs_path_dup_string(target);
  if (!_lorvan_vfs_local_same_entry(from, to))
    return _lorvan_vfs_local_copy_one(from, to, progress, true, error) ? retain(target) : nullptr;
  auto copy = [&](const std::string &duplicate, GError **failure) {
    return _lorvan_vfs_local_copy_one(from, duplicate, progress, false, failure);
  };
  return make_duplicate(source, target, false, copy, error, attempt);
}

// A file linked onto its own name gets a duplicate name even when it is gone, so that no link is ever made
// to itself and a failure names the link that was tried.
Ref<LorvanVfsPath> _lorvan_vfs_local_link(LorvanVfsPath *source, LorvanVfsPath *target, GError **error,
                                          Ref<LorvanVfsPath> *attempt) {
  std::string from = lorvan_vfs_path_dup_string(source);
  std::string to = lorvan_vfs_path_dup_string(target);
  auto link = [&](const std::string &name, GError **failure) {
    return _lorvan_vfs_local_link_one(from, name, failure);
  };
  if (from != to && !_lorvan_vfs_local_same_entry(from, to))
    return link(to, error) ? retain(target) : nullptr;
  return make_duplicate(source, target, true, link, error, attempt);
}

bool _lorvan_vfs_local_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error) {
  std::string from = lorvan_vfs_path_dup_string(source);
  std::string to = lorvan_vfs_path_dup_string(target);
  if (lorvan_vfs_rename_without_replacing(from.c_str(), to.c_str()))
    return true;
  lorvan_vfs_set_error_from_current_errno(error);
  return false;
}
