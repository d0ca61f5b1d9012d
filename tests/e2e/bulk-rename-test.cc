/*
 * Drives the rename dialog with keys and clicks, then judges a run by the files left on disk. The
 * tests enter through command-line switches or from a folder window. Settings reach the dialog
 * through files, either saved by an earlier run or written before the program starts.
 */
#include "tests/e2e/program.h"

using testing::ElementsAre;

constexpr char kStandalone[] = "Bulk Rename - Rename Multiple Files";
constexpr char kFromWindow[] = "Rename Multiple Files";

static void use_numbering() {
  write_file(".config/Lorvan/renamerrc", "[Configuration]\nLastActiveRenamer=LorvanSbrNumberRenamer\n");
}

TEST(BulkRename, RenamesAndHasItsSettingsAtTheNextStart) {
  {
    Program program({"--bulk-rename", write_file("d/a.txt"), write_file("d/b.txt")});
    program.focus(kStandalone);
    program.click(30, -165);
    program.keys("Home Down Down Return alt+s");
    program.type("7");
    program.keys("alt+t");
    program.type(" - ");
    snapshot("bulk-rename");
    program.keys("alt+r");
    ASSERT_EVENTUALLY(list_folder("d") == Strings{"7 - a.txt", "8 - b.txt"});
    EXPECT_TRUE(program.has_window(kStandalone));
  }
  // Nothing is typed in this second run: the 7 and the " - " can only come from what the first run
  // stored, so c.txt becomes "7 - c.txt".
  Program program({"-B", write_file("e/c.txt")});
  program.focus(kStandalone);
  program.keys("alt+r");
  ASSERT_EVENTUALLY(exists("e/7 - c.txt"));
}

TEST(BulkRename, AFailingRunIsRevertedAndNoOtherProcessStarted) {
  use_numbering();
  write_preferences({{"InNewProcess", "TRUE"}});
  // Numbering wants "2. b" for the second file, so a is renamed first and b then fails on this
  // one.
  write_file("d/2. b", "in the way");
  Program program({"-N", write_file("d/a"), write_file("d/b")});
  program.focus(kFromWindow);
  program.keys("alt+r");
  program.focus(kUntitled);
  snapshot("bulk-rename-failure");
  EXPECT_TRUE(program.running());
  // The first rename still stands while the error dialog is open; the next alt+r undoes it, which
  // gives a its old name back.
  EXPECT_TRUE(exists("d/1. a"));
  program.keys("alt+r");
  EXPECT_EQ(program.wait_for_exit(), 0);
  EXPECT_THAT(list_folder("d"), ElementsAre("2. b", "a", "b"));
  EXPECT_EQ(read_file("d/2. b"), "in the way");
}

TEST(BulkRename, IsWhatAWindowDoesForSeveralFiles) {
  use_numbering();
  write_file("d/a");
  write_file("d/b");
  Program program({home_path("d")});
  program.focus_folder("d");
  program.keys("ctrl+a F2");
  program.focus(kFromWindow);
  program.keys("alt+r");
  program.wait_until_closed(kFromWindow);
  EXPECT_THAT(list_folder("d"), ElementsAre("1. a", "2. b"));
}
