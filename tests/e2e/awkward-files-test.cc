#include <sys/stat.h>

#include "tests/e2e/program.h"
#include "tests/support/applications.h"
#include "tests/support/images.h"

constexpr int kScreenWidth = 1280;

static const std::string kLongestName(255, 'W');

static void make_awkward_folder(const std::string &folder) {
  auto inside = [&](const std::string &name) { return home_path(join_path(folder, name)); };
  for (std::string name : {"line\nbreak", "\"it's\"", "%s%n%20", "<b>&", "-rf", "bad\xff", " "}) {
    write_file(inside(name + ".txt"), "text");
    write_file(inside(name + "/" + name));
  }
  write_file(inside(kLongestName + "/" + kLongestName));
  make_link(inside("dangling"), "no\xffwhere");
  make_link(inside("loop"), "loop");
  make_link(inside("self"), ".");

  // Whoever opens a pipe to look inside waits for ever.
  for (const char *name : {"pipe", "pipe.jpg", "pipe.desktop"})
    mkfifo(inside(name).c_str(), 0644);
  mknod(inside("socket").c_str(), S_IFSOCK | 0644, 0);

  std::string jpeg = encode_image(test_picture(400, 300).get(), "jpeg");
  write_file(inside("cut.jpg"), jpeg.substr(0, 200));
  write_file(inside("secret.jpg"), jpeg, 0);
  write_file(inside("empty.png"));
  mkdir(inside("locked").c_str(), 0);
}

TEST(AwkwardFiles, AreShownInEveryViewAndSurviveTheTrash) {
  make_awkward_folder("odd");
  write_preferences({{"LastSidePane", "LorvanTreePane"},
                     {"ShowButtonsLocationBar", "TRUE"},
                     {"LastThumbnailsViewZoomLevel", "LORVAN_ZOOM_LEVEL_NORMAL"}});

  // An ordinary user may have no way into the build tree.
  run_program({"cp", "-r", build_path("bin"), build_path("share"), make_folder("copy")});
  start_x_server();
  become_unprivileged();
  Program program({"odd"}, home_path("copy/bin/Varnholt"));
  program.focus_folder("odd");
  program.place({0, 30, 1200, 950});
  for (std::string view : {"t", "i", "l", "d"}) {
    program.keys("ctrl+alt+" + view + " ctrl+a Menu");
    snapshot("awkward-" + view);
    program.keys("Escape");
  }

  program.type("WW");
  program.keys("Escape shift+Delete");
  program.focus(kUntitled);
  EXPECT_LT(program.area().width, kScreenWidth) << "The buttons are off the screen";
  program.keys("Escape");
  program.focus_folder("odd");
  program.keys("ctrl+o");
  program.focus_folder(kLongestName);
  program.keys("alt+Up");

  // Moving a folder takes the right to write in it.
  chmod(home_path("odd/locked").c_str(), 0700);
  Strings names = list_folder("odd");
  program.focus_folder("odd");
  program.keys("ctrl+a Delete");
  ASSERT_EVENTUALLY(list_folder("odd").empty());
  program.keys("alt+g r");
  program.focus_folder("Trash");
  program.keys("F5 ctrl+a alt+e r");
  ASSERT_EVENTUALLY(list_folder("odd") == names);
}

TEST(AwkwardFiles, MayVanishUnderADialogOrAMenu) {
  write_preferences({{"LastSidePane", "LorvanTreePane"}});
  Program program;
  for (auto [keys, dialog] : {std::pair{"ctrl+a Menu", ""},
                              {"ctrl+a F2", "Rename Multiple Files"},
                              {"Right F2", "Rename \"*"},
                              {"Right alt+Return", "* - Properties"},
                              {"ctrl+shift+n", "Create New Folder"},
                              {"ctrl+s", "Select by Pattern"}}) {
    SCOPED_TRACE(keys);
    make_awkward_folder("odd");
    program.focus_folder("home");
    program.keys("F5 ctrl+a ctrl+o");
    program.focus_folder("odd");
    program.keys(keys);
    if (*dialog)
      program.focus(dialog);

    run_program({"rm", "-rf", "odd"});
    ASSERT_EVENTUALLY(program.has_window(folder_title("home")));
    program.keys("Escape");
    ASSERT_EVENTUALLY(program.titles() == Strings{folder_title("home")});
  }
}

