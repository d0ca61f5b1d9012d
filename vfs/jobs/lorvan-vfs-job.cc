/*
 * Runs jobs in pool threads and carries their signals to the main loop. A launch pushes the job to
 * the pool and attaches a source that holds a reference to it. The worker reports in two ways:
 * notifications are queued and may be overtaken by newer ones, while an emission blocks the worker
 * until its handlers have returned. The source delivers both, emits "finished" once the worker is
 * done, and then goes away with its reference. One mutex guards the queue, the pending emission
 * and the running flag of all jobs.
 */
#include <gobject/gvaluecollector.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ranges>

#include "vfs/jobs/lorvan-vfs-job-private.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/lorvan-vfs.h"

constexpr int kMaxThreads = 8;
// Queuing a notification does not wake the main loop, so this bounds how long one can lie unseen
// while nothing else happens.
constexpr int kPollMilliseconds = 200;
constexpr size_t kPathsPerPercent = 8;

// A busy worker always has news. Without a pause its source would keep the main loop from painting, and
// from seeing a click on Cancel.
constexpr gint64 kNotificationPause = 40 * G_TIME_SPAN_MILLISECOND;

// The GSource must stay the first member, because GLib allocates the whole struct and hands back a
// pointer to that member, which job_source casts. GLib also zeroes the memory, so the first
// notifications go out without a pause.
struct LorvanVfsJobSource {
  GSource source;
  LorvanVfsJob *job;
  gint64 next_notification_time;
};

struct LorvanVfsInteractiveJobPrivate {};

LorvanVfsJobSignals _lorvan_vfs_job_signals;

static std::mutex job_mutex;
// Shared by the waiting workers of all jobs, so each wake-up goes to all of them and each checks
// the flag of its own emission.
static std::condition_variable emission_done;
static GThreadPool *job_pool;
static std::atomic<int> live_sources;

ZOV_DEFINE_FLAGS(LorvanVfsJobResponse, lorvan_vfs_job_response, ZOV_VALUE(LORVAN_VFS_JOB_RESPONSE_YES, "yes"),
                 ZOV_VALUE(LORVAN_VFS_JOB_RESPONSE_YES_ALL, "yes-all"),
                 ZOV_VALUE(LORVAN_VFS_JOB_RESPONSE_NO, "no"),
                 ZOV_VALUE(LORVAN_VFS_JOB_RESPONSE_CANCEL, "cancel"),
                 ZOV_VALUE(LORVAN_VFS_JOB_RESPONSE_NO_ALL, "no-all"),
                 ZOV_VALUE(LORVAN_VFS_JOB_RESPONSE_RETRY, "retry"))

ZOV_DEFINE_TYPE(LorvanVfsJob, lorvan_vfs_job, G_TYPE_OBJECT)
ZOV_DEFINE_TYPE(LorvanVfsInteractiveJob, lorvan_vfs_interactive_job, lorvan_vfs_job_get_type())

static LorvanVfsJobResponse ask_nobody(LorvanVfsJob *) {
  return LORVAN_VFS_JOB_RESPONSE_CANCEL;
}

static void lorvan_vfs_job_class_init(LorvanVfsJobClass *klass) {
  // With G_SIGNAL_RUN_LAST and the first-wins accumulator, a class handler is reached only when no
  // handler is connected. A question that nobody can answer thus cancels the job instead of
  // overwriting or skipping something.
  klass->ask = slot<ask_nobody>;
  klass->ask_replace = _lorvan_vfs_job_real_ask_replace;

  GType response = lorvan_vfs_job_response_get_type();
  GType info = lorvan_vfs_info_get_type();
  constexpr GSignalFlags kFlags = G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS;
  auto question = [&](size_t slot) {
    return SignalOptions{kFlags, slot, response, g_signal_accumulator_first_wins};
  };
  _lorvan_vfs_job_signals = {
      .ask =
          define_signal(klass, "ask", {G_TYPE_STRING, response}, question(offsetof(LorvanVfsJobClass, ask))),
      .ask_replace = define_signal(klass, "ask-replace", {info, info},
                                   question(offsetof(LorvanVfsJobClass, ask_replace))),
      .error = define_signal(klass, "error", {G_TYPE_POINTER}, {kFlags}),
      .finished = define_signal(klass, "finished", {}, {kFlags}),
      .info_message = define_signal(klass, "info-message", {G_TYPE_STRING}, {kFlags}),
      .infos_ready = define_signal(klass, "infos-ready", {G_TYPE_POINTER},
                                   {kFlags, 0, G_TYPE_BOOLEAN, g_signal_accumulator_true_handled}),
      .new_files = define_signal(klass, "new-files", {G_TYPE_POINTER}, {kFlags}),
      .percent = define_signal(klass, "percent", {G_TYPE_DOUBLE}, {kFlags}),
  };
}

