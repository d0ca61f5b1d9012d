/*
 * These tests copy, move and link files and check that a transfer either completes or leaves both
 * sides usable. Most run one job through finish() with prepared answers, then compare the
 * questions with what is on disk. Failures are real ones: closed folders, a limit on file sizes, a
 * tiny disk, a descriptor closed early. Paths on another device force a move to copy and then
 * delete, where a rename would do otherwise. Tests that mount a disk or reset a signal start the
 * library themselves, after that preparation.
 */
#include <utime.h>

#include "tests/vfs/jobs/job-run.h"
#include "vfs/jobs/lorvan-vfs-ops.h"
#include "vfs/jobs/lorvan-vfs-transfer-job.h"

using Transfer = JobTest;

constexpr size_t kMiB = 1 << 20;

static std::string noise(size_t size) {
  std::string text(size, 0);
  // One random byte in every 509 is quick to make, yet leaves no aligned block of 512 bytes
  // without one, so lost or misplaced blocks show up in a comparison.
  for (size_t n = 0; n < size; n += 509)
    text[n] = char(g_random_int());
  return text;
}

TEST_F(Transfer, CopiesEveryKindOfFileWhateverARawIndexSays) {
  // One size is exactly 8 MiB and the other a byte more, so both sides of that boundary are
  // copied.
  std::string mapped = noise(8 * kMiB), buffered = noise(8 * kMiB + 1);
  write_file("a/mapped", mapped);
  write_file("a/sub/buffered", buffered, 0750);
  // The copy must end up read-only as well, although it has to be created and written first.
  write_file("a/empty", "", 0400);
  // The index names a file that does not exist and leaves out most that do, so a copy that relied
  // on it would be incomplete.
  write_file("a/this-directory-raw-index", "empty\nghost\n");
  make_link("a/link", "nowhere");
  mkfifo(home_path("a/pipe").c_str(), 0640);
  utimbuf times = {1000, 2000};
  utime(home_path("a/mapped").c_str(), &times);

  auto report = finish(copying("a", "b"));
  EXPECT_TRUE(report.quiet());
  // Only the top of the copied tree is reported, not what lies inside it.
  EXPECT_THAT(report.new_files, ElementsAre("b"));
  EXPECT_EQ(list_folder("b"), list_folder("a"));
  EXPECT_EQ(status_of("b/mapped").st_mtime, 2000);
  EXPECT_TRUE(read_file("b/mapped") == mapped && read_file("b/sub/buffered") == buffered);
  EXPECT_EQ(mode_of("b/sub/buffered"), 0750u);
  EXPECT_EQ(mode_of("b/empty"), 0400u);
  EXPECT_TRUE(S_ISFIFO(status_of("b/pipe").st_mode));
  EXPECT_EQ(take_string(g_file_read_link(home_path("b/link").c_str(), nullptr)), "nowhere");
}

TEST_F(Transfer, DuplicatesTakeTheFirstFreeName) {
  for (const char *name :
       {"r.txt", "copy of my notes", "12th copy of a", "link to a", "folder/inner", "caf\xe9"})
    write_file(name, name);
  make_folder("copy of folder");
  // The rows run in order and build on each other: the second "r.txt" finds the first copy in its
  // way. An existing "copy of" or "12th copy of" is taken off before a name is chosen, whereas
  // "link to" is kept and gets another one in front. The names with \xe9 are not valid UTF-8 and
  // must pass through byte for byte.
  struct {
    decltype(&copying) start;
    const char *source, *made;
  } cases[] = {
      {copying, "r.txt", "copy of r.txt"},
      {copying, "r.txt", "another copy of r.txt"},
      {copying, "r.txt", "third copy of r.txt"},
      {copying, "third copy of r.txt", "4th copy of r.txt"},
      {copying, "copy of my notes", "another copy of my notes"},
      {copying, "12th copy of a", "copy of a"},
      {copying, "folder", "another copy of folder"},
      {linking, "link to a", "link to link to a"},
      {copying, "caf\xe9", "copy of caf\xe9"},
      {copying, "copy of caf\xe9", "another copy of caf\xe9"},
      {linking, "caf\xe9", "link to caf\xe9"},
  };
  for (auto [start, source, made] : cases) {
    EXPECT_THAT(finish(start(source, source)).new_files, ElementsAre(made));
    EXPECT_EQ(read_file(made), read_file(source));
  }
  // The comparison in the loop says nothing of what is inside a folder, so that is checked here.
  EXPECT_TRUE(exists("another copy of folder/inner"));
}

