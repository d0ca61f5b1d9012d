// What a running job asks and reports. A dialog that is closed or destroyed answers "cancel".
#pragma once

#include "util/kit.h"
#include "vfs/jobs/lorvan-vfs-job.h"

struct LorvanVfsInfo;

LorvanVfsJobResponse lorvan_dialogs_show_job_ask(gpointer parent, const char *message,
                                                 LorvanVfsJobResponse choices);
// Without a source, the file that would replace the target is not made yet: a program offers to save it.
LorvanVfsJobResponse lorvan_dialogs_show_job_ask_replace(gpointer parent, LorvanVfsInfo *source,
                                                         LorvanVfsInfo *target);
void lorvan_dialogs_show_job_error(gpointer parent, const GError *error);
