// A job as its worker sees it. Only the worker calls these.
#pragma once

#include <atomic>

#include "vfs/jobs/lorvan-vfs-job.h"
#include "vfs/lorvan-vfs-path.h"

// A signal that the worker does not wait for. The first value is kept free for the job.
struct LorvanVfsJobNotification {
  guint signal_id;
  GQuark detail;
  std::vector<Value> values;
};

// A signal that the worker waits for; it lives on the worker's stack.
struct LorvanVfsJobEmission {
  guint signal_id;
  GQuark detail;
  va_list arguments;
  bool pending;
};

struct LorvanVfsJobPrivate {
  std::atomic<bool> cancelled = false;
  std::atomic<bool> running = false;

  // Under the lock that all jobs share.
  std::vector<LorvanVfsJobNotification> notifications;
  LorvanVfsJobEmission *pending_emission = nullptr;

  // The worker's own.
  struct {
    bool overwrite_all = false;
    bool overwrite_none = false;
    bool skip_all = false;
  } answers;
  struct {
    const GList *current = nullptr;
    size_t index = 0;
    size_t count = 0;
  } total_paths;
};

struct LorvanVfsJobSignals {
  guint ask, ask_replace, error, finished, info_message, infos_ready, new_files, percent;
};

extern LorvanVfsJobSignals _lorvan_vfs_job_signals;

// Returns when the main loop has run the handlers.
void _lorvan_vfs_job_emit(LorvanVfsJob *job, guint signal_id, GQuark detail, ...);
void _lorvan_vfs_job_emit_valist(LorvanVfsJob *job, guint signal_id, GQuark detail, va_list arguments);

// Returns at once. Of each signal only the latest values are delivered, and none after the job's end.
void _lorvan_vfs_job_notify(LorvanVfsJob *job, guint signal_id, GQuark detail, ...);
void _lorvan_vfs_job_notify_valist(LorvanVfsJob *job, guint signal_id, GQuark detail, va_list arguments);

// The interruption of a cancelled job is no error, and is not reported.
void _lorvan_vfs_job_error(LorvanVfsJob *job, const GError *error);

void _lorvan_vfs_job_info_message(LorvanVfsJob *job, const char *message);
void _lorvan_vfs_job_percent(LorvanVfsJob *job, double percent);

// True when a handler took the list.
bool _lorvan_vfs_job_infos_ready(LorvanVfsJob *job, GList *info_list);
void _lorvan_vfs_job_new_files(LorvanVfsJob *job, GList *path_list);

// Progress through a borrowed list of paths, whose nodes are then announced in their order.
void _lorvan_vfs_job_total_paths(LorvanVfsJob *job, const GList *path_list);
void _lorvan_vfs_job_process_path(LorvanVfsJob *job, const GList *node);

// The answer CANCEL cancels the job, and a cancelled job gets it without a question. An answer "to all" is
// remembered, and given as plain YES or NO.
LorvanVfsJobResponse _lorvan_vfs_job_ask_valist(LorvanVfsJob *job, const char *format, va_list arguments,
                                                const char *question, LorvanVfsJobResponse choices)
    G_GNUC_PRINTF(2, 0);
LorvanVfsJobResponse _lorvan_vfs_job_ask_overwrite(LorvanVfsJob *job, const char *format, ...)
    G_GNUC_PRINTF(2, 3);
LorvanVfsJobResponse _lorvan_vfs_job_ask_skip(LorvanVfsJob *job, const char *format, ...) G_GNUC_PRINTF(2, 3);

// RETRY when the target has vanished.
LorvanVfsJobResponse _lorvan_vfs_job_ask_replace(LorvanVfsJob *job, LorvanVfsPath *source_path,
                                                 LorvanVfsPath *target_path);

// Repeats `attempt` for as long as it fails and the user asks for that. False when it was given up.
bool _lorvan_vfs_job_try_or_skip(LorvanVfsJob *job, const std::function<bool(GError **)> &attempt);

// The class handler of "ask-replace", which puts the question through "ask". It runs in the main loop.
LorvanVfsJobResponse _lorvan_vfs_job_real_ask_replace(LorvanVfsJob *job, LorvanVfsInfo *source,
                                                      LorvanVfsInfo *target);

// The next of the variable arguments as a value of that type. For any thread.
Value _lorvan_vfs_job_collect_value(GType type, va_list *arguments);
