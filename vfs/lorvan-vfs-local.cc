/*
 * Describes local files as LorvanVfsInfo records, and also renames them, reads link targets and
 * measures free space. build_info() is the core: read_status() settles type and mode, the access
 * flags follow from these, and the type then picks the function that adds MIME type, icon and
 * shown name. That order matters, since later steps read the mode and flags set by earlier ones. A
 * single lookup and a folder listing share this path and differ in their Location and in how long
 * their RunnableTypes last. A quick info trades accuracy for speed: it trusts the type hint left
 * by the folder reader and assumes access instead of testing it.
 */
#include "vfs/lorvan-vfs-local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "vfs/lorvan-vfs-disguise.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

constexpr mode_t kAnyRead = 0444;
constexpr mode_t kAnyWrite = 0222;

constexpr std::pair<LorvanVfsFileType, const char *> kSpecialMimeTypes[] = {
    {LORVAN_VFS_FILE_TYPE_FIFO, "inode/fifo"},
    {LORVAN_VFS_FILE_TYPE_CHARDEV, "inode/chardevice"},
    {LORVAN_VFS_FILE_TYPE_BLOCKDEV, "inode/blockdevice"},
    {LORVAN_VFS_FILE_TYPE_SYMLINK, "inode/symlink"},
    {LORVAN_VFS_FILE_TYPE_SOCKET, "inode/socket"},
    {LORVAN_VFS_FILE_TYPE_DOOR, "inode/door"},
    {LORVAN_VFS_FILE_TYPE_PORT, "inode/port"},
};

namespace {

// A file by its whole name, and by a name that is quicker to look up from an open folder.
struct Location {
  // Both names must lead to the same file: filename serves the MIME database and the desktop entry
  // reader, folder and relative_name the system calls.
  const char *filename;
  int folder;
  const char *relative_name;

  // Follows symbolic links and asks for the real user, not the effective one.
  bool allows(int access) const { return faccessat(folder, relative_name, access, 0) == 0; }
};

// Which MIME types can be run, so that a listing asks the database once for each.
using RunnableTypes = std::unordered_map<LorvanVfsMimeInfo *, bool>;

}  // namespace

void _lorvan_vfs_local_store_status(LorvanVfsInfo *info, const struct stat &status) {
  // File types share their numbers with the DT_ constants: a regular file's 0100000 shifted right
  // by 12 bits is 8, which is DT_REG. This is why type_for_hint() can cast a hint directly.
  // ALLPERMS then leaves 0644 of a mode of 0100644.
  info->type = LorvanVfsFileType(IFTODT(status.st_mode));
  info->mode = LorvanVfsFileMode(status.st_mode & ALLPERMS);
  info->uid = status.st_uid;
  info->gid = status.st_gid;
  info->size = status.st_size;
  info->atime = status.st_atime;
  info->mtime = status.st_mtime;
  info->ctime = status.st_ctime;
  info->device = status.st_dev;
}

// DT_DIR is not in the list because the fallback covers it, along with any value that is not known
// here.
static LorvanVfsFileType type_for_hint(guint32 hint) {
  for (guint32 known : {DT_REG, DT_LNK, DT_FIFO, DT_CHR, DT_BLK, DT_SOCK}) {
    if (hint == known)
      return LorvanVfsFileType(hint);
  }
  return LORVAN_VFS_FILE_TYPE_DIRECTORY;
}