TEST_F(Transfer, AnotherNameOfTheSameEntryIsTheSameFile) {
  write_file("a/f", "only copy");
  ASSERT_EQ(link(home_path("a/f").c_str(), home_path("hard").c_str()), 0);
  // Through this link "b/f" and "a/f" are one entry in one folder. Copying or linking then makes a
  // duplicate, and moving does nothing.
  make_link("b", "a");
  EXPECT_THAT(finish(copying("a/f", "b/f")).new_files, ElementsAre("copy of f"));
  EXPECT_THAT(finish(linking("a/f", "b/f")).new_files, ElementsAre("link to f"));
  EXPECT_THAT(finish(moving("a/f", "b/f")).new_files, IsEmpty());
  EXPECT_EQ(read_file("a/f"), "only copy");

  // A hard link is an entry of its own.
  finish(moving("a/f", "hard"), {kYes});
  // rename() leaves both names in place when they are hard links to one file, so the source's name
  // has to be removed separately.
  EXPECT_FALSE(exists("a/f"));
  EXPECT_EQ(read_file("hard"), "only copy");
}

TEST_F(Transfer, AMergeDoesNotFollowALinkBackIntoItsSource) {
  write_file("a/d/sub/f", "only copy");
  make_link("b/d/sub", home_path("a/d/sub"));
  // Merging "a/d" into "b/d" would follow the link and put "f" onto itself. Replacing it there
  // would destroy the only copy.
  EXPECT_THAT(finish(moving("a/d", "b/d"), {kYes}).questions, ElementsAre(HasSubstr("into itself")));
  EXPECT_EQ(read_file("a/d/sub/f"), "only copy");
}

TEST_F(Transfer, ASourceIsReadBeforeItIsReplacedAsATarget) {
  // Enough names that some are listed before the subfolder, whatever the file system's order.
  Strings names = {"a", "b", "c", "e", "f", "g", "h", "i"};
  auto fill = [&](const std::string &folder) {
    // Each file holds the name of its folder, so its contents later tell where it came from.
    for (const auto &name : names)
      write_file(join_path(folder, name), folder);
  };
  auto expect_filled = [&](const std::string &folder, const std::string &from) {
    for (const auto &name : names)
      EXPECT_EQ(read_file(join_path(folder, name)), from) << folder << "/" << name;
  };

  for (const char *folder : {"up", "up/d", "up/d/d", "up/d/d/d"})
    fill(folder);
  // The first pair writes into "up/d", whose files are the sources of the pairs after it. They
  // must reach "up" before they are replaced, and the same holds one level deeper for "up/d/d/d".
  Strings sources = {"up/d/d"}, targets = {"up/d"};
  for (const auto &name : names) {
    sources.push_back("up/d/" + name);
    targets.push_back("up/" + name);
  }
  finish(lorvan_vfs_move_files(paths_to(sources).get(), paths_to(targets).get(), nullptr), {kYesToAll});
  expect_filled("up", "up/d");
  expect_filled("up/d", "up/d/d");
  expect_filled("up/d/d", "up/d/d/d");

  fill("down/d");
  fill("down/d/d");
  // The files of "down/d/d" are targets and also sources for "down/d/d/d", so they have to be
  // copied on before "down/d" overwrites them.
  finish(copying("down/d", "down/d/d"), {kYesToAll});
  expect_filled("down/d/d", "down/d");
  expect_filled("down/d/d/d", "down/d/d");
}

