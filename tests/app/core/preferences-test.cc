/*
 * Checks that preferences are loaded from their file, saved to it after a delay and kept in step
 * with other processes that write it. save_as_another_process() replaces the file behind the back
 * of the preferences object, and the tests wait until a change has reached the object or the file.
 */
#include <algorithm>

#include "app/core/lorvan-preferences.h"
#include "tests/app/files-fixture.h"
#include "util/zov-replace-file.h"

using testing::HasSubstr;

constexpr char kFile[] = ".config/Lorvan/lorvanrc";

class Preferences : public FilesFixture {
 protected:
  static void save_as_another_process(const std::string &lines) {
    make_folder(".config/Lorvan");
    // A failed assertion returns from this helper only, and the test that called it goes on.
    ASSERT_TRUE(zov_replace_file(home_path(kFile), "[Configuration]\n" + lines, nullptr));
  }
};

TEST_F(Preferences, OnlyARealChangeWritesAndThenEveryKey) {
  auto preferences = lorvan_preferences_get();
  // The option already has this value, so even after the pending work there is no file.
  lorvan_preferences_set("misc-folders-first", TRUE);
  run_pending();
  EXPECT_FALSE(exists(kFile));

  g_object_set(preferences, "misc-single-click", TRUE, "last-sort-order", GTK_SORT_DESCENDING, nullptr);
  // The save is put off, so the file does not exist yet right after the change.
  EXPECT_FALSE(exists(kFile));
  ASSERT_EVENTUALLY(exists(kFile));
  std::string saved = read_file(kFile);
  // One equals sign for each key, with unchanged keys written too. A new preference changes this
  // number.
  EXPECT_EQ(std::ranges::count(saved, '='), 42);
  for (const char *line :
       {"[Configuration]\n", "\nMiscSingleClick=TRUE\n", "\nLastSortOrder=GTK_SORT_DESCENDING\n",
        "\nMouseUpMenu=FALSE\n", "\nMiscSingleClickTimeout=500\n"})
    EXPECT_THAT(saved, HasSubstr(line));
}

TEST_F(Preferences, AChangeSurvivesTheLastHolder) {
  // The test holds no reference between the two calls, so the value must outlast the object that
  // it was set on.
  lorvan_preferences_set("show-toolbar", TRUE);
  EXPECT_TRUE(lorvan_preferences_get_boolean("show-toolbar"));
}

TEST_F(Preferences, LoadsWhatItCanOfAnEditedFile) {
  save_as_another_process(
      "LastIconViewZoomLevel=LORVAN_ZOOM_LEVEL_LARGE\nMiscSingleClick=false\nLastWindowWidth=-5\n"
      "LastDetailsViewZoomLevel=nonsense\n");
  auto preferences = lorvan_preferences_get();
  // A bad line does not spoil the others: the zoom level loads as 4, while lowercase "false" does
  // not turn the option off and -5 ends up as 1.
  for (auto [name, value] : {std::pair{"last-icon-view-zoom-level", 4},
                             {"misc-single-click", 1},
                             {"last-window-width", 1},
                             {"last-details-view-zoom-level", 1}})
    EXPECT_EQ(get_property<int>(preferences, name), value) << name;
}

TEST_F(Preferences, EverySaveOfAnotherProcessArrives) {
  auto preferences = lorvan_preferences_get();
  SignalCount notifications(preferences, "notify");
  for (int width : {700, 800, 900}) {
    save_as_another_process(strprintf("LastWindowWidth=%d\nLastWindowHeight=480\n", width));
    ASSERT_EVENTUALLY(get_property<int>(preferences, "last-window-width") == width);
  }
  // One notification for each save. The height is written each time as well, but stays at 480 and
  // must not notify.
  EXPECT_EQ(notifications.count, 3);
}

TEST_F(Preferences, SavingKeepsWhatAnotherProcessHasJustSaved) {
  auto preferences = lorvan_preferences_get();
  // The change is still waiting to be saved when the other process writes. Our height of 333 then
  // wins over 999, and the view that only the other process set is kept, both in the file and in
  // memory.
  g_object_set(preferences, "last-window-height", 333, nullptr);
  save_as_another_process("LastView=LorvanDetailsView\nLastWindowHeight=999\n");
  ASSERT_EVENTUALLY(read_file(kFile).find("LastWindowHeight=333") != std::string::npos);
  EXPECT_THAT(read_file(kFile), HasSubstr("LastView=LorvanDetailsView"));
  EXPECT_EQ(get_property<std::string>(preferences, "last-view"), "LorvanDetailsView");
}

TEST_F(Preferences, AFailedSaveWarnsAndKeepsTheValue) {
  auto preferences = lorvan_preferences_get();
  ExpectedLog warning("Failed to store lorvan preferences.");
  // The limit is too small for the file, so writing it fails.
  FileSizeLimit full_disk(10);
  g_object_set(preferences, "show-toolbar", TRUE, nullptr);
  run_pending();
  EXPECT_TRUE(lorvan_preferences_get_boolean("show-toolbar"));
}
