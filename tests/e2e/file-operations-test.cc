/*
 * Drives real windows with keys, clicks and drags, then judges the outcome by the files on disk,
 * the clipboard or a recorder's log. The parameterised tests run once for each list view, whose
 * preferences are written before the test body constructs a Program. The program works in its own
 * time, so ASSERT_EVENTUALLY polls for a result that later steps build on, while EXPECT checks
 * once what must already hold.
 */
#include "tests/e2e/program.h"
#include "tests/support/applications.h"

constexpr char kCopiedFiles[] = "x-special/gnome-copied-files";
constexpr char kTrashFiles[] = ".local/share/Trash/files";

// The first icon of a compact list that has the window to itself.
constexpr int kFirstItemX = 16;
constexpr int kFirstItemY = 42;

// Call it before constructing a Program. A side pane or location bar would shift the first item
// away from the fixed coordinates above.
static void use_bare_view(const char *type) {
  write_preferences({{"LastView", type}, {"LastSidePane", "void"}, {"ShowEntryLocationBar", "FALSE"}});
}

static std::string link_target(const std::string &name) {
  return take_string(g_file_read_link(home_path(name).c_str(), nullptr));
}

// Each test runs on the grid and on the table.
class FileOperations : public testing::TestWithParam<const char *> {
 protected:
  void SetUp() override { use_bare_view(GetParam()); }

  // The table's rows begin below its headers.
  static int first_item_y() {
    // The std::string makes == compare text, where two plain pointers would compare addresses. The
    // table's first row is thus clicked at 42 + 24 = 66.
    return GetParam() == std::string("LorvanDetailsView") ? kFirstItemY + 24 : kFirstItemY;
  }
};

// The lambda's result becomes part of the test's name, where gtest accepts only letters, digits
// and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(, FileOperations, testing::Values("LorvanCompactView", "LorvanDetailsView"),
                         [](const auto &test) { return std::string(test.param); });

TEST_P(FileOperations, CreateRenameDuplicateAndLink) {
  write_file("Templates/Letter.txt", "Dear");
  Program program({make_folder("work")});
  auto answer = [&](const std::string &title, const std::string &name) {
    program.focus(title);
    program.keys("ctrl+a");
    program.type(name + "\n");
    program.focus_folder("work");
    ASSERT_EVENTUALLY(exists("work/" + name));
  };

  // A new file is on the disk a moment before the view selects it. The rename dialog tells which one is.
  auto selects = [&](const std::string &name) {
    program.keys("F2");
    bool named = program.has_window("Rename \"" + name + "\"");
    // Closes the dialog even when it names another file, so that ASSERT_EVENTUALLY can call this
    // again from the folder's window.
    if (program.has_window("Rename *")) {
      program.focus("Rename *");
      program.keys("Escape");
      program.wait_until_closed("Rename *");
      program.focus_folder("work");
    }
    return named;
  };

  program.focus_folder("work");
  program.keys("ctrl+shift+n");
  answer("Create New Folder", "box");
  program.keys("alt+f d e");
  answer("New Empty File...", "empty");
  // Letter.txt is the only template, so its "Dear" must pass through draft into letter, where the
  // last check reads it.
  program.keys("alt+f d Return");
  answer("Create Document from template *", "draft");

  // What was made last is selected, and so is what was renamed.
  ASSERT_EVENTUALLY(selects("draft"));
  program.keys("F2");
  answer("Rename \"draft\"", "letter");
  program.keys("alt+e k");
  ASSERT_EVENTUALLY(link_target("work/link to letter") == home_path("work/letter"));
  ASSERT_EVENTUALLY(selects("link to letter"));
  program.type("em");
  // Escape ends the search that typing "em" began, with "empty" selected. In GTK a letter shared
  // by several menu entries only moves between them, so Return has to activate the one reached;
  // another entry on p would change the count.
  program.keys("Escape alt+e p p p Return");
  ASSERT_EVENTUALLY(list_folder("work") ==
                    Strings{"box", "copy of empty", "empty", "letter", "link to letter"});
  EXPECT_EQ(read_file("work/letter"), "Dear");
}

TEST_P(FileOperations, CopyLinkAndMoveThroughTheClipboard) {
  write_file("from/file", "text");
  write_file("from/tree/deep/leaf", "green");
  Program program(
      {"from", make_folder("copies"), make_folder("links"), make_folder(other_device_path("moved"))});
  auto transfer = [&](const char *take, const char *folder, const char *put) {
    program.focus_folder("from");
    program.keys(std::string("ctrl+a ") + take);
    program.focus_folder(folder);
    program.keys(put);
  };

  // The last window to open is awaited first, lest it take the focus in the middle of a transfer.
  program.focus_folder("moved");
  transfer("ctrl+c", "copies", "ctrl+v");
  ASSERT_EVENTUALLY(read_file("copies/tree/deep/leaf") == "green" && read_file("copies/file") == "text");
  transfer("ctrl+c", "links", "ctrl+k");
  ASSERT_EVENTUALLY(link_target("links/tree") == home_path("from/tree"));
  // A rename cannot cross file systems, so a move to another device has to copy the tree and then
  // delete the source. Hence the copy is checked only once "from" is empty.
  transfer("ctrl+x", "moved", "ctrl+v");
  ASSERT_EVENTUALLY(list_folder("from").empty());
  EXPECT_EQ(read_file(other_device_path("moved/tree/deep/leaf")), "green");
}

