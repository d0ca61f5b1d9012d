// The steps that jobs are made of. Each goes to the local or the trash back end, tells the file monitor what
// it changed, and names its files in its errors. They block, so they belong in a worker.
#pragma once

#include <sys/types.h>

#include "vfs/jobs/lorvan-vfs-local-transfer.h"
#include "vfs/lorvan-vfs-types.h"

enum LorvanVfsOpsFlags : unsigned {
  LORVAN_VFS_OPS_NONE = 0,
  LORVAN_VFS_OPS_IGNORE_EEXIST = 1 << 0,
  LORVAN_VFS_OPS_IGNORE_ENOENT = 1 << 1,
};

enum LorvanVfsScanFlags : unsigned {
  LORVAN_VFS_SCAN_NONE = 0,
  LORVAN_VFS_SCAN_RECURSIVE = 1 << 0,
  LORVAN_VFS_SCAN_FOLLOW_LINKS = 1 << 1,
};

// These give the path that was made, which for a duplicate or a new item of the trash is not the target.
// None of them replaces a file. A folder is copied without its contents; a move is a rename.
Ref<LorvanVfsPath> _lorvan_vfs_ops_copy(LorvanVfsPath *source, LorvanVfsPath *target,
                                        const LorvanVfsCopyProgressFunc &progress, GError **error);
Ref<LorvanVfsPath> _lorvan_vfs_ops_link(LorvanVfsPath *source, LorvanVfsPath *target, GError **error);
Ref<LorvanVfsPath> _lorvan_vfs_ops_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error);

// Has `make` build the new file under a temporary name beside the target, and only then puts it in the
// target's place. After a failure the old file is as it was. `source`, which may be null, is what the new
// file is made from.
bool _lorvan_vfs_ops_replace(LorvanVfsPath *source, LorvanVfsPath *target,
                             const std::function<bool(LorvanVfsPath *stand_in, GError **error)> &make,
                             GError **error);

bool _lorvan_vfs_ops_mkdir(LorvanVfsPath *path, mode_t mode, LorvanVfsOpsFlags flags, GError **error);

// One file, link or empty folder.
bool _lorvan_vfs_ops_remove(LorvanVfsPath *path, LorvanVfsOpsFlags flags, GError **error);

// What really is in a folder, each subfolder after its contents. Subfolders that cannot be entered count as
// empty. `cancelled` may be null.
std::optional<LorvanVfsPathList> _lorvan_vfs_ops_scan(LorvanVfsPath *path, const std::atomic<bool> *cancelled,
                                                      LorvanVfsScanFlags flags, GError **error);

// Puts the folder that could not be listed before the reason, since the reason alone names nothing.
void _lorvan_vfs_ops_explain_listing(LorvanVfsPath *folder, GError **error);

// Of a link itself. Either result may be left out.
bool _lorvan_vfs_ops_get_size_and_type(LorvanVfsPath *path, LorvanVfsFileSize *size, LorvanVfsFileType *type,
                                       GError **error);

// Whether the target is the source under another name.
bool _lorvan_vfs_ops_same_entry(LorvanVfsPath *source, LorvanVfsPath *target);

// Whether `path`, which need not exist, leads to the folder or below it.
bool _lorvan_vfs_ops_holds(LorvanVfsPath *folder, LorvanVfsPath *path);

// Fails for a folder that would end up inside itself.
bool _lorvan_vfs_ops_check_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error);

// The name of the real file, also for a path in the trash.
std::optional<std::string> _lorvan_vfs_ops_locate(LorvanVfsPath *path, GError **error);

// The whole path for a message: a URI in the trash, a local name elsewhere.
std::string _lorvan_vfs_ops_display_path(LorvanVfsPath *path);

inline bool is_file_error(const Owned<GError> &error, GFileError code) {
  return g_error_matches(error.get(), G_FILE_ERROR, code);
}

// Hands an error on to the caller. Always false.
inline bool pass_on(Owned<GError> &failure, GError **error) {
  g_propagate_error(error, failure.release());
  return false;
}
