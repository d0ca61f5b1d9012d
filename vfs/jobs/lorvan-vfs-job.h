// A file operation that works in a pool thread and reports through signals in the main loop.
//
//   "ask"           (const char *message, LorvanVfsJobResponse choices) -> LorvanVfsJobResponse
//   "ask-replace"   (LorvanVfsInfo *source, LorvanVfsInfo *target) -> LorvanVfsJobResponse
//   "error"         (GError *error)
//   "finished"      (), once and last, also after an error or a cancellation
//   "info-message"  (const char *message)
//   "infos-ready"   (GList *infos) -> true when the handler took the list
//   "new-files"     (GList *paths), after the file monitor has announced them
//   "percent"       (double percent)
#pragma once

#include "util/kit.h"

struct LorvanVfsInfo;

// A question offers a set of these and is answered with one.
enum LorvanVfsJobResponse : unsigned {
  LORVAN_VFS_JOB_RESPONSE_YES = 1 << 0,
  LORVAN_VFS_JOB_RESPONSE_YES_ALL = 1 << 1,
  LORVAN_VFS_JOB_RESPONSE_NO = 1 << 2,
  LORVAN_VFS_JOB_RESPONSE_CANCEL = 1 << 3,
  LORVAN_VFS_JOB_RESPONSE_NO_ALL = 1 << 4,
  LORVAN_VFS_JOB_RESPONSE_RETRY = 1 << 5,
};

ZOV_FLAG_OPERATORS(LorvanVfsJobResponse)

GType lorvan_vfs_job_response_get_type();

ZOV_DECLARE_DERIVABLE_TYPE(LorvanVfsJob, lorvan_vfs_job, LORVAN_VFS, JOB, GObject)

struct LorvanVfsJobClass {
  GObjectClass parent_class;

  // Does the work, in a pool thread.
  void (*execute)(LorvanVfsJob *job);

  LorvanVfsJobResponse (*ask)(LorvanVfsJob *job, const char *message, LorvanVfsJobResponse choices);
  LorvanVfsJobResponse (*ask_replace)(LorvanVfsJob *job, LorvanVfsInfo *source, LorvanVfsInfo *target);
};

// The common parent of the jobs that ask questions.
ZOV_DECLARE_TYPE(LorvanVfsInteractiveJob, lorvan_vfs_interactive_job, LORVAN_VFS, INTERACTIVE_JOB,
                 LorvanVfsJob)

// Gives the job back, or null when it runs already. No signal is emitted before the main loop runs again.
LorvanVfsJob *lorvan_vfs_job_launch(LorvanVfsJob *job);

// From any thread. The worker stops at its next check, and "finished" follows.
void lorvan_vfs_job_cancel(LorvanVfsJob *job);
bool lorvan_vfs_job_cancelled(const LorvanVfsJob *job);

// For the layer's own start and end. The end runs the main loop until every job has finished.
void _lorvan_vfs_job_init();
void _lorvan_vfs_job_shutdown();