TEST_F(Transfer, ReplacingAllSparesASourceThatWasSkipped) {
  write_file("d/f/in-the-way");
  write_file("d/d/f", "outer");
  write_file("d/d/d/f", "inner");
  // "d/d/f" cannot replace the full folder "d/f" and is skipped, so it stays where "d/d/d/f" is to
  // go. "Yes to all" would let that file overwrite it, hence one more question.
  auto report = finish(moving("d/d", "d"), {kYesToAll, kYes, kYes});
  EXPECT_THAT(report.questions.back(), HasSubstr("skipped"));
  EXPECT_EQ(read_file("d/d/f") + read_file("d/d/d/f"), "outerinner");
}

TEST_F(Transfer, AFileIsNotReplacedByALinkToItself) {
  write_file("b/f", "only copy");
  make_link("a/f", home_path("b/f"));
  // A link is copied as a link. Put in the place of "b/f" it would point to itself and the data
  // would be gone, so the step after the first yes has to fail.
  finish(copying("a/f", "b/f"), {kYes, kYes});
  finish(moving("a/f", "b/f"), {kYes, kYes});
  EXPECT_THAT(finish(linking("a/f", "b/f"), {kYes}).errors, ElementsAre(HasSubstr("link to itself")));
  EXPECT_EQ(read_file("b/f"), "only copy");
}

TEST_F(Transfer, ReplacesAnyKindByAnyKindButAFullFolder) {
  write_file("a/file-over-file", "new");
  write_file("b/file-over-file", "old");
  write_file("a/file-over-link", "new");
  make_link("b/file-over-link", "nowhere");
  write_file("a/file-over-empty", "new");
  make_folder("b/file-over-empty");
  write_file("a/folder-over-file/inner", "new");
  write_file("b/folder-over-file", "old");
  write_file("a/file-over-full", "new");
  write_file("b/file-over-full/inner", "old");
  // Taken before the move, which empties most of "a".
  Strings names = list_folder("a");

  // The first answer covers all replacements. The second skips the full folder, the one target
  // that cannot be removed.
  auto report = finish(moving("a", "b"), {kYesToAll, kYes});
  EXPECT_THAT(report.questions, ElementsAre(HasSubstr("Would you like to replace it?"),
                                            StartsWith("Failed to remove \"file-over-full\"")));
  for (const char *name :
       {"b/file-over-file", "b/file-over-link", "b/file-over-empty", "b/folder-over-file/inner"})
    EXPECT_EQ(read_file(name), "new") << name;
  EXPECT_EQ(read_file("b/file-over-full/inner"), "old");
  // Equal listings also show that no temporary names were left behind.
  EXPECT_EQ(list_folder("b"), names);
  EXPECT_THAT(list_folder("a"), ElementsAre("file-over-full"));
}

TEST_F(Transfer, TheOldFileOutlivesAReplacementThatFails) {
  write_file("a/unreadable", "new", 0);
  write_file("a/large", noise(9 * kMiB));
  write_file("a/folder/fine", "new");
  write_file("a/folder/unreadable", "new", 0);
  write_file("b/f", "old");
  become_unprivileged();
  // Writes past 4096 bytes fail from here on, so the large file cannot be completed while the
  // small ones can.
  FileSizeLimit limit(4096);

  // The last question of each row tells how far the job got: opening the source, writing the new
  // file, or finding that a folder lacks one of its files. After each of them "b" must hold the
  // old file and nothing else.
  struct {
    const char *source;
    Answers answers;
    std::string last_question;
  } cases[] = {
      {"a/unreadable", {kYes}, "for reading"},
      {"a/large", {kYes, kYes}, "Failed to write data to \"" + home_path("b/f") + "\""},
      {"a/folder", {kYes, kYes, kYes}, "\"f\" was not replaced"},
      {"a/folder", {kYes, kCancel}, "for reading"},
  };
  for (auto &[source, answers, last_question] : cases) {
    auto report = finish(moving(source, "b/f"), answers);
    EXPECT_THAT(report.questions.back(), HasSubstr(last_question));
    EXPECT_THAT(report.new_files, IsEmpty());
    EXPECT_THAT(list_folder("b"), ElementsAre("f"));
    EXPECT_EQ(read_file("b/f"), "old");
    EXPECT_TRUE(exists(source));
  }
  // "fine" could be copied, but is still in its source because the folder as a whole did not
  // replace its target.
  EXPECT_THAT(list_folder("a/folder"), ElementsAre("fine", "unreadable"));
}

