// The file-system layer, running, with the test's own MIME types.
#pragma once

#include "tests/support/applications.h"
#include "tests/support/test.h"
#include "vfs/lorvan-vfs.h"

class VfsFixture : public testing::Test {
 protected:
  VfsFixture() {
    add_test_data_dir();
    lorvan_vfs_init();
  }

  ~VfsFixture() override { lorvan_vfs_shutdown(); }

  // An absolute name, a URI, or a name below the home folder.
  static Ref<LorvanVfsPath> path(const std::string &name) {
    bool whole = name.starts_with('/') || name.starts_with("file:") || name.starts_with("trash:");
    return lorvan_vfs_path_new((whole ? name : home_path(name)).c_str(), nullptr);
  }

  static LorvanVfsPathList paths(const Strings &names) {
    LorvanVfsPathList list;
    for (const std::string &name : names)
      list.push_back(path(name));
    return list;
  }

  static Ref<LorvanVfsInfo> info(const std::string &name) {
    return _lorvan_vfs_info_new_for_path(path(name).get(), nullptr);
  }

  // The message of the last failure, which is forgotten.
  std::string failure() { return error ? std::exchange(error, nullptr)->message : "<none>"; }

  Owned<GError> error;
};
