// The file operations. Each returns its job already launched, or null with the error set. The lists hold
// LorvanVfsPaths; a target is the whole new path, one for each source.
#pragma once

#include <sys/types.h>

#include "vfs/jobs/lorvan-vfs-deep-count-job.h"
#include "vfs/jobs/lorvan-vfs-job.h"
#include "vfs/lorvan-vfs-info.h"
#include "vfs/lorvan-vfs-path.h"

// Emits "infos-ready", unless the folder is empty.
Ref<LorvanVfsJob> lorvan_vfs_listdir(LorvanVfsPath *path);

// Empty files and folders; not in the trash.
Ref<LorvanVfsJob> lorvan_vfs_create_files(GList *path_list, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_create_file(LorvanVfsPath *path, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_make_directories(GList *path_list, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_make_directory(LorvanVfsPath *path, GError **error);

// A file copied or linked onto itself gets a new name, such as "copy of NAME".
Ref<LorvanVfsJob> lorvan_vfs_copy_files(GList *source_path_list, GList *target_path_list, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_copy_file(LorvanVfsPath *source_path, LorvanVfsPath *target_path,
                                       GError **error);
Ref<LorvanVfsJob> lorvan_vfs_link_files(GList *source_path_list, GList *target_path_list, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_link_file(LorvanVfsPath *source_path, LorvanVfsPath *target_path,
                                       GError **error);

// A target directly below the trash root trashes the source; a source in the trash is restored.
Ref<LorvanVfsJob> lorvan_vfs_move_files(GList *source_path_list, GList *target_path_list, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_move_file(LorvanVfsPath *source_path, LorvanVfsPath *target_path,
                                       GError **error);

// Deletes for good, folders with all their contents. Given the trash root, it empties the trash.
Ref<LorvanVfsJob> lorvan_vfs_unlink_files(GList *path_list, GError **error = nullptr);
Ref<LorvanVfsJob> lorvan_vfs_unlink_file(LorvanVfsPath *path, GError **error);

// Not in the trash. The new mode is the old one without the mask's bits, with the mode's bits. Links
// below `path` are not followed.
Ref<LorvanVfsJob> lorvan_vfs_change_mode(LorvanVfsPath *path, LorvanVfsFileMode dir_mask,
                                         LorvanVfsFileMode dir_mode, LorvanVfsFileMode file_mask,
                                         LorvanVfsFileMode file_mode, bool recursive, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_change_group(LorvanVfsPath *path, gid_t gid, bool recursive, GError **error);
Ref<LorvanVfsJob> lorvan_vfs_change_owner(LorvanVfsPath *path, uid_t uid, bool recursive, GError **error);

Ref<LorvanVfsJob> lorvan_vfs_deep_count(LorvanVfsPath *path, LorvanVfsDeepCountFlags flags, GError **error);
