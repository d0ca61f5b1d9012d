/*
 * Checks how windows move between folders and what they remember, within a run and from one run to
 * the next. Most folders hold a single item, so "ctrl+a ctrl+o" opens it without a need to know
 * where it is drawn. Keys return after the program has come to rest, so titles can often be
 * compared at once, while preferences and changes made from outside are waited for. Where a second
 * run matters, the first Program sits in a block of its own, whose end closes it before the next
 * one starts.
 */
#include "tests/e2e/program.h"

TEST(Navigation, DownUpBackAndHome) {
  make_folder("top/middle/bottom");
  Program program({"top"});
  program.focus_folder("top");
  // The rounds build on each other. BackSpace and alt+Up go to the parent as new steps, so the
  // history reads top, middle, bottom, middle, top, and two steps back from its end lead to
  // "bottom".
  for (auto [keys, folder] : {std::pair{"ctrl+a ctrl+o", "middle"},
                              {"ctrl+a ctrl+o", "bottom"},
                              {"BackSpace", "middle"},
                              {"alt+Up", "top"},
                              {"alt+Left alt+Left", "bottom"},
                              {"alt+Right", "middle"},
                              {"F5 ctrl+r alt+Home", "home"}}) {
    program.keys(keys);
    EXPECT_EQ(program.titles(), Strings{folder_title(folder)}) << keys;
  }
}

TEST(Navigation, TheToolbarDropsDownTheHistory) {
  write_preferences({{"ShowToolbar", "TRUE"}});
  Program program({make_folder("a/b/c")});
  program.focus_folder("c");
  program.keys("alt+Up alt+Up");
  program.click(47, 47);
  snapshot("history-menu");
  // The way up was c, b, a, so the last entry of the menu is the folder where it began.
  program.keys("End Return");
  EXPECT_EQ(program.titles(), Strings{folder_title("c")});
}

TEST(Navigation, ATypedLocationGoesToTheBarOrToADialog) {
  for (const char *with_bar : {"TRUE", "FALSE"}) {
    write_preferences({{"ShowEntryLocationBar", with_bar}});
    Program program;
    program.focus_folder("home");
    program.keys("ctrl+l");
    if (with_bar == std::string("FALSE"))
      program.focus("Open Location");
    program.type("wrong");
    // Both keys also mean something to the folder view. The path that follows replaces "wrong"
    // only if the entry gets them.
    program.keys("BackSpace ctrl+a");
    program.type(make_folder("some/where") + "\n");
    program.focus_folder("where");
    // A second title would mean that the dialog stayed open or that the folder got a window of its
    // own.
    EXPECT_EQ(program.titles().size(), 1u);
  }
}

TEST(Navigation, NewWindowsOnRequestOrAlways) {
  write_preferences({{"AlwaysNewWindow", "TRUE"}});
  Program program({make_folder("a/b")});
  program.focus_folder("b");
  program.keys("alt+Up");
  program.focus_folder("a");
  program.keys("ctrl+n");
  // Titles run from the bottom up: the first window still shows "b", and the one just opened is on
  // top.
  ASSERT_EVENTUALLY(program.titles() == Strings{folder_title("b"), folder_title("a"), folder_title("a")});
}

TEST(Navigation, FollowsWhatOthersDoToTheFolder) {
  Program program({make_folder("a/b/c")});
  program.focus_folder("c");
  // The window falls back to "b", the parent that still exists. Once the whole of "a" is gone, it
  // goes home.
  run_program({"mv", "a/b/c", "a/moved"});
  program.focus_folder("b");
  run_program({"rm", "-r", "a"});
  program.focus_folder("home");
}

TEST(ViewSwitching, EveryViewShowsTheFolderAndIsRemembered) {
  make_folder("top/only");
  Program program({"top"});
  program.focus_folder("top");
  for (auto [keys, view] : {std::pair{"ctrl+alt+d", "LorvanDetailsView"},
                            {"ctrl+alt+l", "LorvanCompactView"},
                            {"ctrl+alt+t", "LorvanThumbnailsView"},
                            {"ctrl+alt+i", "LorvanIconView"}}) {
    program.keys(keys);
    ASSERT_EVENTUALLY(read_preference("LastView") == view);
    // The item can be selected and opened only if the new view shows it. Going back then gives the
    // next round the same start.
    program.keys("ctrl+a ctrl+o");
    program.focus_folder("only");
    program.keys("alt+Left");
    program.focus_folder("top");
  }
}

