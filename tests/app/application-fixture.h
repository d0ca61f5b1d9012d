// A test that runs inside a started application, as code called from main() does.
#pragma once

#include "app/actions/lorvan-application.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-preferences.h"
#include "app/core/lorvan-stock.h"
#include "extension/lorvanx-provider-factory.h"
#include "tests/support/display.h"
#include "tests/support/modal.h"
#include "tests/support/test.h"
#include "vfs/lorvan-vfs.h"

class ApplicationFixture : public testing::Test {
 protected:
  void SetUp() override {
    open_display();
    lorvan_value_transforms_register();
    lorvan_vfs_init();
    lorvan_stock_icons_register();
    application = lorvan_application_get();
  }

  void TearDown() override {
    application = nullptr;
    lorvanx_provider_factory_release_default();
    lorvan_vfs_shutdown();
  }

  // A URI, or a name below the home folder.
  static Ref<LorvanFile> file(const std::string &name) {
    return lorvan_file_get_for_uri((name.starts_with("trash:") ? name : home_path(name)).c_str(), nullptr);
  }

  static List<Ref<LorvanFile>> files(const Strings &names) {
    List<Ref<LorvanFile>> list;
    for (const std::string &name : names)
      list.push_back(file(name));
    return list;
  }

  // Puts an item into the trash as another program would. Gives its URI.
  static std::string write_trashed(const std::string &name, const std::string &original_path) {
    write_file(".local/share/Trash/info/" + name + ".trashinfo",
               "[Trash Info]\nPath=" + original_path + "\nDeletionDate=2020-01-02T03:04:05\n");
    write_file(".local/share/Trash/files/" + name, name);
    return "trash:///0-" + name;
  }

  Ref<LorvanApplication> application;
};
