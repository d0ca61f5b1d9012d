// Runs jobs to their end as a user would, with the answers given in advance.
#pragma once

#include <sys/stat.h>

#include <deque>

#include "tests/support/test.h"
#include "vfs/jobs/lorvan-vfs-jobs.h"
#include "vfs/lorvan-vfs.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr auto kYes = LORVAN_VFS_JOB_RESPONSE_YES;
constexpr auto kYesToAll = LORVAN_VFS_JOB_RESPONSE_YES_ALL;
constexpr auto kNo = LORVAN_VFS_JOB_RESPONSE_NO;
constexpr auto kNoToAll = LORVAN_VFS_JOB_RESPONSE_NO_ALL;
constexpr auto kRetry = LORVAN_VFS_JOB_RESPONSE_RETRY;
constexpr auto kCancel = LORVAN_VFS_JOB_RESPONSE_CANCEL;

// Each test gets a library that is started before its body and shut down after it, so a test that
// shuts it down itself has to start it again.
class JobTest : public testing::Test {
 protected:
  JobTest() { lorvan_vfs_init(); }
  ~JobTest() override { lorvan_vfs_shutdown(); }
};

// A trash URI, or a name as the sandbox takes it.
inline Ref<LorvanVfsPath> path_to(const std::string &name) {
  return lorvan_vfs_path_new((name.starts_with("trash:") ? name : home_path(name)).c_str(), nullptr);
}

// The order is kept, because sources and targets are paired by their position.
inline LorvanVfsPathList paths_to(const Strings &names) {
  LorvanVfsPathList paths;
  for (const auto &name : names)
    paths.push_back(path_to(name));
  return paths;
}

inline struct stat status_of(const std::string &name) {
  // lstat reports a link itself and not what it points to. Its result is not checked, so a missing
  // name gives the zeroed struct.
  struct stat status = {};
  lstat(home_path(name).c_str(), &status);
  return status;
}

inline mode_t mode_of(const std::string &name) {
  // ALLPERMS drops the file type but keeps the set-id and sticky bits: 0104640 becomes 04640.
  return status_of(name).st_mode & ALLPERMS;
}

inline void set_mode(const std::string &name, mode_t mode) {
  // A failed assertion leaves only this helper; the test that called it goes on.
  ASSERT_EQ(chmod(home_path(name).c_str(), mode), 0);
}

struct JobReport {
  Strings questions;
  Strings errors;
  Strings new_files;  // their own names

  // New files do not count as noise, so a job that made some can still be quiet.
  bool quiet() const { return questions.empty() && errors.empty(); }
};

using Answers = std::deque<LorvanVfsJobResponse>;

// There must be as many questions as answers. `on_question` runs before each answer.
inline JobReport finish(
    Ref<LorvanVfsJob> job, Answers answers = {}, std::function<void()> on_question = [] {}) {
  JobReport report;
  bool finished = false;
  // Declared after the locals that the handlers capture, so it is destroyed before them.
  Connections connections;
  connections.add(job, "ask", [&](const char *message) {
    report.questions.push_back(message);
    // The job is waiting here, so a test can change the files before the answer takes effect.
    on_question();
    EXPECT_FALSE(answers.empty()) << "Asked: " << message;
    // An unexpected question fails the test, but is still answered, so that the job can end and
    // the loop below with it.
    if (answers.empty())
      return kCancel;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  });
  connections.add(job, "error", [&](GError *error) { report.errors.push_back(error->message); });
  connections.add(job, "new-files", [&](GList *paths) {
    for (auto *path : items<LorvanVfsPath>(paths))
      report.new_files.push_back(lorvan_vfs_path_get_name(path));
  });
  connections.add(job, "finished", [&] { finished = true; });
  // The job's signals arrive through the default main context. Each round blocks until something
  // happens there, so waiting costs no processor time.
  while (!finished)
    g_main_context_iteration(nullptr, TRUE);
  EXPECT_THAT(answers, IsEmpty()) << "Fewer questions than answers";
  return report;
}

inline Ref<LorvanVfsJob> copying(const std::string &source, const std::string &target) {
  return lorvan_vfs_copy_file(path_to(source).get(), path_to(target).get(), nullptr);
}

inline Ref<LorvanVfsJob> moving(const std::string &source, const std::string &target) {
  return lorvan_vfs_move_file(path_to(source).get(), path_to(target).get(), nullptr);
}

inline Ref<LorvanVfsJob> linking(const std::string &source, const std::string &target) {
  return lorvan_vfs_link_file(path_to(source).get(), path_to(target).get(), nullptr);
}

inline Ref<LorvanVfsJob> trashing(const std::string &source) {
  // Trashing is a move whose target is a trash URI.
  return moving(source, "trash:///any-name");
}

inline Ref<LorvanVfsJob> deleting(const std::string &name) {
  return lorvan_vfs_unlink_file(path_to(name).get(), nullptr);
}