TEST_F(Transfer, AFolderThatCannotBeListedIsNamedAndNothingIsCopied) {
  write_file("a/first");
  write_file("a/closed/inner");
  set_mode("a/closed", 0);
  become_unprivileged();

  auto report = finish(copying("a", "b"));
  // The whole tree is listed before anything is written, so a folder that cannot be opened ends
  // the job with an error and not a question, and even "first" is not copied.
  EXPECT_THAT(report.errors, ElementsAre(StartsWith("Failed to open directory \"closed\": ")));
  EXPECT_THAT(report.questions, IsEmpty());
  EXPECT_FALSE(exists("b"));
}

TEST_F(Transfer, CancellingMidwayLeavesBothFilesAndSaysNothing) {
  // The cast comes before the shift because 16 << 30 does not fit into an int. The file is
  // extended without data, so it takes up hardly any disk space.
  constexpr off_t kHuge = off_t(16) << 30;
  std::string source = write_file(other_device_path("huge"));
  ASSERT_EQ(truncate(source.c_str(), kHuge), 0);
  write_file("b/old", "old");

  for (auto [target, answers] : {std::pair{"b/new", Answers{}}, {"b/old", Answers{kYes}}}) {
    auto job = moving(source, target);
    // The first progress report cancels the job, while most of the copy is still to be done.
    connect_for_life(job, "percent", [&] { lorvan_vfs_job_cancel(job); });
    auto report = finish(job, answers);
    EXPECT_THAT(report.errors, IsEmpty());
    EXPECT_THAT(report.new_files, IsEmpty());
    EXPECT_THAT(list_folder("b"), ElementsAre("old"));
    EXPECT_EQ(read_file("b/old"), "old");
    EXPECT_EQ(status_of(source).st_size, kHuge);
  }
}

TEST_F(Transfer, ACancelledMoveRenamesNothingMore) {
  write_file("a");
  auto job = lorvan_vfs_transfer_job_new(paths_to({"a"}).get(), paths_to({"b"}).get(), true, nullptr);
  // Cancelled before it is launched, the job still has to reach its end, or finish() would wait
  // for ever.
  lorvan_vfs_job_cancel(job);
  lorvan_vfs_job_launch(job);
  EXPECT_TRUE(finish(job).quiet());
  EXPECT_TRUE(exists("a"));
}

TEST_F(Transfer, AMoveBetweenFileSystemsMergesAndLeavesWhatWasSkipped) {
  std::string source = other_device_path("d");
  for (const char *name : {"/sub/moved", "/kept1", "/kept2"})
    write_file(source + name, "new");
  std::string large = noise(9 * kMiB);
  write_file(source + "/large", large);
  write_file("d/kept1", "old");
  write_file("d/kept2", "old");
  // A socket cannot be copied to the other device, so it brings up the one question that the
  // handler below does not answer.
  mknod((source + "/socket").c_str(), S_IFSOCK | 0600, 0);

  int conflicts = 0;
  auto job = moving(source, "d");
  // Connected ahead of finish(), this handler settles conflicts between files, so they do not turn
  // up among the questions. Its "no to all" also covers the second conflict, which is why one call
  // is expected.
  connect_for_life(job, "ask-replace", [&](LorvanVfsInfo *from, LorvanVfsInfo *to) {
    EXPECT_EQ(lorvan_vfs_path_dup_string(from->path), join_path(source, from->display_name));
    EXPECT_EQ(lorvan_vfs_path_dup_string(to->path), join_path(home_path("d"), from->display_name));
    ++conflicts;
    return kNoToAll;
  });
  auto report = finish(job, {kYes});
  EXPECT_EQ(conflicts, 1);
  EXPECT_THAT(report.questions, ElementsAre(HasSubstr("Special files cannot be copied")));
  // What was skipped stays, and with it the source folder, which is not empty.
  EXPECT_THAT(list_folder(source), ElementsAre("kept1", "kept2", "socket"));
  EXPECT_EQ(read_file("d/sub/moved") + read_file("d/kept1") + read_file("d/kept2"), "newoldold");
  EXPECT_TRUE(read_file("d/large") == large);
}