static void lorvan_vfs_job_init(LorvanVfsJob *) {}
static void lorvan_vfs_interactive_job_class_init(LorvanVfsInteractiveJobClass *) {}
static void lorvan_vfs_interactive_job_init(LorvanVfsInteractiveJob *) {}

// The main loop's side

static LorvanVfsJobSource &job_source(GSource *source) {
  return *reinterpret_cast<LorvanVfsJobSource *>(source);
}

static gboolean source_is_ready(GSource *source) {
  auto &job = priv(job_source(source).job);
  std::lock_guard lock(job_mutex);
  // The end of the work and a pending emission skip the pause, since a worker is blocked on the
  // latter. Only notifications are held back: after a dispatch at 100 ms they wait until 140 ms,
  // while a question at 105 ms is ready at once.
  if (!job.running || job.pending_emission)
    return true;
  return !job.notifications.empty() && g_source_get_time(source) >= job_source(source).next_notification_time;
}

static gboolean source_prepare(GSource *source, int *timeout) {
  bool ready = source_is_ready(source);
  *timeout = ready ? 0 : kPollMilliseconds;
  return ready;
}

static void deliver(LorvanVfsJob *self, LorvanVfsJobNotification &notification) {
  // The first value was left empty for the instance, which g_signal_emitv expects ahead of the
  // parameters.
  notification.values[0] = Value(G_OBJECT_TYPE(self));
  value_set(notification.values[0].get(), self);
  static_assert(sizeof(Value) == sizeof(GValue));
  g_signal_emitv(notification.values[0].get(), notification.signal_id, notification.detail, nullptr);
}

static void deliver(LorvanVfsJob *self, LorvanVfsJobEmission &emission) {
  g_signal_emit_valist(self, emission.signal_id, emission.detail, emission.arguments);
  // Handlers have run without the lock, so they may call back into the job. The flag changes under
  // it, or the worker could test the flag and then miss the wake-up. After the unlock the
  // emission, a local variable of the worker, may be gone.
  std::lock_guard lock(job_mutex);
  emission.pending = false;
  emission_done.notify_all();
}

static gboolean source_dispatch(GSource *source, GSourceFunc, gpointer) {
  LorvanVfsJob *self = job_source(source).job;
  std::unique_lock lock(job_mutex);
  // Everything is taken in one locked step, and the handlers run unlocked. If the worker ends
  // after this snapshot, `running` is still true here and "finished" is left to the next dispatch.
  // Notifications go out before the emission, so a question finds the progress display up to date.
  auto notifications = std::exchange(priv(self).notifications, {});
  LorvanVfsJobEmission *emission = std::exchange(priv(self).pending_emission, nullptr);
  bool running = priv(self).running;
  lock.unlock();

  job_source(source).next_notification_time = g_source_get_time(source) + kNotificationPause;
  for (auto &notification : notifications | std::views::reverse)
    deliver(self, notification);
  if (emission)
    deliver(self, *emission);
  if (!running)
    g_signal_emit(self, _lorvan_vfs_job_signals.finished, 0);
  return running;
}

static void source_finalize(GSource *source) {
  --live_sources;
  // Takes back the reference that lorvan_vfs_job_launch released into the source, and drops it.
  adopt(job_source(source).job);
}

static GSourceFuncs source_functions = {source_prepare, source_is_ready, source_dispatch, source_finalize};

