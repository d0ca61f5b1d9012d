// Copies or moves files and whole folders, also into and out of the trash. Whatever fails and whenever it is
// cancelled, each file is whole in at least one place: a source goes after its copy is closed, and a file
// that is replaced goes after its replacement is complete.
#pragma once

#include "vfs/jobs/lorvan-vfs-job.h"

ZOV_DECLARE_TYPE(LorvanVfsTransferJob, lorvan_vfs_transfer_job, LORVAN_VFS, TRANSFER_JOB,
                 LorvanVfsInteractiveJob)

// Not yet launched. There is one target for each source, and none of them is a root.
Ref<LorvanVfsJob> lorvan_vfs_transfer_job_new(GList *source_path_list, GList *target_path_list, bool move,
                                              GError **error);
