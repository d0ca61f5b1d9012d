// The file-system layer with the system's MIME types and the test's own.
#pragma once

#include "tests/support/applications.h"
#include "tests/support/test.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

class MimeFixture : public testing::Test {
 protected:
  MimeFixture() { add_test_data_dir(); }

  ~MimeFixture() override {
    if (started_)
      lorvan_vfs_shutdown();
  }

  // The layer starts with the first call, so a test may write MIME files before it.
  LorvanVfsMimeDatabase *database() {
    if (!std::exchange(started_, true))
      lorvan_vfs_init();
    return lorvan_vfs_mime_database_get_default().get();
  }

  LorvanVfsMimeInfo *type(const char *name) {
    return lorvan_vfs_mime_database_get_info(database(), name).get();
  }

 private:
  bool started_ = false;
};