TEST_F(Transfer, AMoveKeepsItsSourceUntilItIsWrittenAndReportsOneThatStays) {
  std::string large = write_file(other_device_path("large"), noise(kMiB));
  std::string locked = write_file(other_device_path("locked/f"), "data");
  become_unprivileged();
  {
    FileSizeLimit limit(4096);
    EXPECT_THAT(finish(moving(large, "large"), {kYes}).questions,
                ElementsAre(HasSubstr("Failed to write data")));
    EXPECT_EQ(status_of(large).st_size, off_t(kMiB));
  }
  set_mode(other_device_path("locked"), 0555);
  // The data has been written when removing the source fails. The folder is opened up while the
  // question waits, so the retry succeeds.
  auto report = finish(moving(locked, "f"), {kRetry}, [&] { set_mode(other_device_path("locked"), 0755); });
  EXPECT_THAT(report.questions, ElementsAre(StartsWith("Failed to remove \"f\": ")));
  EXPECT_FALSE(exists(locked));
  EXPECT_EQ(read_file("f"), "data");
}

TEST_F(Transfer, AMoveOntoADanglingLinkAsks) {
  write_file("a", "data");
  make_link("b", "nowhere");
  // A check that followed the link would find nothing at "b" and replace the link without asking.
  finish(moving("a", "b"), {kNo});
  EXPECT_TRUE(exists("a") && S_ISLNK(status_of("b").st_mode));
}

TEST_F(Transfer, AFolderIsCopiedButNeverMovedIntoItself) {
  write_file("a/sub/f", "data");
  make_link("door", "a/sub");
  // The second target reaches the same folder through a link, so comparing the names alone would
  // not notice it.
  for (const char *target : {"a/sub/a", "door/a"}) {
    EXPECT_THAT(finish(moving("a", target)).errors, ElementsAre(HasSubstr("into itself")));
    EXPECT_THAT(list_folder("a/sub"), ElementsAre("f"));
  }
  EXPECT_TRUE(finish(copying("a", "a/sub/a")).quiet());
  // The copy holds "f" but no further "a", so it did not go on to copy itself.
  EXPECT_THAT(list_folder("a/sub/a/sub"), ElementsAre("f"));

  Owned<GError> error;
  EXPECT_FALSE(lorvan_vfs_move_file(path_to("/").get(), path_to("a/root").get(), out(error)));
  EXPECT_STREQ(error->message, "Operation not supported");
}

// Where a file system has no files without names, one is written beside its target under a hidden name.
static Strings unfinished_in(const std::string &folder) {
  Strings names;
  std::ranges::copy_if(list_folder(folder), std::back_inserter(names),
                       [](const std::string &name) { return name.starts_with(".varnholt-"); });
  return names;
}

TEST_F(Transfer, ACloseThatFailsIsAFailedWrite) {
  write_file("a", "data");
  // The callback runs in the middle of the copy and closes every descriptor on a file under the
  // home folder except the source. When the copy later closes its target, the call fails.
  // Returning true lets the copy go on.
  auto close_target = [](guint64) {
    for (const auto &number : list_folder("/proc/self/fd")) {
      auto filename = take_string(g_file_read_link(("/proc/self/fd/" + number).c_str(), nullptr));
      if (filename.starts_with(home_path("")) && filename != home_path("a"))
        close(std::stoi(number));
    }
    return true;
  };
  Owned<GError> error;
  // Called directly, without a job, so that the callback and the error are in the test's own
  // hands.
  ASSERT_FALSE(_lorvan_vfs_ops_copy(path_to("a").get(), path_to("b").get(), close_target, out(error)));
  EXPECT_THAT(error->message, HasSubstr("Failed to write data to \"" + home_path("b") + "\""));
  EXPECT_FALSE(exists("b"));
  EXPECT_THAT(unfinished_in(""), IsEmpty());
}