// A launcher's name has no limit, and one unbroken word takes the toolkit far longer to lay out than to read.
TEST(AwkwardFiles, ALauncherWithAVastNameIsShownAtOnceAndKeptWhole) {
  const std::string launcher =
      "[Desktop Entry]\nType=Application\nExec=true\nName=" + std::string(100000, 'W') + "\n";
  write_file("vast/vast.desktop", launcher);
  write_preferences({{"LastSidePane", "LorvanShortcutsPane"}, {"ShowButtonsLocationBar", "TRUE"}});
  Program program({"vast"});
  program.focus_folder("vast");
  for (std::string view : {"t", "i", "l", "d"}) {
    program.keys("ctrl+alt+" + view + " ctrl+a Menu");
    snapshot("vast-" + view);
    program.keys("Escape");
  }

  // The name is longer than an entry holds: leaving one as it is renames nothing.
  for (auto [keys, dialog, leave] : {std::tuple{"alt+Return", "W*W… - Properties", "Tab Escape"},
                                     {"shift+Delete", kUntitled, "Escape"},
                                     {"F2", "Rename \"W*W…\"", "Return"}}) {
    SCOPED_TRACE(keys);
    program.focus_folder("vast");
    program.keys(keys);
    program.focus(dialog);
    EXPECT_LT(program.area().width, kScreenWidth) << "The dialog is wider than the screen";
    program.keys(leave);
  }
  program.focus_folder("vast");
  EXPECT_EQ(read_file("vast/vast.desktop"), launcher);

  Program renamer({"--bulk-rename", home_path("vast/vast.desktop")});
  renamer.focus("Bulk Rename - Rename Multiple Files");
  renamer.keys("alt+t");
  renamer.type("x");
  snapshot("vast-bulk-rename");
}

// The widest window on the screen, menus and other pop-ups included, as the X server has it.
static int widest_window() {
  int widest = 0;
  for (const std::string &line : split(run_program({"xwininfo", "-root", "-children"}).output, "\n")) {
    // "0x400001 "title": ("class" "Class")  1018x262+0+513  +0+513"
    size_t size = line.rfind(")  ");
    int width, height;
    if (size != std::string::npos && sscanf(line.c_str() + size + 3, "%dx%d", &width, &height) == 2)
      widest = std::max(widest, width);
  }
  return widest;
}

// The width below which the window manager may not shrink the focused window, and the toolkit lays out
// its contents, Close button and all.
static int least_width(const Program &program) {
  std::string hints = program.window_property("WM_NORMAL_HINTS");
  int width = 0, height = 0;
  size_t at = hints.find("minimum size: ");
  if (at != std::string::npos)
    sscanf(hints.c_str() + at, "minimum size: %d by %d", &width, &height);
  return width;
}

// The name of the default application, from a file that anybody may have written, is shown cut by the width
// that it takes, whatever its letters: wide "W" and wider U+FDFD.
TEST(AwkwardFiles, AVastApplicationNameKeepsMenusAndPropertiesOnTheScreen) {
  add_test_data_dir();
  write_file("vast/a.note", "x");
  write_file(kSystemApplications + std::string("mimeinfo.cache"),
             "[MIME Cache]\napplication/x-test-note=vast.desktop;\n");
  for (std::string letter : {"W", "\ufdfd"}) {
    SCOPED_TRACE(letter);
    std::string name;
    for (int i = 0; i < 100000; ++i)
      name += letter;
    write_desktop_entry(kSystemApplications + std::string("vast.desktop"),
                        "Name=" + name + "\nExec=true %f\nMimeType=application/x-test-note;\n");
    Program program({"vast"});
    program.focus_folder("vast");
    program.keys("ctrl+a Menu");
    EXPECT_GT(widest_window(), kScreenWidth / 2);
    EXPECT_LE(widest_window(), kScreenWidth) << "A menu is wider than the screen";
    program.keys("Escape");

    program.keys("alt+Return");
    program.focus("a.note - Properties");
    snapshot("vast-application-properties-" + std::to_string(letter.size()));
    EXPECT_GT(least_width(program), kScreenWidth / 2);
    EXPECT_LE(least_width(program), kScreenWidth) << "The Close button lies off the screen";
  }
}