LorvanVfsJob *lorvan_vfs_job_launch(LorvanVfsJob *job) {
  g_return_val_if_fail(LORVAN_VFS_IS_JOB(job), nullptr);
  g_return_val_if_fail(!priv(job).running, nullptr);
  g_return_val_if_fail(job_pool != NULL, nullptr);

  auto source = adopt(g_source_new(&source_functions, sizeof(LorvanVfsJobSource)));
  job_source(source).job = retain(job).release();
  g_source_set_priority(source, G_PRIORITY_HIGH);
  ++live_sources;
  {
    std::lock_guard lock(job_mutex);
    // The flag and the source's reference must be in place before the push, as the worker may
    // start, and even finish, before the source is attached. The source then finds the flag
    // cleared at its first check and still emits "finished".
    priv(job).running = true;
  }
  g_thread_pool_push(job_pool, job, nullptr);
  g_source_attach(source, nullptr);
  return job;
}

void lorvan_vfs_job_cancel(LorvanVfsJob *job) {
  g_return_if_fail(LORVAN_VFS_IS_JOB(job));
  // This does not interrupt an emission: a worker that waits for an answer goes on waiting until
  // the handlers return.
  priv(job).cancelled = true;
}

bool lorvan_vfs_job_cancelled(const LorvanVfsJob *job) {
  return priv(job).cancelled;
}

// The worker's side

static void work(gpointer data, gpointer) {
  auto *self = static_cast<LorvanVfsJob *>(data);

  // The pool's own lock orders this after the launch, but in a way that ThreadSanitizer cannot see.
  std::unique_lock{job_mutex}.unlock();

  LORVAN_VFS_JOB_GET_CLASS(self)->execute(self);
  {
    std::lock_guard lock(job_mutex);
    // Progress that has not been delivered yet is dropped, so that only "finished" follows.
    priv(self).notifications.clear();
    priv(self).running = false;  // the last touch: from here on the main loop may free the job
  }
  // Touches no job data. Without it "finished" could be late by a whole poll interval.
  g_main_context_wakeup(nullptr);
}

void _lorvan_vfs_job_emit_valist(LorvanVfsJob *job, guint signal_id, GQuark detail, va_list arguments) {
  LorvanVfsJobEmission emission = {.signal_id = signal_id, .detail = detail, .pending = true};
  va_copy(emission.arguments, arguments);
  std::unique_lock lock(job_mutex);
  // The emission can live on this stack because the function does not return before it is
  // delivered. A single pointer is enough, as a job has one worker and that worker waits here. A
  // call from the main loop's own thread would wait forever.
  priv(job).pending_emission = &emission;
  g_main_context_wakeup(nullptr);
  emission_done.wait(lock, [&] { return !emission.pending; });
  va_end(emission.arguments);
}

void _lorvan_vfs_job_emit(LorvanVfsJob *job, guint signal_id, GQuark detail, ...) {
  va_list arguments;
  va_start(arguments, detail);
  _lorvan_vfs_job_emit_valist(job, signal_id, detail, arguments);
  va_end(arguments);
}

Value _lorvan_vfs_job_collect_value(GType type, va_list *arguments) {
  Value value;
  char *failure = nullptr;
  // The flags of 0 let the value copy a string instead of borrowing it.
  // _lorvan_vfs_job_process_path relies on that: its display name is a temporary, gone before the
  // main loop sees the notification.
  G_VALUE_COLLECT_INIT(value.get(), type, *arguments, 0, &failure);
  if (failure)
    g_error("%s: %s", G_STRLOC, failure);
  return value;
}