TEST_F(Transfer, SetIdBitsStayOnlyWithTheOwner) {
  write_file("own", "x", 06755);
  finish(copying("own", "own-copy"));
  EXPECT_EQ(mode_of("own-copy"), 06755u);

  if (geteuid() != 0)
    GTEST_SKIP() << "Only root can give a file away";
  // Changing the owner may clear the set-id bits, so the mode is set afterwards.
  ASSERT_EQ(chown(write_file("foreign", "x").c_str(), 1234, 1234), 0);
  set_mode("foreign", 06555);
  finish(copying("foreign", "foreign-copy"));
  // The copy belongs to root and not to 1234, so 06555 loses its set-id bits; it also gains write
  // permission for its owner.
  EXPECT_EQ(mode_of("foreign-copy"), 0755u);
}

constexpr size_t kSmallDisk = 64 << 10;

// The mounts are the test's own, and must be there before any thread is.
TEST(TransferWithMounts, AFullDiskAndAMountPointAreReported) {
  if (!mount_small_disk("small", kSmallDisk))
    GTEST_SKIP() << "Cannot mount";
  write_file("large", noise(kMiB));
  write_file("little", "data");
  write_file("small/large", "old");

  // Started only now because the library may start threads, and the mount has to come before
  // those.
  lorvan_vfs_init();
  auto report = finish(lorvan_vfs_move_files(paths_to({"large", "little"}).get(),
                                             paths_to({"small/large", "small/little"}).get(), nullptr),
                       {kYes});
  // A full disk is an error and not a question. "little" arrives although it stands after the file
  // that failed, and the old "small/large" is kept.
  EXPECT_THAT(report.errors, ElementsAre(HasSubstr(g_strerror(ENOSPC))));
  EXPECT_THAT(report.new_files, ElementsAre("little"));
  EXPECT_EQ(read_file("small/large"), "old");
  EXPECT_EQ(status_of("large").st_size, off_t(kMiB));

  // A mount point cannot be renamed or removed while it is mounted, so the system answers that it
  // is busy.
  EXPECT_THAT(finish(moving("small", "elsewhere"), {kYes}).questions,
              ElementsAre(HasSubstr(g_strerror(EBUSY))));
  lorvan_vfs_shutdown();
}

TEST(TransferWithMounts, WhatDoesNotFitLeavesNoFileCutShortAndNoFolderEmptied) {
  if (!mount_small_disk("small", kSmallDisk))
    GTEST_SKIP() << "Cannot mount";
  std::string little = noise(4096), large = noise(kMiB);
  write_file("little", little);
  write_file("large", large);
  write_file("folder/sub/large", large);
  write_file("merged/large", large);
  // This folder is there before the job, so it must survive the failure, while "small/folder",
  // which the job makes itself, must vanish again.
  make_folder("small/merged");

  lorvan_vfs_init();
  auto report = finish(lorvan_vfs_copy_files(
      paths_to({"little", "folder", "merged", "large"}).get(),
      paths_to({"small/little", "small/folder", "small/merged", "small/large"}).get(), nullptr));
  // One error, although three of the sources are too large: the first one that does not fit ends
  // the job.
  EXPECT_THAT(report.errors, ElementsAre(HasSubstr(g_strerror(ENOSPC))));
  EXPECT_THAT(report.new_files, ElementsAre("little"));
  EXPECT_THAT(list_folder("small"), ElementsAre("little", "merged"));
  EXPECT_THAT(list_folder("small/merged"), IsEmpty());
  EXPECT_TRUE(read_file("small/little") == little);

  EXPECT_THAT(finish(moving("large", "small/moved")).errors, ElementsAre(HasSubstr(g_strerror(ENOSPC))));
  EXPECT_THAT(list_folder("small"), ElementsAre("little", "merged"));
  EXPECT_TRUE(read_file("large") == large);
  lorvan_vfs_shutdown();
}