TEST_P(FileOperations, TrashRestoreAndDelete) {
  write_file("work/note", "text");
  Program program({"work", "trash:///"});
  program.focus_folder("Trash");  // it opens last, and would take the focus from the other
  auto trash_the_note = [&] {
    program.focus_folder("work");
    // F5 rereads the folder, so that ctrl+a also takes a note that was restored a moment ago.
    program.keys("F5 ctrl+a Delete");
    ASSERT_EVENTUALLY(!exists("work/note"));
    program.focus_folder("Trash");
    program.keys("F5 ctrl+a");
  };

  program.focus_folder("Trash");
  trash_the_note();
  program.keys("alt+e r");
  ASSERT_EVENTUALLY(read_file("work/note") == "text");

  trash_the_note();
  program.keys("Delete");
  program.focus(kUntitled);
  // The question is still open, so nothing may be gone yet. A single "note" also shows that the
  // restored one left nothing behind.
  EXPECT_EQ(list_folder(kTrashFiles), Strings{"note"});
  program.keys("alt+d");
  ASSERT_EVENTUALLY(list_folder(kTrashFiles).empty());
  EXPECT_EQ(list_folder("work"), Strings{});
}

TEST_P(FileOperations, ADoubleClickOpensAFolderThenAFile) {
  add_test_data_dir();
  write_desktop_entry(
      kSystemApplications + std::string("reader.desktop"),
      "Name=Reader\nExec=" + write_recorder("reader", "log") + " %f\nMimeType=application/x-test-note;\n");
  write_file(kSystemApplications + std::string("mimeinfo.cache"),
             "[MIME Cache]\napplication/x-test-note=reader.desktop;\n");
  // The space, apostrophe and $1 would be split or expanded by a shell, so the log matches only if
  // the path arrives whole.
  std::string note = write_file("top/inner/it's $1.note", "text");
  Program program({"top"});
  program.focus_folder("top");
  program.double_click(kFirstItemX, first_item_y());
  program.focus_folder("inner");
  program.double_click(kFirstItemX, first_item_y());
  ASSERT_EVENTUALLY(read_file("log") == note + "\n");
}

TEST_P(FileOperations, DragsBetweenTwoWindows) {
  write_file("left/a", "text");
  Program program({"left", make_folder("right")});
  program.focus_folder("right");
  program.place({420, 40, 380, 400});
  // Taken while "right" has the focus, because the later at() calls refer to the window on the
  // left.
  ScreenPoint right = program.at(200, 250);
  program.focus_folder("left");
  program.place({10, 40, 380, 400});

  program.drag(program.at(kFirstItemX, first_item_y()), right, kLeftButton, "ctrl");
  ASSERT_EVENTUALLY(read_file("right/a") == "text");
  EXPECT_TRUE(exists("left/a"));

  // Otherwise the copy from the first drag would satisfy the last check even if the move delivered
  // nothing.
  unlink(home_path("right/a").c_str());
  program.drag(program.at(kFirstItemX, first_item_y()), right);
  ASSERT_EVENTUALLY(!exists("left/a"));
  EXPECT_EQ(read_file("right/a"), "text");
}

// Two processes share no memory, so the list of files has to travel through the display server.
TEST(Dragging, ReachesAnotherProcess) {
  use_bare_view("LorvanCompactView");
  write_file("left/a", "text");
  Program receiver({make_folder("right")});
  receiver.focus_folder("right");
  receiver.place({420, 40, 380, 400});
  Program sender({"left"});
  sender.focus_folder("left");
  sender.place({10, 40, 380, 400});

  sender.drag(sender.at(kFirstItemX, kFirstItemY), receiver.at(200, 250));
  ASSERT_EVENTUALLY(read_file("right/a") == "text");
}

TEST(ClipboardExchange, FilesGoToAndComeFromAnotherProgram) {
  auto clipboard = [](const char *target) {
    return run_program({"xclip", "-selection", "clipboard", "-o", "-t", target}).output;
  };
  write_file("work/a b");
  Program program({"work"});
  program.focus_folder("work");
  program.keys("ctrl+a ctrl+x");
  EXPECT_EQ(clipboard(kCopiedFiles), "cut\nfile://" + home_path("work/a%20b"));
  EXPECT_EQ(clipboard("UTF8_STRING"), "file://" + home_path("work/a%20b"));

  // The tool stays behind as the clipboard's owner, and would keep a pipe open.
  std::string offer = "cut\nfile://" + write_file("elsewhere/gift", "text");
  // The shell receives the target as $0 and the file's name as $1, so neither needs quoting inside
  // the command.
  run_program({"sh", "-c", "xclip -selection clipboard -t \"$0\" \"$1\" >/dev/null 2>&1", kCopiedFiles,
               write_file("offer", offer)});
  ASSERT_EVENTUALLY(clipboard(kCopiedFiles) == offer);
  // The check above shows that the clipboard has changed hands, but the program may still have to
  // handle the notice of it.
  program.settle();
  program.keys("ctrl+v");
  ASSERT_EVENTUALLY(read_file("work/gift") == "text" && !exists("elsewhere/gift"));
  // A cut list is used up by pasting it: the files have left the places it names.
  ASSERT_EVENTUALLY(clipboard(kCopiedFiles).empty());
}
