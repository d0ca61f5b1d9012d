// Copies and deletes a tree of many small files and one huge one, beside cp and rm.

#include <fstream>

#include "tests/vfs/jobs/job-run.h"

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;
constexpr int kHugeFileMiB = 1024;
constexpr int kRounds = 3;

static void make_tree() {
  for (int n = 0; n < kFolders * kFilesPerFolder; ++n)
    write_file(strprintf("tree/%d/file-%d", n % kFolders, n), std::string(100 + n % 4000, 'x'));
  std::string block(1 << 20, 'x');
  std::ofstream huge(home_path("tree/huge"));
  for (int n = 0; n < kHugeFileMiB; ++n)
    huge << block;
}

// Keeps the best time. Nothing that an earlier run wrote is still on its way to the disk.
static void measure(double &best, const std::function<void()> &work) {
  run_program({"sync", "--file-system", home_path()});
  gint64 start = g_get_monotonic_time();
  work();
  best = std::min(best, double(g_get_monotonic_time() - start) / G_TIME_SPAN_SECOND);
}

TEST_F(JobTest, CopyAndDelete) {
  make_tree();
  double cp = G_MAXDOUBLE, rm = G_MAXDOUBLE, copy = G_MAXDOUBLE, removal = G_MAXDOUBLE;
  for (int round = 0; round < kRounds; ++round) {
    measure(cp, [] { ASSERT_EQ(system("cp -r tree theirs"), 0); });
    measure(rm, [] { ASSERT_EQ(system("rm -r theirs"), 0); });
    measure(copy, [] { ASSERT_TRUE(finish(copying("tree", "ours")).quiet()); });
    if (round == 0) {
      ASSERT_EQ(system("diff -r tree ours"), 0);
    }
    measure(removal, [] { ASSERT_TRUE(finish(deleting("ours")).quiet()); });
    ASSERT_FALSE(exists("ours"));
  }
  printf("copy:   %.2f s, cp -r: %.2f s, ratio %.2f (goal: at most 1.5)\n", copy, cp, copy / cp);
  printf("delete: %.2f s, rm -r: %.2f s, ratio %.2f (goal: at most 3)\n", removal, rm, removal / rm);
}
