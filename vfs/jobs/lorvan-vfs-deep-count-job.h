// Adds up what lies below a path. It reports now and then while it walks, and once at the end:
//
//   "status-ready"  (guint64 total_size, guint files, guint directories, guint unreadable_directories)
#pragma once

#include "vfs/jobs/lorvan-vfs-job.h"

struct LorvanVfsPath;

enum LorvanVfsDeepCountFlags : unsigned {
  LORVAN_VFS_DEEP_COUNT_FLAGS_NONE = 0,
  LORVAN_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS = 1 << 0,
};

GType lorvan_vfs_deep_count_flags_get_type();

ZOV_DECLARE_DERIVABLE_TYPE(LorvanVfsDeepCountJob, lorvan_vfs_deep_count_job, LORVAN_VFS, DEEP_COUNT_JOB,
                           LorvanVfsJob)

struct LorvanVfsDeepCountJobClass {
  LorvanVfsJobClass parent_class;

  void (*status_ready)(LorvanVfsJob *job, guint64 total_size, guint file_count, guint directory_count,
                       guint unreadable_directory_count);
};

// Not yet launched.
Ref<LorvanVfsJob> lorvan_vfs_deep_count_job_new(LorvanVfsPath *path, LorvanVfsDeepCountFlags flags);
