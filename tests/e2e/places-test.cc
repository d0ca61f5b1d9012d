/*
 * Drives the location bar, the side pane's bookmarks and its folder tree through a running
 * program, and judges the outcome by window titles, the bookmarks file and where files end up.
 * Files and preferences are written before the Program object is made, as the program starts in
 * its constructor. Clicks and drops use fixed offsets from the window focused last, so
 * focus_folder comes first, and the row helpers turn an index into a height.
 */
#include "tests/e2e/program.h"

// Where things are in a window of the default size.
constexpr int kPaneX = 100;
constexpr int kBarY = 45;
constexpr ScreenPoint kLoneIcon{408, 250};

// Counts from zero: bookmark 0 is at 131 and bookmark 1 at 159. The drops at 350 that add a
// bookmark land well below both.
static int shortcut_y(int bookmark) {
  return 131 + 28 * bookmark;
}

// Row 2 is at 41 + 25 * 2 = 91.
static int tree_y(int row) {
  return 41 + 25 * row;
}

// A label brings its own leading blank: " Songs" gives a line that ends in "top/music Songs".
static std::string bookmark_line(const std::string &name, const std::string &label = "") {
  return "file://" + home_path(name) + label + "\n";
}

static void use_path_bar() {
  write_preferences({{"ShowEntryLocationBar", "FALSE"}, {"ShowButtonsLocationBar", "TRUE"}});
}

static void drag_lone_icon(Program &program, int x, int y) {
  program.drag(program.at(kLoneIcon.x, kLoneIcon.y), program.at(x, y));
}

TEST(Places, ATypedPathIsCompleted) {
  make_folder("projects/varnish");
  make_folder("wrong");
  Program program;
  program.focus_folder("home");
  program.keys("ctrl+l");
  // The entry's editing keys come before the window's accelerators.
  program.type("junk");
  program.keys("ctrl+u");
  program.type("~/wrong/");
  // Ctrl+w takes "wrong/" off again and leaves "~/". Then "p" and Tab complete to "projects/", and
  // "v" is enough for Return to open "varnish".
  program.keys("ctrl+w p Tab v");
  snapshot("places-entry");
  program.keys("Return");
  program.focus_folder("varnish");
}

TEST(Places, APathButtonOpensItsFolderIsDraggedAndTakesADrop) {
  use_path_bar();
  // So wide that the bar has room for just these two.
  std::string upper(20, 'm');
  write_file(upper + "/lower/note");
  Program program({upper + "/lower"});
  program.focus_folder("lower");
  snapshot("places-path-bar");
  program.click(300, kBarY);
  program.focus_folder(upper);
  program.drag(program.at(300, kBarY), program.at(kPaneX, 350));
  ASSERT_EVENTUALLY(read_file(".gtk-bookmarks") == bookmark_line(upper));
  program.keys("alt+Down");
  program.focus_folder("lower");

  drag_lone_icon(program, 300, kBarY);
  ASSERT_EVENTUALLY(exists(upper + "/note") && !exists(upper + "/lower/note"));
}

TEST(Places, ABookmarkIsAddedOpenedRenamedAndRemoved) {
  make_folder("top/music");
  Program program({"top"});
  program.focus_folder("top");
  program.keys("ctrl+d");
  drag_lone_icon(program, kPaneX, 350);
  ASSERT_EVENTUALLY(read_file(".gtk-bookmarks") == bookmark_line("top") + bookmark_line("top/music"));
  // Rows follow the order of the lines in the file, so "top/music" is bookmark 1, at 159.
  program.click(kPaneX, shortcut_y(1));
  program.focus_folder("music");

  program.click(kPaneX, shortcut_y(1), kRightButton);
  snapshot("places-shortcuts");
  program.keys("n");
  program.type("Songs\n");
  program.click(kPaneX, shortcut_y(0), kRightButton);
  program.keys("r");
  ASSERT_EVENTUALLY(read_file(".gtk-bookmarks") == bookmark_line("top/music", " Songs"));

  // With "top" removed, the renamed bookmark has moved up from 159 to 131. The middle button opens
  // it in a second window.
  program.click(kPaneX, shortcut_y(0), kMiddleButton);
  ASSERT_EVENTUALLY(program.titles().size() == 2);
}

TEST(Places, AShortcutTakesADropFromTheViewAndFromTheEntrysIcon) {
  write_file("top/note");
  make_folder("music");
  write_file(".gtk-bookmarks", bookmark_line("music"));
  Program program({"top"});
  program.focus_folder("top");
  drag_lone_icon(program, kPaneX, shortcut_y(0));
  ASSERT_EVENTUALLY(exists("music/note") && !exists("top/note"));

  program.drag(program.at(192, kBarY), program.at(kPaneX, 350));
  ASSERT_EVENTUALLY(read_file(".gtk-bookmarks") == bookmark_line("music") + bookmark_line("top"));
}

TEST(Places, ATreeRowOpensItsFolderAndTakesADrop) {
  write_preferences({{"LastSidePane", "LorvanTreePane"}});
  write_file("a/note");
  make_folder("b/inner");
  Program program({"a"});
  program.focus_folder("a");
  drag_lone_icon(program, kPaneX, tree_y(2));
  ASSERT_EVENTUALLY(exists("b/note") && !exists("a/note"));

  program.click(kPaneX, tree_y(2));
  program.focus_folder("b");
  program.click(kPaneX, tree_y(2), kRightButton);
  snapshot("places-tree");
  // Escape closes the menu, and Up then goes from the row of "b" to that of "a".
  program.keys("Escape Up Return");
  program.focus_folder("a");
}
