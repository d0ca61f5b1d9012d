// A test with the file-system layer running, and files below the home folder by their names.
#pragma once

#include <utime.h>

#include "app/core/lorvan-file-monitor.h"
#include "app/core/lorvan-folder.h"
#include "tests/support/test.h"
#include "vfs/lorvan-vfs.h"

class FilesFixture : public testing::Test {
 protected:
  FilesFixture() {
    lorvan_vfs_init();
    monitor = lorvan_file_monitor_get_default();
  }

  ~FilesFixture() {
    monitor = nullptr;
    lorvan_vfs_shutdown();
  }

  // A URI, an absolute name, or a name below the home folder.
  static Ref<LorvanVfsPath> path(const std::string &name) {
    bool complete = name.starts_with("trash:") || name.starts_with('/');
    return lorvan_vfs_path_new((complete ? name : home_path(name)).c_str(), nullptr);
  }

  static Ref<LorvanFile> file(const std::string &name) {
    return lorvan_file_get_for_path(path(name).get(), nullptr);
  }
  static Ref<LorvanFolder> folder(const std::string &name) {
    return lorvan_folder_get_for_file(file(name).get());
  }

  static void set_time(const std::string &name, time_t time) {
    utimbuf times{time, time};
    ASSERT_EQ(utime(home_path(name).c_str(), &times), 0);
  }

  static void rename_on_disk(const std::string &from, const std::string &to) {
    ASSERT_EQ(rename(home_path(from).c_str(), home_path(to).c_str()), 0);
  }

  static void remove_on_disk(const std::string &name) { ASSERT_EQ(remove(home_path(name).c_str()), 0); }

  Ref<LorvanFileMonitor> monitor;
};

// Counts the emissions of a signal.
struct SignalCount {
  SignalCount(gpointer emitter, const char *signal)
      : connection(connect(emitter, signal, [this] { ++count; })) {}
  SignalCount(const SignalCount &) = delete;

  int count = 0;
  Connection connection;
};
