// What is known of one file. The record is counted, and shared between threads; only the main thread
// changes one, and only one that it owns.
#pragma once

#include "util/vusk-rc.h"
#include "vfs/lorvan-vfs-path.h"
#include "vfs/lorvan-vfs-types.h"

struct LorvanVfsMimeInfo;

// The record owns what its four pointers point to.
struct LorvanVfsInfo {
  LorvanVfsFileType type;
  LorvanVfsFileFlags flags;
  LorvanVfsFileMode mode;
  int ref_count;
  LorvanVfsUserId uid;
  LorvanVfsGroupId gid;
  LorvanVfsFileSize size;
  LorvanVfsFileTime atime;
  LorvanVfsFileTime mtime;
  LorvanVfsFileTime ctime;
  LorvanVfsFileDevice device;
  LorvanVfsMimeInfo *mime_info;
  LorvanVfsPath *path;
  char *custom_icon;         // may be null
  const char *display_name;  // UTF-8; often the path's own name, so change it only through the setter
};

enum LorvanVfsInfoMetadata {
  LORVAN_VFS_INFO_METADATA_FILE_LINK_TARGET = 0,
  LORVAN_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH = 64,
  LORVAN_VFS_INFO_METADATA_TRASH_DELETION_DATE = 65,
};

GType lorvan_vfs_info_get_type();

LorvanVfsInfo *lorvan_vfs_info_ref(LorvanVfsInfo *info);
void lorvan_vfs_info_unref(LorvanVfsInfo *info);
ZOV_COUNTED_BY(LorvanVfsInfo, lorvan_vfs_info_ref, lorvan_vfs_info_unref)

using LorvanVfsInfoList = List<Ref<LorvanVfsInfo>>;
using LorvanVfsInfoReceiver = std::function<void(Ref<LorvanVfsInfo>)>;
void lorvan_vfs_info_list_free(GList *info_list);

// A quick record is made from the path's type hint, when it has one, and the file's name alone.
Ref<LorvanVfsInfo> _lorvan_vfs_info_new_for_path(LorvanVfsPath *path, GError **error);
Ref<LorvanVfsInfo> _lorvan_vfs_info_new_for_path_fast(LorvanVfsPath *path, GError **error);
Ref<LorvanVfsInfo> _lorvan_vfs_info_new_for_path_any(LorvanVfsPath *path, bool quick, GError **error);

Ref<LorvanVfsInfo> lorvan_vfs_info_copy(const LorvanVfsInfo *info);

// Whether nothing has changed from one record to the other. A quick one matches any of the same path.
bool lorvan_vfs_info_matches(const LorvanVfsInfo *a, const LorvanVfsInfo *b);

// What an ordinary user may still write on the file's file system.
bool lorvan_vfs_info_get_free_space(const LorvanVfsInfo *info, LorvanVfsFileSize *free_space);

std::optional<std::string> lorvan_vfs_info_get_metadata(const LorvanVfsInfo *info, LorvanVfsInfoMetadata kind,
                                                        GError **error);
std::optional<std::string> lorvan_vfs_info_get_link_target(const LorvanVfsInfo *info, GError **error);

// The icon of a desktop entry; setting it rewrites the file.
const char *lorvan_vfs_info_get_custom_icon(const LorvanVfsInfo *info);
bool lorvan_vfs_info_set_custom_icon(LorvanVfsInfo *info, const char *custom_icon, GError **error);

// Never replaces another file. A desktop entry gets a new Name, and keeps its file name.
bool lorvan_vfs_info_rename(LorvanVfsInfo *info, const char *name, GError **error);

// Runs a program or a desktop entry on the paths. The three arguments in the middle may be null. It refuses
// an untrusted launcher (below), which only lorvan_vfs_info_execute_approved() runs.
bool lorvan_vfs_info_execute(const LorvanVfsInfo *info, GdkScreen *screen, GList *path_list,
                             const char *working_directory, GError **error);

// An untrusted launcher is a desktop entry of type Application that the user may not execute and that lies
// outside the folders applications are installed in: as a rule it came in a download or an archive, so its
// command runs only once the user has seen it and agreed. This gives that command, and nothing for any other
// file (also for a launcher without a command, which runs nothing).
std::optional<std::string> lorvan_vfs_info_get_untrusted_command(const LorvanVfsInfo *info);

// The same command, with the file that it was read from, which is the one that the user is shown.
struct LorvanVfsUntrustedLauncher {
  std::string command;
  LorvanVfsFileDevice device;
  guint64 inode;
};
std::optional<LorvanVfsUntrustedLauncher> lorvan_vfs_info_get_untrusted_launcher(const LorvanVfsInfo *info);

// The local file, by URI or name, that a desktop entry of type Link leads to, for the caller to open as the
// user opens that file; nothing for any other file, and for a link to a URI of another scheme, which
// lorvan_vfs_info_execute() hands to the scheme's program.
std::optional<std::string> lorvan_vfs_info_get_linked_file(const LorvanVfsInfo *info);

// The same as lorvan_vfs_info_execute(), for a launcher that the user has agreed to run with `command`, the
// one that lorvan_vfs_info_get_untrusted_command() gave. A launcher that no longer has that command is
// refused, as the user agreed to another.
bool lorvan_vfs_info_execute_approved(const LorvanVfsInfo *info, GdkScreen *screen, GList *path_list,
                                      const char *working_directory, const char *command, GError **error);

// Whether `error` is the one of a launcher that was not run since the reading of it that was to run showed
// the name of a document: it was put in place of the file that was listed meanwhile. The caller treats it as
// the views treat any launcher that poses, as a file of no known type.
bool lorvan_vfs_info_error_is_posing(const GError *error);

// Gives the launcher the execute bits of those who may read it, once the user has agreed to what `shown`
// says. Another file in its place, or the same one with another command, is left as it is.
bool lorvan_vfs_info_mark_executable(const LorvanVfsInfo *info, const LorvanVfsUntrustedLauncher &shown,
                                     GError **error);

// For the back ends, on a record that is not shared yet. A new record has a path, the display name and the
// hidden flag that go with it, and nothing else: it must be given a MIME info.
Ref<LorvanVfsInfo> _lorvan_vfs_info_new(LorvanVfsPath *path);
void _lorvan_vfs_info_set_path(LorvanVfsInfo *info, LorvanVfsPath *path);  // keeps the display name
void _lorvan_vfs_info_set_display_name(LorvanVfsInfo *info, const char *display_name);
void _lorvan_vfs_info_set_icon(LorvanVfsInfo *info, const char *custom_icon);
void _lorvan_vfs_info_set_mime_info(LorvanVfsInfo *info, LorvanVfsMimeInfo *mime_info);
bool _lorvan_vfs_name_is_hidden(std::string_view name);

// Fails with the error that refuses to run an untrusted launcher.
bool _lorvan_vfs_refuse_untrusted_launcher(LorvanVfsPath *path, GError **error);

// A desktop entry is read whole, also when its folder is merely shown: a longer file is no launcher, and is
// not run as one.
constexpr LorvanVfsFileSize kLargestDesktopEntry = 256 << 10;

// The desktop entry in a file, read without blocking on a FIFO that has taken its place, with its group set;
// null for what cannot be read, is no regular file, or is longer than a desktop entry.
Owned<VuskRc> _lorvan_vfs_read_desktop_entry(const std::string &filename);

// Whether the file is a desktop entry that stands for something else, which a ".directory" does not.
bool _lorvan_vfs_info_is_desktop_entry(const LorvanVfsInfo *info);