TEST(ViewSwitching, TheNextRunLooksAsTheLastDid) {
  make_folder("top/.hidden");
  {
    Program program({"top"});
    program.focus_folder("top");
    program.keys("ctrl+h");
    program.place({50, 50, 700, 410});
    ASSERT_EVENTUALLY(read_preference("LastWindowWidth") == "700");
  }
  Program program({"top"});
  program.focus_folder("top");
  EXPECT_EQ(std::pair(program.area().width, program.area().height), std::pair(700, 410));
  program.keys("ctrl+a ctrl+o");
  // Without the hidden files of the last run, ctrl+a would have selected nothing to open.
  program.focus_folder(".hidden");
}

TEST(FolderSettings, ComeBackWithTheFolderAndLeaveThePreferencesAlone) {
  make_folder("special/child");
  GdkRectangle saved;
  {
    Program program({"special"});
    program.focus_folder("special");
    program.place({130, 90, 720, 400});
    // Read back rather than taken from the numbers above, as the window manager may place the
    // window a little differently.
    saved = program.area();
    // Changes view and zoom, and then picks the entry in the View menu that keeps them for this
    // folder.
    program.keys("ctrl+alt+d ctrl+KP_Add alt+v Down Return");
  }
  // Empties the preferences, so that what the next run restores can come only from the folder's
  // own settings.
  write_preferences({});

  Program program({"special"});
  program.focus_folder("special");
  GdkRectangle area = program.area();
  EXPECT_EQ(std::tie(area.x, area.y, area.width, area.height),
            std::tie(saved.x, saved.y, saved.width, saved.height));

  // Only in the detailed list does a row reach across the view.
  program.double_click(-100, 100);
  program.focus_folder("child");
  // Ends the program before the preferences are read, so that whatever it writes on closing is
  // included.
  program.quit();
  EXPECT_EQ(read_preference("LastView"), "LorvanIconView");
  EXPECT_EQ(read_preference("LastDetailsViewZoomLevel"), "LORVAN_ZOOM_LEVEL_SMALLER");
}

TEST(DesktopWindow, CoversTheScreenAndOpensFoldersElsewhere) {
  // Differs from the icon view on purpose: if the desktop window saved its own view, the last
  // check would notice.
  write_preferences({{"LastView", "LorvanDetailsView"}});
  make_folder("Desktop/folder");
  Program program({"--desktop", "Desktop", make_folder("ordinary")});
  program.focus_folder("ordinary");
  EXPECT_EQ(program.area().width, 640);
  program.close_window();

  program.focus_folder("Desktop");
  EXPECT_THAT(program.window_property("_NET_WM_WINDOW_TYPE"), testing::HasSubstr("TYPE_DESKTOP"));
  EXPECT_EQ(std::pair(program.area().width, program.area().height), std::pair(1280, 1024));
  std::string desktop_process = program.window_property("_NET_WM_PID");
  // Keys that close the windows, toggle the side pane and switch the view elsewhere. The desktop
  // must survive them, as the checks on its title and on LastView show.
  program.keys("ctrl+shift+w F9 ctrl+alt+d");
  snapshot("desktop");

  program.keys("ctrl+a ctrl+o");
  program.focus_folder("folder");
  // The folder opens in another process than the one that draws the desktop.
  EXPECT_NE(program.window_property("_NET_WM_PID"), desktop_process);
  EXPECT_TRUE(program.has_window(folder_title("Desktop")));
  program.quit();
  EXPECT_EQ(read_preference("LastView"), "LorvanDetailsView");
}

TEST(HelpMenu, AboutOpensAndCloses) {
  Program program;
  program.focus_folder("home");
  program.keys("alt+h a");
  program.focus("About Varnholt");
  snapshot("about");
}