// False with errno set.
static bool read_status(LorvanVfsInfo *info, const Location &location, bool quick) {
  // With a hint there is no system call at all. The mode becomes 0777 so that the permission tests
  // in build_info() pass; owner, size and times are not filled in.
  if (guint32 hint = _lorvan_vfs_path_get_type_hint(info->path); quick && hint != DT_UNKNOWN) {
    info->type = type_for_hint(hint);
    info->mode = LorvanVfsFileMode(ACCESSPERMS);
    return true;
  }

  struct stat status;
  if (fstatat(location.folder, location.relative_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  _lorvan_vfs_local_store_status(info, status);
  // The link's own status is stored first and then overwritten by its target's. If the target
  // cannot be reached, the link's status remains, and the file is described as a symbolic link. A
  // quick info does not follow links.
  if (!quick && S_ISLNK(status.st_mode)) {
    info->flags |= LORVAN_VFS_FILE_FLAGS_SYMLINK;
    if (fstatat(location.folder, location.relative_name, &status, 0) == 0)
      _lorvan_vfs_local_store_status(info, status);
  }
  return true;
}

static bool is_runnable_type(LorvanVfsMimeInfo *mime_info, RunnableTypes &known) {
  // Inserted as false first, so a type that is not runnable is remembered as well and is not
  // looked up again.
  auto [entry, is_new] = known.try_emplace(mime_info, false);
  if (is_new) {
    for (auto *type : lorvan_vfs_mime_database_get_infos_for_info(_lorvan_vfs_mime_database, mime_info))
      entry->second |= type == lorvan_vfs_mime_application_x_executable ||
                       type == lorvan_vfs_mime_application_x_shellscript;
  }
  return entry->second;
}

static void set_mime_type(LorvanVfsInfo *info, const char *name) {
  _lorvan_vfs_info_set_mime_info(info,
                                 lorvan_vfs_mime_database_get_info(_lorvan_vfs_mime_database, name).get());
}

// Themes want an icon's name without a suffix, but a dot may also be part of the name.
static std::string icon_name_for(std::string icon) {
  for (std::string_view suffix : {".png", ".svg", ".svgz", ".xpm", ".jpg", ".jpeg", ".gif", ".ico"}) {
    // One suffix goes at most: "mail.png" becomes "mail" and "a.png.svg" becomes "a.png", while
    // "org.example.Mail" and "/opt/mail.png" stay whole, the latter because it is a path to a real
    // file.
    if (icon.ends_with(suffix) && !icon.starts_with('/'))
      return icon.substr(0, icon.size() - suffix.size());
  }
  return icon;
}

static bool starts_something(const VuskRc *entry) {
  // An entry without a Type is taken for an application. Other types, such as "Directory", start
  // nothing.
  std::string_view type = vusk_rc_read_entry_untranslated(entry, "Type", "Application");
  return (type == "Application" && vusk_rc_read_entry(entry, "Exec")) ||
         (type == "Link" && vusk_rc_read_entry(entry, "URL"));
}

// A launcher that calls itself "invoice.pdf" is out to be mistaken for one, and so is a program.
static void hold_back_as_disguised(LorvanVfsInfo *info) {
  set_mime_type(info, "x-lorvan/suspected-malware");
  // lorvan_vfs_mime_handler_default_exec() runs what has this flag. Without it, the file is
  // matched with an application by the type set above.
  info->flags &= ~LORVAN_VFS_FILE_FLAGS_EXECUTABLE;
}

static void describe_desktop_entry(LorvanVfsInfo *info, const char *filename) {
  auto entry = _lorvan_vfs_read_desktop_entry(filename);
  if (!entry)
    return;
  if (starts_something(entry.get()))
    info->flags |= LORVAN_VFS_FILE_FLAGS_EXECUTABLE;

  // Where the Name cannot serve, the launcher is shown by its file name, which may pose as well.
  if ((info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) &&
      _lorvan_vfs_launcher_poses_as_document(entry.get(), info->display_name)) {
    // Returning here keeps the launcher from choosing its own name and icon, so it stays visible
    // under its file name. For the same reason the test comes before the display name is replaced.
    hold_back_as_disguised(info);
    return;
  }
  if (const char *name = _lorvan_vfs_launcher_shown_name(entry.get()))
    _lorvan_vfs_info_set_display_name(info, name);

  const char *icon = vusk_rc_read_entry_untranslated(entry.get(), "Icon", "");
  if (*icon != '\0')
    _lorvan_vfs_info_set_icon(info, icon_name_for(icon).c_str());
}

static void describe_regular_file(LorvanVfsInfo *info, const Location &location, bool quick,
                                  RunnableTypes &runnable) {
  // release() hands the reference over to the info instead of dropping it at the end of the
  // statement.
  info->mime_info = lorvan_vfs_mime_database_get_info_for_file_po(
                        _lorvan_vfs_mime_database, location.filename, info->display_name, quick)
                        .release();
  // The execute permission is not enough: a picture on a file system that marks everything 0777
  // does not have a runnable type and stays a document. A quick info goes by the type and any read
  // bit.
  if ((info->mode & kAnyRead) && is_runnable_type(info->mime_info, runnable) &&
      (quick || location.allows(X_OK)))
    info->flags |= LORVAN_VFS_FILE_FLAGS_EXECUTABLE;
  // Desktop entries leave here because their disguise test needs the entry's content as well. A
  // quick info does not read it, so it lacks the Name and Icon that a full one shows.
  if (_lorvan_vfs_info_is_desktop_entry(info)) {
    if (!quick && info->size <= kLargestDesktopEntry)
      describe_desktop_entry(info, location.filename);
    return;
  }
  // A program runs when it is opened, so a name that makes it look like a document is a trap.
  if ((info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) &&
      _lorvan_vfs_name_poses_as_document(info->display_name))
    hold_back_as_disguised(info);
}

static void describe_folder(LorvanVfsInfo *info, const Location &location) {
  _lorvan_vfs_info_set_mime_info(info, lorvan_vfs_mime_inode_directory);
  if (strcmp(location.filename, "/") == 0) {
    _lorvan_vfs_info_set_icon(info, "gnome-dev-harddisk");
    _lorvan_vfs_info_set_display_name(info, _("File System"));
  }
}

static void describe_special_file(LorvanVfsInfo *info) {
  // Symbolic links arrive here when the info is quick or when their target cannot be reached.
  // Types without a row fall back to the generic binary type.
  auto *row = std::ranges::find(kSpecialMimeTypes, info->type, [](auto &known) { return known.first; });
  set_mime_type(info, row == std::end(kSpecialMimeTypes) ? "application/octet-stream" : row->second);
}

static Ref<LorvanVfsInfo> build_info(LorvanVfsPath *path, const Location &location, bool quick,
                                     RunnableTypes &runnable, GError **error) {
  auto info = _lorvan_vfs_info_new(path);
  // errno must be turned into the error at once, before another call can change it.
  if (!read_status(info, location, quick)) {
    lorvan_vfs_set_error_from_current_errno(error);
    return nullptr;
  }

  if (quick) {
    info->flags |= LORVAN_VFS_FILE_FLAGS_QUICK;
    // A link's target is unknown in a quick info, so clearing the mode before the tests below
    // leaves it neither readable nor writable.
    if (info->type == LORVAN_VFS_FILE_TYPE_SYMLINK)
      info->mode = LorvanVfsFileMode(0);
  }
  // The bits are tested before the system is asked, which saves a call and also keeps a file of
  // mode 000 unreadable for root, whom faccessat() would let through.
  if ((info->mode & kAnyRead) && (quick || location.allows(R_OK)))
    info->flags |= LORVAN_VFS_FILE_FLAGS_READABLE;
  if ((info->mode & kAnyWrite) && (quick || location.allows(W_OK)))
    info->flags |= LORVAN_VFS_FILE_FLAGS_WRITABLE;

  if (info->type == LORVAN_VFS_FILE_TYPE_REGULAR)
    describe_regular_file(info, location, quick, runnable);
  else if (info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY)
    describe_folder(info, location);
  else
    describe_special_file(info);
  return info;
}

Ref<LorvanVfsInfo> _lorvan_vfs_local_get_info(LorvanVfsPath *path, const char *filename, GError **error,
                                              bool quick) {
  RunnableTypes runnable;
  // With AT_FDCWD the full name doubles as the relative one, resolved as any ordinary path would
  // be.
  return build_info(path, {filename, AT_FDCWD, filename}, quick, runnable, error);
}

void _lorvan_vfs_local_listdir(LorvanVfsPath *path, GError **error, bool quick,
                               const LorvanVfsInfoReceiver &receive) {
  char folder_name[LORVAN_VFS_PATH_STRING_BUFFER_SIZE];
  if (lorvan_vfs_path_to_string(path, folder_name, sizeof folder_name, error) < 0)
    return;
  // All names are read before the first info is built, so a folder that cannot be read completely
  // delivers nothing.
  auto children = _lorvan_vfs_local_read_dir(path, folder_name, true, nullptr, error);
  if (!children)
    return;
  // O_PATH is enough for a descriptor that serves as the base of fstatat() and faccessat(), and it
  // needs no read permission on the folder.
  Fd folder(open(folder_name, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    lorvan_vfs_set_error_from_current_errno(error);
    return;
  }

  RunnableTypes runnable;
  // The root already ends in a slash; adding another would give "//etc".
  std::string filename = lorvan_vfs_path_is_root(path) ? "/" : folder_name + std::string("/");
  size_t folder_length = filename.size();
  while (!children->empty()) {
    auto child = children->pop_front();
    const char *name = lorvan_vfs_path_get_name(child);
    // Keeps the folder's part and swaps the rest, so "/home/" followed by "a" and then "b" uses
    // one string for the whole listing.
    filename.replace(folder_length, std::string::npos, name);
    // A file that vanished since its name was read fails here and is skipped without an error. A
    // quick info with a type hint does not touch the disk and is delivered regardless.
    if (auto info = build_info(child, {filename.c_str(), folder.get(), name}, quick, runnable, nullptr))
      receive(std::move(info));
  }
}

bool _lorvan_vfs_local_get_free_space(const LorvanVfsPath *path, LorvanVfsFileSize *free_space) {
  struct statfs status;
  if (statfs(lorvan_vfs_path_dup_string(path).c_str(), &status) != 0)
    return false;
  // f_bavail leaves out blocks reserved for root. The cast comes first, as 4096 * 2,000,000
  // exceeds 32 bits. With a null free_space the call still tells whether the file system answers.
  if (free_space)
    *free_space = LorvanVfsFileSize(status.f_bsize) * status.f_bavail;
  return true;
}

std::optional<std::string> _lorvan_vfs_local_get_metadata(const LorvanVfsPath *path,
                                                          LorvanVfsInfoMetadata kind, GError **error) {
  // The target is returned as the link stores it, so it may be relative to the link's folder.
  if (kind == LORVAN_VFS_INFO_METADATA_FILE_LINK_TARGET)
    return take_optional(g_file_read_link(lorvan_vfs_path_dup_string(path).c_str(), error));
  lorvan_vfs_set_error_not_supported(error);
  return std::nullopt;
}

static bool rename_on_disk(LorvanVfsInfo *info, const char *source, const char *name, GError **error) {
  // These name the folder itself and its parent, never an entry of its own.
  if (g_str_equal(name, ".") || g_str_equal(name, "..")) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid file name"));
    return false;
  }
  // name is UTF-8 as shown to the user, while the disk may use another encoding for file names;
  // from here on the path is built from disk_name.
  auto disk_name = own(g_filename_from_utf8(name, -1, nullptr, nullptr, error));
  if (!disk_name)
    return false;
  std::string target = join_path(zov_filename_folder(source), disk_name.get());
  if (!lorvan_vfs_rename_without_replacing(source, target.c_str())) {
    lorvan_vfs_set_error_from_current_errno(error);
    return false;
  }

  // The info changes only after the rename has succeeded. Whether the file is hidden and which
  // type it has both depend on the name, so they are worked out anew.
  _lorvan_vfs_info_set_path(info, lorvan_vfs_path_new(target.c_str(), nullptr).get());
  info->flags &= ~LORVAN_VFS_FILE_FLAGS_HIDDEN;
  if (_lorvan_vfs_name_is_hidden(disk_name.get()))
    info->flags |= LORVAN_VFS_FILE_FLAGS_HIDDEN;
  if (info->type == LORVAN_VFS_FILE_TYPE_REGULAR)
    _lorvan_vfs_info_set_mime_info(
        info,
        lorvan_vfs_mime_database_get_info_for_file(_lorvan_vfs_mime_database, target.c_str(), name).get());
  return true;
}

bool _lorvan_vfs_local_rename(LorvanVfsInfo *info, const char *name, GError **error) {
  // A copy of the old path, needed because rename_on_disk() replaces info->path.
  char source[LORVAN_VFS_PATH_STRING_BUFFER_SIZE];
  if (lorvan_vfs_path_to_string(info->path, source, sizeof source, error) < 0)
    return false;
  // Renaming a desktop entry rewrites its Name key and leaves the file where it is, since the Name
  // is what the user sees.
  bool renamed = _lorvan_vfs_info_is_desktop_entry(info)
                     ? lorvan_vfs_desktop_file_set_key(source, "Name", name, error)
                     : rename_on_disk(info, source, name, error);
  if (renamed)
    _lorvan_vfs_info_set_display_name(info, name);
  return renamed;
}
