// Reading the names in a local folder, or in the index file that stands in for it.
#include <fcntl.h>
#include <sys/stat.h>

#include <unordered_set>

#include "vfs/lorvan-vfs-local.h"
#include "vfs/lorvan-vfs-util.h"

constexpr size_t kRawIndexLineSize = 4096;
constexpr mode_t kAllExecute = 0111;

static bool names_an_entry(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

static Ref<LorvanVfsPath> new_entry(LorvanVfsPath *folder, std::string_view name, guint32 type_hint) {
  auto entry = _lorvan_vfs_path_child(folder, name);
  _lorvan_vfs_path_set_type_hint(entry, type_hint);
  return entry;
}

// Anyone may have left something of that name in a folder, such as a pipe that would never be written to.
static Owned<FILE> open_raw_index(const char *folder_name) {
  std::string filename = join_path(folder_name, kRawIndexName);
  if (!g_file_test(filename.c_str(), G_FILE_TEST_IS_REGULAR))
    return nullptr;
  return own(fopen(filename.c_str(), "re"));
}

static LorvanVfsPathList read_raw_index(LorvanVfsPath *folder, FILE *index) {
  LorvanVfsPathList entries;
  std::unordered_set<std::string_view> seen;
  for (char line[kRawIndexLineSize]; fgets(line, sizeof line, index);) {
    std::string_view name = line;
    if (name.ends_with('\n'))
      name.remove_suffix(1);
    bool is_folder = name.ends_with('/');
    if (is_folder)
      name.remove_suffix(1);
    if (names_an_entry(name) && !seen.contains(name)) {
      entries.push_front(new_entry(folder, name, is_folder ? DT_DIR : DT_REG));
      seen.insert(lorvan_vfs_path_get_name(entries.front()));
    }
  }
  return entries;
}

// The error number that keeps an open folder from being read, or 0.
static int check_folder(DIR *folder, const char *filename, bool follow_links) {
  struct stat opened, named;
  if (fstat(dirfd(folder), &opened) != 0)
    return errno;
  if (!follow_links &&
      (lstat(filename, &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino))
    return ENOTDIR;
  if ((opened.st_mode & kAllExecute) != kAllExecute && access(filename, X_OK) != 0)
    return EACCES;
  return 0;
}

static bool is_subdirectory(DIR *folder, const dirent *entry, bool follow_links) {
  if (entry->d_type != DT_UNKNOWN && !(entry->d_type == DT_LNK && follow_links))
    return entry->d_type == DT_DIR;
  struct stat status;
  return fstatat(dirfd(folder), entry->d_name, &status, follow_links ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(status.st_mode);
}

// Null at the end; errno then tells whether it came early.
static const dirent *next_entry(DIR *folder) {
  errno = 0;
  return readdir(folder);
}

std::optional<LorvanVfsPathList> _lorvan_vfs_local_read_dir(LorvanVfsPath *path, const char *filename,
                                                            bool follow_links, List<LorvanVfsPath *> *subdirs,
                                                            GError **error) {
  if (auto index = subdirs ? nullptr : open_raw_index(filename))
    return read_raw_index(path, index.get());

  auto folder = own(opendir(filename));
  if (int failure = folder ? check_folder(folder.get(), filename, follow_links) : errno) {
    lorvan_vfs_set_error_from_errno(error, failure);
    return std::nullopt;
  }

  LorvanVfsPathList entries;
  List<LorvanVfsPath *> folders;
  while (const dirent *entry = next_entry(folder.get())) {
    if (!names_an_entry(entry->d_name))
      continue;
    entries.push_front(new_entry(path, entry->d_name, entry->d_type));
    if (subdirs && is_subdirectory(folder.get(), entry, follow_links))
      folders.push_back(entries.front());
  }
  // Half a folder must not pass for the whole: a move would go on to delete what it has not copied.
  if (errno != 0) {
    lorvan_vfs_set_error_from_current_errno(error);
    return std::nullopt;
  }

  for (LorvanVfsPath *subdir : folders)
    subdirs->push_front(subdir);
  return entries;
}
