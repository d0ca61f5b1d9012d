/*
 * Checks which events a watch on a file or folder hears, whether they come from the kernel or are
 * fed in by the program. Callbacks mostly note their events as short texts in a list. After
 * acting, a test calls heard(), which waits until a mark of its own has arrived, then hands over
 * that list and leaves it empty.
 */
#include <fcntl.h>

#include <atomic>
#include <thread>

#include "tests/vfs/vfs-fixture.h"
#include "util/zov-replace-file.h"
#include "vfs/lorvan-vfs-monitor.h"

using testing::Contains;
using testing::ElementsAre;

constexpr auto kChanged = LORVAN_VFS_MONITOR_EVENT_CHANGED;
constexpr auto kCreated = LORVAN_VFS_MONITOR_EVENT_CREATED;
constexpr auto kDeleted = LORVAN_VFS_MONITOR_EVENT_DELETED;

class Monitor : public VfsFixture {
 protected:
  // Notes each event as "~NAME", "+NAME" or "-NAME".
  static Watch::Callback note_in(Strings &log) {
    return [&log](LorvanVfsMonitorEvent event, LorvanVfsPath *file) {
      // The event indexes the string, which relies on changed, created and deleted being 0, 1 and
      // 2. The list is held by reference and must outlive its watch.
      log.push_back("~+-"[event] + std::string(lorvan_vfs_path_get_name(file)));
    };
  }

  Watch watch_folder(const std::string &name) { return Watch::directory(path(name).get(), note_in(events)); }
  Watch watch_file(const std::string &name) { return Watch::file(path(name).get(), note_in(events)); }

  static void feed(LorvanVfsMonitorEvent event, const std::string &name) {
    lorvan_vfs_monitor_feed(_lorvan_vfs_monitor, event, path(name).get());
  }

  // All that has happened since the last call. The kernel keeps order, so a last event marks the end.
  Strings heard() {
    Strings marks;
    // Declared after marks, so the watch ends before the list it writes to.
    Watch end = Watch::directory(path(marker_folder).get(), note_in(marks));
    write_file(marker_folder + "/mark", "x");
    EXPECT_TRUE(wait_until([&] { return !marks.empty(); }));
    return std::exchange(events, {});
  }

  static void move(const std::string &from, const std::string &to) {
    ASSERT_EQ(rename(home_path(from).c_str(), home_path(to).c_str()), 0);
  }

  static void append_to(const std::string &name) {
    zov_write_all(Fd(open(home_path(name).c_str(), O_WRONLY | O_APPEND)).get(), "more");
  }

  std::string marker_folder = make_folder("marks");
  Strings events;
};

TEST_F(Monitor, FedEventsReachTheFileAndItsFolderOnceEachAndInOrder) {
  Watch folder = watch_folder("trash:/a"), folder_as_file = watch_file("trash:/a");
  Strings own;
  Watch file = Watch::file(path("trash:/a/b").get(), note_in(own));
  // The second "b" repeats what is known, "deep" lies a level lower and /a/d is in another folder,
  // so two events remain.
  for (const char *name : {"trash:/a/b", "trash:/a/c", "trash:/a/b", "trash:/a/c/deep", "/a/d"})
    feed(kCreated, name);
  EXPECT_THAT(heard(), ElementsAre("+b", "+c"));
  EXPECT_THAT(own, ElementsAre("+b"));

  for (auto event : {kCreated, kDeleted, kCreated})
    feed(event, "trash:/a/c");
  EXPECT_THAT(heard(), ElementsAre("-c", "+c"));
}

TEST_F(Monitor, AFolderReportsItsEntriesAndItsOwnEnd) {
  write_file("d/old");
  Watch folder = watch_folder("d");
  for (int i = 0; i < 3; ++i) {
    append_to("d/old");
    make_folder("d/sub" + std::to_string(i));
  }
  move("d/sub0", "d/new");
  // The three writes to old, though spread between the new folders, come out as one change.
  EXPECT_THAT(heard(), ElementsAre("~old", "+sub0", "+sub1", "+sub2", "-sub0", "+new"));

  move("d", "elsewhere");
  EXPECT_THAT(heard(), ElementsAre("-d"));
  // The folder lives on under its new name, but the watch goes by the name d and must not hear
  // this.
  append_to("elsewhere/old");
  make_folder("d");
  EXPECT_THAT(heard(), ElementsAre("+d"));
  make_folder("d/again");
  EXPECT_THAT(heard(), ElementsAre("+again"));
}

TEST_F(Monitor, EveryHandleHearsUntilItIsRemoved) {
  make_folder("d");
  Watch first = watch_folder("d"), second = watch_folder("d"), linked = watch_folder(make_link("link", "d"));
  make_folder("d/a");
  EXPECT_THAT(heard(), ElementsAre("+a", "+a", "+a"));

  // The kernel drops this one's watch first, so removing it fails.
  Watch doomed = watch_folder("d/a");
  rmdir(home_path("d/a").c_str());
  // No event is delivered between the removal and these calls, so the deletion of d/a reaches only
  // the first handle.
  doomed.cancel();
  second.cancel();
  linked.cancel();
  make_folder("d/b");
  EXPECT_THAT(heard(), ElementsAre("-a", "+b"));
}

