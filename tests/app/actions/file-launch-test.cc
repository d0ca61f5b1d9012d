#include "app/core/lorvan-folder.h"
#include "tests/app/application-fixture.h"
#include "tests/support/applications.h"

class FileLaunch : public ApplicationFixture {
 protected:
  FileLaunch() { add_test_data_dir(); }

  // The one that asks for an application.
  static GtkWidget *open_dialog() {
    for (GtkWidget *window : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
      if (GTK_IS_DIALOG(window))
        return window;
    }
    return nullptr;
  }
};

TEST_F(FileLaunch, AListedScriptRunsOnlyIfItIsExecutable) {
  write_desktop_entry(std::string(kUserApplications) + "editor.desktop",
                      "Name=Editor\nExec=" + write_recorder("editor", "edited") + " %f\n");
  write_file(std::string(kUserApplications) + "defaults.list",
             "[Default Applications]\napplication/x-shellscript=editor.desktop\n");
  write_file("d/tool.sh", "#!/bin/sh\ntouch ~/tool-ran\n", 0755);
  write_file("d/text.sh", "#!/bin/sh\ntouch ~/text-ran\n", 0644);
  auto listing = lorvan_folder_get_for_file(file("d").get());

  for (const char *name : {"d/text.sh", "d/tool.sh"})
    EXPECT_TRUE(lorvan_file_launch(file(name).get(), nullptr, nullptr));
  ASSERT_EVENTUALLY(exists("tool-ran") && read_file("edited") == home_path("d/text.sh\n"));
  EXPECT_FALSE(exists("text-ran"));
}

TEST_F(FileLaunch, WithoutAnApplicationTheUserIsAsked) {
  write_file("a.song", std::string("\0\1", 2));
  EXPECT_TRUE(lorvan_file_launch(file("a.song").get(), nullptr, nullptr));
  ASSERT_TRUE(open_dialog());
  gtk_widget_destroy(open_dialog());
}

TEST_F(FileLaunch, AFileThatHasVanishedFails) {
  write_file("d/this-directory-raw-index", "ghost.sh\n");
  auto listing = lorvan_folder_get_for_file(file("d").get());
  Owned<GError> error;
  EXPECT_FALSE(lorvan_file_launch(file("d/ghost.sh").get(), nullptr, out(error)));
  EXPECT_TRUE(g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT));
}
