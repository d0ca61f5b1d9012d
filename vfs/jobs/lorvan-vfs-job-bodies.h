// The work of the simple jobs. Each is a LorvanVfsSimpleJobFunc, with its parameters in the comment.
#pragma once

#include "vfs/jobs/lorvan-vfs-simple-job.h"

using LorvanVfsJobBody = std::remove_pointer_t<LorvanVfsSimpleJobFunc>;

LorvanVfsJobBody _lorvan_vfs_job_listdir;           // path
LorvanVfsJobBody _lorvan_vfs_job_create_files;      // paths
LorvanVfsJobBody _lorvan_vfs_job_make_directories;  // paths
LorvanVfsJobBody _lorvan_vfs_job_link;              // sources, targets
LorvanVfsJobBody _lorvan_vfs_job_unlink;            // paths
LorvanVfsJobBody _lorvan_vfs_job_change_mode;   // paths, dir_mask, dir_mode, file_mask, file_mode, recursive
LorvanVfsJobBody _lorvan_vfs_job_change_owner;  // paths, uid or -1, gid or -1, recursive