TEST_F(Monitor, AFileHandleFollowsTheName) {
  Watch file = watch_file("not/yet/rc");
  write_file("not/yet/rc");
  EXPECT_THAT(heard(), Contains("+rc"));
  // Replacing puts a new file under the name. The second round shows that the watch has moved on
  // to the file from the first.
  for (int round = 0; round < 2; ++round) {
    zov_replace_file(home_path("not/yet/rc"), "saved", nullptr);
    EXPECT_THAT(heard(), ElementsAre("+rc"));
    append_to("not/yet/rc");
    EXPECT_THAT(heard(), ElementsAre("~rc"));
  }
  run_program({"rm", "-r", home_path("not")});
  EXPECT_THAT(heard(), ElementsAre("-rc"));
  write_file("not/yet/rc");
  EXPECT_THAT(heard(), Contains("+rc"));
}

TEST_F(Monitor, ALinkedFileIsHeardWhenItsTargetIsReplaced) {
  Watch file = watch_file(make_link("config/rc", write_file("dotfiles/target")));
  for (int round = 0; round < 2; ++round) {
    zov_replace_file(home_path("config/rc"), "saved", nullptr);
    EXPECT_THAT(heard(), ElementsAre("+rc"));
  }
}

TEST_F(Monitor, LostEventsMakeTheFolderChange) {
  int limit = std::stoi(read_file("/proc/sys/fs/inotify/max_queued_events"));
  Fd files[] = {Fd(creat(write_file("d/a").c_str(), 0600)), Fd(creat(write_file("d/b").c_str(), 0600))};
  Watch folder = watch_folder("d");
  // The kernel merges equal events in a row, so the writes alternate between two files. Being
  // limit + 1 in number they overflow its queue, and the loss is reported as a change of d itself.
  for (int i = 0; i <= limit; ++i)
    ASSERT_EQ(pwrite(files[i % 2].get(), "x", 1, 0), 1);
  EXPECT_THAT(heard(), ElementsAre("~a", "~b", "~d"));
}

TEST_F(Monitor, ACallbackMayEndItsOwnWatch) {
  Watch folder;
  folder = Watch::directory(path("d").get(),
                            [&, name = std::string(100, 'x')](LorvanVfsMonitorEvent, LorvanVfsPath *) {
                              // The name, too long to be stored inside the string object, is used
                              // after this cancel, so the callback must stay alive until it
                              // returns.
                              folder.cancel();
                              events.push_back(name);
                            });
  feed(kChanged, "d/a");
  feed(kChanged, "d/b");
  EXPECT_EQ(heard().size(), 1u);
}

TEST_F(Monitor, AWorkerCanWaitForItsEventsToArrive) {
  Watch folder = watch_folder("d");
  std::atomic<int> seen = -1;
  std::jthread worker([&] {
    feed(kCreated, "d/a");
    lorvan_vfs_monitor_wait(_lorvan_vfs_monitor);
    // The count is taken on the main loop, where events is filled, and ahead of work of lower
    // priority. It is 1 only if the event was delivered before the wait returned.
    post_to_main_loop(G_PRIORITY_HIGH, [&] { seen = events.size(); });
  });
  ASSERT_EVENTUALLY(seen >= 0);
  EXPECT_EQ(seen, 1);
}

TEST_F(Monitor, AFloodLetsTheMainLoopGoOnButNotAWaitingWorker) {
  constexpr size_t kFlood = 5000;
  std::atomic<size_t> heard_so_far = 0, heard_before_idle = 0, heard_before_worker = 0;
  Source idle;
  std::jthread worker;
  Watch folder = Watch::directory(path("trash:/a").get(), [&](LorvanVfsMonitorEvent, LorvanVfsPath *) {
    // Only the first event goes on, with the rest of the flood still to come. It queues an idle
    // call, which must run before all 5000 are through, and starts a worker, whose wait must
    // outlast them.
    if (heard_so_far++ > 0)
      return;
    idle.when_idle(G_PRIORITY_DEFAULT, [&] { heard_before_idle = heard_so_far.load(); });
    worker = std::jthread([&] {
      lorvan_vfs_monitor_wait(_lorvan_vfs_monitor);
      heard_before_worker = heard_so_far.load();
    });
  });
  for (size_t i = 0; i < kFlood; ++i)
    feed(kCreated, "trash:/a/" + std::to_string(i));
  ASSERT_EVENTUALLY(heard_so_far == kFlood && !idle && heard_before_worker > 0);
  EXPECT_LT(heard_before_idle, kFlood);
  EXPECT_GE(heard_before_worker, kFlood - 1);  // the last one may be on its way
}

TEST_F(Monitor, LeavesProcAndDevAlone) {
  auto ignore = [](auto...) {};
  for (const char *name : {"/proc/self/status", "/dev/null"})
    EXPECT_FALSE(lorvan_vfs_monitor_add_file(_lorvan_vfs_monitor, path(name).get(), ignore, nullptr));
}
