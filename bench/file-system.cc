// What a listing costs beside readdir() alone, and how listings, path lists and monitor events scale.
#include <malloc.h>

#include "tests/support/test.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/lorvan-vfs.h"

constexpr int kFewFiles = 10000;
constexpr int kManyFiles = 100000;

// The best of a few runs, in milliseconds.
static double time_of(const std::function<void()> &work) {
  gint64 best = G_MAXINT64;
  for (int run = 0; run < 3; ++run) {
    gint64 start = g_get_monotonic_time();
    work();
    best = std::min(best, g_get_monotonic_time() - start);
  }
  return best / 1000.0;
}

static void read_names(const std::string &folder) {
  for (auto directory = own(opendir(folder.c_str())); readdir(directory.get());) {
  }
}

static void feed_and_deliver(LorvanVfsPath *folder, const LorvanVfsPathList &files) {
  size_t delivered = 0;
  Watch watch = Watch::directory(folder, [&](LorvanVfsMonitorEvent, LorvanVfsPath *) { ++delivered; });
  for (LorvanVfsPath *file : files)
    lorvan_vfs_monitor_feed(_lorvan_vfs_monitor, LORVAN_VFS_MONITOR_EVENT_CREATED, file);
  ASSERT_EVENTUALLY(delivered == files.size());
}

static void measure(int count) {
  std::string name = make_folder(std::to_string(count));
  for (int i = 0; i < count; ++i)
    write_file(strprintf("%s/file-%06d.%s", name.c_str(), i, std::array{"txt", "jpg", "cc", "pdf"}[i % 4]));
  auto folder = lorvan_vfs_path_new(name.c_str(), nullptr);

  double bare = time_of([&] { read_names(name); });
  auto report = [&](const char *what, const std::function<void()> &work) {
    double time = time_of(work);
    printf("%6d files: %-22s %7.1f ms, %5.1f times readdir\n", count, what, time, time / bare);
  };
  report("quick listing", [&] { _lorvan_vfs_io_listdir(folder, nullptr, true); });
  report("full listing", [&] { _lorvan_vfs_io_listdir(folder, nullptr, false); });

  size_t before = mallinfo2().uordblks;
  auto infos = _lorvan_vfs_listdir_infos_fast(folder, nullptr);
  printf("%6d files: %zu bytes for each\n", count, (mallinfo2().uordblks - before) / count);

  LorvanVfsPathList files;
  for (LorvanVfsInfo *info : infos)
    files.push_back(retain(info->path));
  report("list to text and back",
         [&] { lorvan_vfs_path_list_from_string(lorvan_vfs_path_list_to_string(files).c_str(), nullptr); });
  report("monitor events", [&] { feed_and_deliver(folder, files); });
}

TEST(FileSystem, Scales) {
  lorvan_vfs_init();
  for (int count : {kFewFiles, kManyFiles})
    measure(count);
  lorvan_vfs_shutdown();
}
