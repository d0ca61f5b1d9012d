// A job whose work is one function.
#pragma once

#include "vfs/jobs/lorvan-vfs-job.h"

ZOV_DECLARE_TYPE(LorvanVfsSimpleJob, lorvan_vfs_simple_job, LORVAN_VFS, SIMPLE_JOB, LorvanVfsInteractiveJob)

// A failure becomes the job's "error".
using LorvanVfsSimpleJobFunc = bool (*)(LorvanVfsJob *job, const std::vector<Value> &param_values,
                                        GError **error);

// Each parameter follows as a GType and a value, of which the job keeps a copy.
Ref<LorvanVfsJob> lorvan_vfs_simple_job_launch(LorvanVfsSimpleJobFunc func, guint n_param_values, ...);
