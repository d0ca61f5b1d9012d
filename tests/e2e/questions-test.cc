/*
 * Provokes the questions that a copy, a deletion or a restore asks, answers them by key, and
 * checks the files that result. Most tests put files into "from" and "to", open a window for each
 * and let copy_across() start the copy. It returns while the copy may still be waiting for an
 * answer, so the test then focuses the question by its title. File contents are read after the
 * progress window has closed or the program has ended, or else with a wait.
 */
#include "tests/e2e/program.h"

constexpr char kReplace[] = "Confirm to replace files";
constexpr char kCopying[] = "Copying files...";

// Copies everything in "from" and pastes it into "to".
static void copy_across(Program &program) {
  program.focus_folder("to");  // it opens last, and would take the focus from the other
  program.focus_folder("from");
  program.keys("ctrl+a ctrl+c");
  program.focus_folder("to");
  program.keys("ctrl+v");
}

// The two sides differ in content, so that replaced() can tell which copy survived.
static void make_conflicts() {
  for (std::string name : {"a", "b", "c"}) {
    write_file("from/" + name, "N");
    write_file("to/" + name, "o");
  }
}

// Skipping "a" and replacing the others reads "oNN", which gives 2.
static size_t replaced() {
  return std::ranges::count(read_file("to/a") + read_file("to/b") + read_file("to/c"), 'N');
}

TEST(Questions, SkipOneThenReplaceAll) {
  make_conflicts();
  Program program({"from", "to"});
  copy_across(program);
  program.focus(kReplace);
  EXPECT_TRUE(program.has_window(kCopying));
  snapshot("replace-question");
  program.keys("alt+s");
  // The next question has the same title, so it is focused anew before it gets its answer.
  program.focus(kReplace);
  program.keys("alt+a");
  program.wait_until_closed(kCopying);
  EXPECT_EQ(replaced(), 2u);
}

TEST(Questions, EscapeCancelsTheRest) {
  make_conflicts();
  Program program({"from", "to"});
  copy_across(program);
  program.focus(kReplace);
  program.keys("Escape");
  program.wait_until_closed(kCopying);
  EXPECT_EQ(replaced(), 0u);
}

TEST(Questions, TheCopyOutlivesEveryWindow) {
  make_conflicts();
  Program program({"from", "to"});
  copy_across(program);
  program.focus(kReplace);
  program.focus_folder("from");
  program.keys("ctrl+shift+w");
  // With both folder windows gone, the question and the copy behind it are what keeps the process
  // alive.
  program.wait_until_closed(folder_title("to"));
  program.focus(kReplace);
  program.keys("alt+a");
  EXPECT_EQ(program.wait_for_exit(), 0);
  EXPECT_EQ(replaced(), 3u);
}

TEST(Questions, AFailedItemCanBeRetried) {
  // Mode 0 makes the file unreadable, but not to root, whom permission bits do not stop. Hence the
  // change of user before the program starts.
  write_file("from/secret", "text", 0);
  make_folder("to");
  become_unprivileged();
  Program program({"from", "to"});
  copy_across(program);
  program.focus(kUntitled);
  snapshot("skip-question");
  run_program({"chmod", "644", "from/secret"});
  program.keys("alt+r");
  ASSERT_EVENTUALLY(read_file("to/secret") == "text");
}

TEST(Questions, ShiftDeleteAsksFirst) {
  write_file("from/a");
  Program program({"from"});
  program.focus_folder("from");
  // Escape comes first, as Return deletes the file that both rounds need.
  for (auto [answer, stays] : {std::pair{"Escape", true}, {"Return", false}}) {
    program.keys("ctrl+a shift+Delete");
    program.focus(kUntitled);
    program.keys(answer);
    program.focus_folder("from");
    ASSERT_EVENTUALLY(exists("from/a") == stays);
  }
  // An empty trash shows that the file was deleted outright and not moved there.
  EXPECT_EQ(list_folder(".local/share/Trash/files"), Strings{});
}

// Neither a restore nor a paste leaves a file cut short on a full disk, and the trash keeps its copy.
TEST(Questions, AFullDiskLeavesEveryFileWhole) {
  if (!mount_small_disk("to", 64 << 10))
    GTEST_SKIP() << "Cannot mount";
  // 32 KiB of filler and this 40 KiB note exceed the 64 KiB disk, so the restore must fail. Later
  // the four bytes of "little" fit beside the filler, while the 1 MiB of "large" does not.
  std::string note(40 << 10, 'n');
  write_file("to/filler", std::string(32 << 10, 'f'));
  write_file("from/little", "text");
  write_file("from/large", std::string(1 << 20, 'x'));
  write_file(".local/share/Trash/files/note", note);
  write_file(".local/share/Trash/info/note.trashinfo",
             "[Trash Info]\nPath=" + home_path("to/note") + "\nDeletionDate=2026-01-01T10:00:00\n");

  Program program({"from", "to", "trash:///"});
  program.focus_folder("Trash");
  program.keys("ctrl+a alt+e r");
  program.focus(kUntitled);
  snapshot("restore-onto-full-disk");
  program.keys("Escape");
  program.wait_until_closed(kUntitled);
  // The note must not be left here in part, and its copy and its record in the trash must both
  // remain.
  EXPECT_EQ(list_folder("to"), Strings{"filler"});
  EXPECT_TRUE(read_file(".local/share/Trash/files/note") == note);
  EXPECT_TRUE(exists(".local/share/Trash/info/note.trashinfo"));

  copy_across(program);
  program.focus(kUntitled);
  EXPECT_TRUE(program.has_window(kCopying));
  program.keys("Escape");
  program.wait_until_closed(kCopying);
  EXPECT_EQ(list_folder("to"), (Strings{"filler", "little"}));
  EXPECT_EQ(read_file("to/little"), "text");
}
