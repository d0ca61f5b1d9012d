/*
 * These tests run small lambdas as job bodies and watch the signals that reach the main loop. A
 * body calls the functions meant for job implementations to report progress or ask questions, and
 * finish() runs the loop that delivers them. The body works at the same time as the loop, so what
 * both touch is either atomic or read after the job has finished.
 */
#include <thread>

#include "tests/vfs/jobs/job-run.h"
#include "vfs/jobs/lorvan-vfs-job-private.h"
#include "vfs/jobs/lorvan-vfs-simple-job.h"
#include "vfs/lorvan-vfs-monitor.h"

using Job = JobTest;
using Work = std::function<void(LorvanVfsJob *)>;

// Only the address of the work is handed over, so the work must outlive the job. A temporary would
// be gone before the body runs, which is why the tests keep it in a local.
static Ref<LorvanVfsJob> launch(const Work &work) {
  auto body = [](LorvanVfsJob *job, const std::vector<Value> &parameters, GError **) {
    (*value_get<Work *>(parameters[0].get()))(job);
    return true;
  };
  return lorvan_vfs_simple_job_launch(body, 1, G_TYPE_POINTER, &work);
}

// Whatever was notified has been delivered when a question returns.
static void flush(LorvanVfsJob *job) {
  _lorvan_vfs_job_infos_ready(job, nullptr);
}

TEST_F(Job, PercentIsClampedAndComesWithEveryEighthPath) {
  auto paths = paths_to(Strings(20, "file"));
  Work work = [&](LorvanVfsJob *job) {
    for (double percent : {-5.0, 250.0}) {
      _lorvan_vfs_job_percent(job, percent);
      flush(job);
    }
    _lorvan_vfs_job_total_paths(job, paths);
    // Of the 20 paths those at 0, 8 and 16 report, as 0, 40 and 80 percent. Flushing after each
    // step lets every value be seen by itself.
    for (GList *node = paths; node; node = node->next) {
      _lorvan_vfs_job_process_path(job, node);
      flush(job);
    }
  };
  std::vector<double> seen;
  auto job = launch(work);
  connect_for_life(job, "percent", [&](double percent) { seen.push_back(percent); });
  finish(job);
  EXPECT_THAT(seen, ElementsAre(0, 100, 0, 40, 80));
}

TEST_F(Job, ABusyWorkerLeavesTheMainLoopTimeForOtherThings) {
  std::atomic<int> rounds = 0;
  Work work = [&](LorvanVfsJob *job) {
    for (; !lorvan_vfs_job_cancelled(job); ++rounds)
      _lorvan_vfs_job_info_message(job, "news");
  };
  auto job = launch(work);
  Source click;
  connect_for_life(job, "info-message", [&] {
    // The next message is always waiting by the time this one has been shown.
    for (int before = rounds; rounds < before + 2 && !lorvan_vfs_job_cancelled(job);)
      std::this_thread::yield();
    if (!click)
      click.when_idle(G_PRIORITY_DEFAULT, [&] { lorvan_vfs_job_cancel(job); });
  });
  EXPECT_TRUE(finish(job).quiet());
}

TEST_F(Job, AnswersToAllAreRememberedAndCancelEndsTheQuestions) {
  std::vector<LorvanVfsJobResponse> got;
  Work work = [&](LorvanVfsJob *job) {
    // The second file does not exist, so this returns a retry without asking.
    got.push_back(_lorvan_vfs_job_ask_replace(job, path_to(".").get(), path_to("vanished").get()));
    for (int n = 0; n < 3; ++n)
      got.push_back(_lorvan_vfs_job_ask_overwrite(job, "File %d", n));
    for (int n = 0; n < 3; ++n)
      got.push_back(_lorvan_vfs_job_ask_skip(job, "Fault %d", n));
  };
  // The third overwrite and the third skip are answered from memory, so six calls need four
  // answers. The "no to all" for overwriting does not carry over to skipping.
  auto report = finish(launch(work), {kYes, kNoToAll, kRetry, kYesToAll});
  EXPECT_THAT(std::exchange(got, {}), ElementsAre(kRetry, kYes, kNo, kNo, kRetry, kYes, kYes));
  EXPECT_EQ(report.questions[0], "File 0.\n\nDo you want to overwrite it?");
  EXPECT_EQ(report.questions[2], "Fault 0.\n\nDo you want to skip it?");

  // Nothing is connected to "ask" here, so each question comes back as a cancel.
  auto unattended = launch(work);
  bool finished = false;
  connect_for_life(unattended, "finished", [&] { finished = true; });
  ASSERT_EVENTUALLY(finished);
  EXPECT_THAT(got, ElementsAre(kRetry, kCancel, kCancel, kCancel, kCancel, kCancel, kCancel));
}

TEST_F(Job, RunsOnlyOnceAtATime) {
  // The flush needs the main loop, which does not run until finish(), so the job is still busy at
  // the second launch.
  Work work = flush;
  auto job = launch(work);
  ExpectedLog refusal("running");
  EXPECT_EQ(lorvan_vfs_job_launch(job), nullptr);
  finish(job);
}

TEST_F(Job, ShutdownSeesOutJobsThatNobodyHolds) {
  Work work = [](LorvanVfsJob *job) { _lorvan_vfs_job_percent(job, 1); };
  int finished = 0;
  for (int n = 0; n < 500; ++n) {
    auto job = launch(work);
    connect_for_life(job, "finished", [&] { ++finished; });
    if (n % 2)
      lorvan_vfs_job_cancel(job);
    // At most one event is handled per job, which leaves many jobs at different stages for the
    // shutdown to complete.
    g_main_context_iteration(nullptr, FALSE);
  }
  lorvan_vfs_shutdown();
  EXPECT_EQ(finished, 500);
  // The fixture shuts the library down once more, so it has to be running again.
  lorvan_vfs_init();
}

TEST_F(Job, NewFilesComeAfterTheMonitorHasToldOfThem) {
  Strings order;
  auto watch = Watch::directory(
      path_to(make_folder("a")).get(),
      [&](LorvanVfsMonitorEvent, LorvanVfsPath *path) { order.push_back(lorvan_vfs_path_get_name(path)); });
  auto job = lorvan_vfs_create_file(path_to("a/file").get(), nullptr);
  connect_for_life(job, "new-files", [&] { order.push_back("new-files"); });
  finish(job);
  EXPECT_EQ(order.front(), "file");
  EXPECT_THAT(order, testing::Contains("new-files"));
}