void _lorvan_vfs_job_notify_valist(LorvanVfsJob *job, guint signal_id, GQuark detail, va_list arguments) {
  GSignalQuery query;
  g_signal_query(signal_id, &query);
  std::vector<Value> values(query.n_params + 1);
  va_list remaining;
  va_copy(remaining, arguments);
  // The static-scope bit is a flag mixed into the parameter's type and must be masked out to get a
  // usable GType.
  for (guint n = 0; n < query.n_params; ++n)
    values[n + 1] =
        _lorvan_vfs_job_collect_value(query.param_types[n] & ~G_SIGNAL_TYPE_STATIC_SCOPE, &remaining);
  va_end(remaining);

  std::lock_guard lock(job_mutex);
  auto &queue = priv(job).notifications;
  auto earlier = std::ranges::find_if(
      queue, [&](auto &queued) { return queued.signal_id == signal_id && queued.detail == detail; });
  // At most one notification for each signal and detail is queued. If 10 percent and then 11
  // percent are reported between two dispatches, only 11 is delivered, so a fast worker cannot
  // pile up work for the main loop.
  if (earlier != queue.end())
    earlier->values = std::move(values);
  else
    queue.push_back({signal_id, detail, std::move(values)});
}

void _lorvan_vfs_job_notify(LorvanVfsJob *job, guint signal_id, GQuark detail, ...) {
  va_list arguments;
  va_start(arguments, detail);
  _lorvan_vfs_job_notify_valist(job, signal_id, detail, arguments);
  va_end(arguments);
}

void _lorvan_vfs_job_error(LorvanVfsJob *job, const GError *error) {
  // After a cancellation, an interrupted call is only the cancellation coming back, and not news.
  // Other errors are still reported.
  if (!priv(job).cancelled || !g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_INTR))
    _lorvan_vfs_job_emit(job, _lorvan_vfs_job_signals.error, 0, error);
}

void _lorvan_vfs_job_info_message(LorvanVfsJob *job, const char *message) {
  _lorvan_vfs_job_notify(job, _lorvan_vfs_job_signals.info_message, 0, message);
}

void _lorvan_vfs_job_percent(LorvanVfsJob *job, double percent) {
  _lorvan_vfs_job_notify(job, _lorvan_vfs_job_signals.percent, 0, std::clamp(percent, 0.0, 100.0));
}

bool _lorvan_vfs_job_infos_ready(LorvanVfsJob *job, GList *info_list) {
  gboolean taken = false;
  _lorvan_vfs_job_emit(job, _lorvan_vfs_job_signals.infos_ready, 0, info_list, &taken);
  return taken;
}

void _lorvan_vfs_job_new_files(LorvanVfsJob *job, GList *path_list) {
  if (!path_list)
    return;
  // A view can select only the files that it has heard of.
  lorvan_vfs_monitor_wait(_lorvan_vfs_monitor);
  _lorvan_vfs_job_emit(job, _lorvan_vfs_job_signals.new_files, 0, path_list);
}

void _lorvan_vfs_job_total_paths(LorvanVfsJob *job, const GList *path_list) {
  // The list is borrowed and serves as a cursor, so it must stay alive and unchanged while its
  // paths are processed.
  priv(job).total_paths = {path_list, 0, g_list_length(const_cast<GList *>(path_list))};
}

void _lorvan_vfs_job_process_path(LorvanVfsJob *job, const GList *node) {
  auto *path = static_cast<LorvanVfsPath *>(node->data);
  _lorvan_vfs_job_info_message(job, lorvan_vfs_path_dup_display_name(path).c_str());

  auto &total = priv(job).total_paths;
  // The cursor only moves forward and compares nodes, not paths, so nodes must come from the
  // announced list and in its order; skipping some is fine. A foreign node runs the cursor off the
  // end, and no percentage follows. With 200 paths, the node at index 48 reports 24 percent and
  // the one at index 50 nothing, as 50 is no multiple of 8.
  for (; total.current && total.current != node; total.current = total.current->next)
    ++total.index;
  if (total.current && total.index % kPathsPerPercent == 0)
    _lorvan_vfs_job_percent(job, total.index * 100.0 / total.count);
}

void _lorvan_vfs_job_init() {
  job_pool = g_thread_pool_new(work, nullptr, kMaxThreads, FALSE, nullptr);
}

void _lorvan_vfs_job_shutdown() {
  // Workers may be blocked in emissions, so the loop has to keep running before the pool can be
  // waited for. Freeing the pool then waits for threads that are still leaving `work`.
  while (live_sources > 0)
    g_main_context_iteration(nullptr, TRUE);
  g_thread_pool_free(std::exchange(job_pool, nullptr), FALSE, TRUE);
}