// The program's own answer to a write beyond the user's limit on file sizes, not the sandbox's.
TEST(TransferUnderAFileSizeLimit, AWriteBeyondItIsAskedAboutAndNothingElseEnds) {
  write_file("large", noise(kMiB));
  write_file("folder/sub/large", noise(kMiB));
  write_file("small", noise(8192));
  FileSizeLimit limit(4096);
  // By default this signal ends the process. It is reset before the library starts, so the test
  // survives only if the library itself sees to it that the write fails with EFBIG.
  signal(SIGXFSZ, SIG_DFL);
  lorvan_vfs_init();
  for (const char *source : {"large", "folder", "small"}) {
    auto report = finish(copying(source, "copy"), {kYes});
    // The nested file leads to a single question too, and the folders made for it are gone
    // afterwards.
    EXPECT_THAT(report.questions, ElementsAre(HasSubstr(g_strerror(EFBIG))));
    EXPECT_THAT(report.new_files, IsEmpty());
    EXPECT_FALSE(exists("copy")) << source;
    EXPECT_THAT(unfinished_in(""), IsEmpty());
  }
  EXPECT_EQ(status_of("large").st_size, off_t(kMiB));
  lorvan_vfs_shutdown();
}

// A folder copied where a link to a folder stands goes into that folder; the link was there before the job.
TEST(TransferUnderAFileSizeLimit, ALinkThatAFolderIsCopiedOntoStays) {
  write_file("folder/large", noise(kMiB));
  make_folder("empty");
  ASSERT_EQ(symlink(home_path("empty").c_str(), home_path("link").c_str()), 0);
  FileSizeLimit limit(4096);
  signal(SIGXFSZ, SIG_DFL);
  lorvan_vfs_init();
  auto report = finish(copying("folder", "link"), {kYes});
  EXPECT_THAT(report.questions, ElementsAre(HasSubstr(g_strerror(EFBIG))));
  EXPECT_TRUE(g_file_test(home_path("link").c_str(), G_FILE_TEST_IS_SYMLINK));
  // The partly copied contents are cleared out of the folder behind the link, while the link
  // itself and that folder stay.
  EXPECT_THAT(list_folder("empty"), IsEmpty());
  lorvan_vfs_shutdown();
}

TEST_F(Transfer, AFailedDuplicateIsNamedInItsMessage) {
  write_file("closed/a.txt");
  become_unprivileged();
  // Files in this folder can be read, but none can be added, so the job fails only after it has
  // picked the new name.
  set_mode("closed", 0555);
  // Builds the start of the message. It must show the name that was chosen for the duplicate and
  // not the source's name twice.
  auto attempt = [](const char *verb, const std::string &source, const std::string &made) {
    return "Failed to " + std::string(verb) + " \"" + home_path(source) + "\" to \"" + home_path(made) +
           "\": ";
  };
  EXPECT_THAT(finish(linking("closed/a.txt", "closed/a.txt")).errors,
              ElementsAre(StartsWith(attempt("link", "closed/a.txt", "closed/link to a.txt"))));
  EXPECT_THAT(finish(copying("closed/a.txt", "closed/a.txt"), {kNo}).questions,
              ElementsAre(StartsWith(attempt("copy", "closed/a.txt", "closed/copy of a.txt"))));

  // Gone before its link was made: still no link onto its own name.
  EXPECT_THAT(finish(linking("gone.txt", "gone.txt")).errors,
              ElementsAre(StartsWith(attempt("link", "gone.txt", "link to gone.txt"))));
  EXPECT_FALSE(exists("link to gone.txt"));
}
