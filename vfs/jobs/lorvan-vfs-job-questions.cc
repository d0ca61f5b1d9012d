/*
 * Puts a worker's questions to the user and remembers the answers that settle later ones. The
 * overwrite, replace and skip questions first look for an answer already at hand, from a
 * cancellation or an earlier "all". Failing that, they emit a signal, which blocks the worker
 * until the main loop has a reply. Overwriting and replacing share one memory; skipping has its
 * own. A reply of Cancel also cancels the job, so these questions then answer themselves.
 */
#include "vfs/jobs/lorvan-vfs-job-private.h"
#include "vfs/jobs/lorvan-vfs-ops.h"
#include "vfs/lorvan-vfs-info.h"

constexpr LorvanVfsJobResponse kOverwriteChoices =
    LORVAN_VFS_JOB_RESPONSE_YES | LORVAN_VFS_JOB_RESPONSE_YES_ALL | LORVAN_VFS_JOB_RESPONSE_NO |
    LORVAN_VFS_JOB_RESPONSE_NO_ALL | LORVAN_VFS_JOB_RESPONSE_CANCEL;
constexpr LorvanVfsJobResponse kSkipChoices = LORVAN_VFS_JOB_RESPONSE_YES | LORVAN_VFS_JOB_RESPONSE_YES_ALL |
                                              LORVAN_VFS_JOB_RESPONSE_RETRY | LORVAN_VFS_JOB_RESPONSE_CANCEL;

// Cancellation comes first, so that an earlier "yes to all" cannot keep a cancelled job
// overwriting. No value means that the user has to be asked.
static std::optional<LorvanVfsJobResponse> known_overwrite_answer(LorvanVfsJob *self) {
  auto &job = priv(self);
  if (job.cancelled)
    return LORVAN_VFS_JOB_RESPONSE_CANCEL;
  if (job.answers.overwrite_all)
    return LORVAN_VFS_JOB_RESPONSE_YES;
  if (job.answers.overwrite_none)
    return LORVAN_VFS_JOB_RESPONSE_NO;
  return std::nullopt;
}

static LorvanVfsJobResponse remember_overwrite_answer(LorvanVfsJob *self, LorvanVfsJobResponse response) {
  auto &job = priv(self);
  // Callers get here only when neither flag was set, so plain assignments lose nothing. Looking up
  // the known answer afterwards reduces "yes to all" to Yes and "no to all" to No, and gives
  // Cancel if the job was cancelled while the question was open.
  job.answers.overwrite_all = response == LORVAN_VFS_JOB_RESPONSE_YES_ALL;
  job.answers.overwrite_none = response == LORVAN_VFS_JOB_RESPONSE_NO_ALL;
  return known_overwrite_answer(self).value_or(response);
}

template <typename... Arguments>
static LorvanVfsJobResponse ask(LorvanVfsJob *self, guint signal_id, Arguments... arguments) {
  LorvanVfsJobResponse response{};
  _lorvan_vfs_job_emit(self, signal_id, 0, arguments..., &response);
  if (response == LORVAN_VFS_JOB_RESPONSE_CANCEL)
    lorvan_vfs_job_cancel(self);
  return response;
}

LorvanVfsJobResponse _lorvan_vfs_job_ask_valist(LorvanVfsJob *job, const char *format, va_list arguments,
                                                const char *question, LorvanVfsJobResponse choices) {
  std::string text = vstrprintf(format, arguments) + ".";
  if (question)
    text.append("\n\n").append(question);
  return ask(job, _lorvan_vfs_job_signals.ask, text.c_str(), choices);
}

LorvanVfsJobResponse _lorvan_vfs_job_ask_overwrite(LorvanVfsJob *job, const char *format, ...) {
  if (auto answer = known_overwrite_answer(job))
    return *answer;
  va_list arguments;
  va_start(arguments, format);
  auto response = _lorvan_vfs_job_ask_valist(job, format, arguments, _("Do you want to overwrite it?"),
                                             kOverwriteChoices);
  va_end(arguments);
  return remember_overwrite_answer(job, response);
}

LorvanVfsJobResponse _lorvan_vfs_job_ask_replace(LorvanVfsJob *job, LorvanVfsPath *source_path,
                                                 LorvanVfsPath *target_path) {
  if (auto answer = known_overwrite_answer(job))
    return *answer;
  auto source = _lorvan_vfs_info_new_for_path(source_path, nullptr);
  // Without info on the source there is nothing to offer as a replacement, hence No. Without info
  // on the target the conflict may be gone, hence Retry. Neither is remembered, since nobody was
  // asked.
  if (!source)
    return LORVAN_VFS_JOB_RESPONSE_NO;
  auto target = _lorvan_vfs_info_new_for_path(target_path, nullptr);
  if (!target)
    return LORVAN_VFS_JOB_RESPONSE_RETRY;
  return remember_overwrite_answer(job,
                                   ask(job, _lorvan_vfs_job_signals.ask_replace, source.get(), target.get()));
}

LorvanVfsJobResponse _lorvan_vfs_job_ask_skip(LorvanVfsJob *job, const char *format, ...) {
  if (priv(job).cancelled)
    return LORVAN_VFS_JOB_RESPONSE_CANCEL;
  if (priv(job).answers.skip_all)
    return LORVAN_VFS_JOB_RESPONSE_YES;
  va_list arguments;
  va_start(arguments, format);
  auto response =
      _lorvan_vfs_job_ask_valist(job, format, arguments, _("Do you want to skip it?"), kSkipChoices);
  va_end(arguments);

  switch (response) {
    case LORVAN_VFS_JOB_RESPONSE_YES_ALL:
      priv(job).answers.skip_all = true;
      return LORVAN_VFS_JOB_RESPONSE_YES;
    case LORVAN_VFS_JOB_RESPONSE_YES:
    case LORVAN_VFS_JOB_RESPONSE_CANCEL:
    case LORVAN_VFS_JOB_RESPONSE_RETRY:
      return response;
    // An answer that was not offered, such as No, becomes an empty set, which
    // _lorvan_vfs_job_try_or_skip takes as no retry.
    default:
      return {};
  }
}

bool _lorvan_vfs_job_try_or_skip(LorvanVfsJob *job, const std::function<bool(GError **)> &attempt) {
  Owned<GError> error;
  while (!attempt(out(error))) {
    // `attempt` must set an error whenever it returns false, as the message is read here. The
    // message is an argument and not the format, since a file name in it may hold a percent sign.
    // Skipping and cancelling both end in false; lorvan_vfs_job_cancelled tells them apart.
    if (_lorvan_vfs_job_ask_skip(job, "%s", error->message) != LORVAN_VFS_JOB_RESPONSE_RETRY)
      return false;
  }
  return true;
}

LorvanVfsJobResponse _lorvan_vfs_job_real_ask_replace(LorvanVfsJob *job, LorvanVfsInfo *,
                                                      LorvanVfsInfo *target) {
  std::string message = strprintf(_("The file \"%s\" already exists. Would you like to replace it?\n\n"
                                    "If you replace an existing file, its contents will be overwritten."),
                                  _lorvan_vfs_ops_display_path(target->path).c_str());
  LorvanVfsJobResponse response{};
  // This handler already runs in the main loop, so it emits directly: _lorvan_vfs_job_emit would
  // wait for the very loop that it blocks.
  g_signal_emit(job, _lorvan_vfs_job_signals.ask, 0, message.c_str(), kOverwriteChoices, &response);
  return response;
}
