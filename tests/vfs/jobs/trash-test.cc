#include <fcntl.h>

#include "tests/vfs/jobs/job-run.h"
#include "vfs/jobs/lorvan-vfs-trash.h"

using Trash = JobTest;

static const std::string kFiles = ".local/share/Trash/files/";
static const std::string kInfo = ".local/share/Trash/info/";

static Ref<LorvanVfsInfo> info_of(const std::string &uri) {
  return _lorvan_vfs_info_new_for_path(path_to(uri).get(), nullptr);
}

static std::string origin_of(const std::string &uri) {
  return lorvan_vfs_info_get_metadata(info_of(uri).get(), LORVAN_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH,
                                      nullptr)
      .value_or("<none>");
}

static Strings shown_in_trash() {
  Strings names;
  for (LorvanVfsInfo *info : _lorvan_vfs_listdir_infos_fast(path_to("trash:").get(), nullptr))
    names.push_back(info->display_name);
  std::ranges::sort(names);
  return names;
}

TEST_F(Trash, FilesOfOneNameLieSideBySideAndGoBackWhereTheyWere) {
  write_file("x y/ä%.txt", "first");
  write_file("z/ä%.txt", "second");
  EXPECT_THAT(finish(trashing("x y/ä%.txt")).new_files, ElementsAre("0-ä%.txt"));
  // The name is already taken in files/, so the second item is stored with "$1" at its end. Only
  // the stored name carries it: both items are displayed as "ä%.txt".
  EXPECT_THAT(finish(trashing("z/ä%.txt")).new_files, ElementsAre("0-ä%.txt$1"));
  EXPECT_THAT(shown_in_trash(), ElementsAre("ä%.txt", "ä%.txt"));
  EXPECT_THAT(read_file(kInfo + "ä%.txt.trashinfo"),
              testing::MatchesRegex("\\[Trash Info]\nPath=" + home_path("x%20y/%C3%A4%25.txt") +
                                    "\nDeletionDate=[-0-9]{10}T[:0-9]{8}\n"));

  std::string first = "trash:///0-%C3%A4%25.txt", second = first + "$1";
  EXPECT_TRUE(finish(moving(first, origin_of(first))).quiet());
  EXPECT_EQ(read_file("x y/ä%.txt"), "first");

  // A new file now occupies the old place. kNo must leave the item and its record intact, since
  // the next move reads its destination from them; kYes replaces "third" with "second" and uses up
  // the record.
  write_file("z/ä%.txt", "third");
  finish(moving(second, origin_of(second)), {kNo});
  EXPECT_EQ(read_file("z/ä%.txt"), "third");
  finish(moving(second, origin_of(second)), {kYes});
  EXPECT_EQ(read_file("z/ä%.txt"), "second");
  EXPECT_THAT(list_folder(kFiles), IsEmpty());
  EXPECT_THAT(list_folder(kInfo), IsEmpty());
}

TEST_F(Trash, AFolderTravelsFromAnotherFileSystemAndBack) {
  std::string folder = other_device_path("d");
  write_file(folder + "/sub/f", "data");
  EXPECT_TRUE(finish(trashing(folder)).quiet());
  EXPECT_FALSE(exists(folder));
  EXPECT_THAT(list_folder(kInfo), ElementsAre("d.trashinfo"));
  // Only the item itself has a record, d.trashinfo. The origin of a file inside it is the recorded
  // path plus the rest of the URI.
  EXPECT_EQ(origin_of("trash:///0-d/sub/f"), folder + "/sub/f");

  EXPECT_THAT(finish(moving("trash:///0-d/sub/f", "trash:///0-d/f"), {kYes}).questions,
              ElementsAre(HasSubstr("Cannot move or copy files within the trash")));
  EXPECT_TRUE(finish(moving("trash:///0-d", folder)).quiet());
  EXPECT_EQ(read_file(folder + "/sub/f"), "data");
  EXPECT_THAT(list_folder(kInfo), IsEmpty());
}

TEST_F(Trash, AFailedAttemptRemovesWhatItMadeAndNothingElse) {
  write_file(kFiles + "f", "lost its record");
  std::string source = write_file(other_device_path("f"), std::string(100000, 'x'));
  {
    FileSizeLimit limit(4096);
    finish(trashing(source), {kYes});
  }
  EXPECT_TRUE(exists(source));
  EXPECT_THAT(list_folder(kFiles), ElementsAre("f"));
  EXPECT_THAT(list_folder(kInfo), IsEmpty());

  // files/f has no record, yet its name counts as taken. Judging by info/ alone would pick "f"
  // again and endanger the file that is there.
  EXPECT_THAT(finish(trashing(source)).new_files, ElementsAre("0-f$1"));
  EXPECT_EQ(read_file(kFiles + "f"), "lost its record");
}

TEST_F(Trash, ABrokenTrashFolderIsReported) {
  make_link(".local/share/Trash/info", "nowhere");
  write_file("f");
  finish(trashing("f"), {kYes});
  EXPECT_TRUE(exists("f"));
}

TEST_F(Trash, TheLongestNamesFit) {
  // One byte and then two for each "ä" give odd lengths only, so the loop ends at exactly 255
  // bytes, 1 + 127 * 2. That leaves no room for ".trashinfo" or "$1": the stored name has to be
  // shorter, and a cut inside an "ä" would make it invalid UTF-8.
  std::string name = "x";
  while (name.size() < NAME_MAX)
    name += "ä";
  for (int n = 0; n < 2; ++n) {
    write_file(name);
    auto report = finish(trashing(name));
    ASSERT_EQ(report.new_files.size(), 1u);
    EXPECT_TRUE(g_utf8_validate(report.new_files[0].c_str(), -1, nullptr));
  }
  EXPECT_THAT(shown_in_trash(), ElementsAre(name, name));
}

TEST_F(Trash, RefusesAFolderThatHoldsIt) {
  write_file(".local/keep");
  EXPECT_THAT(finish(trashing(".local")).errors, ElementsAre(HasSubstr("contains the trash")));
  EXPECT_FALSE(exists(kInfo));
  finish(trashing(".local/keep"));
  EXPECT_THAT(finish(trashing(kInfo)).errors, ElementsAre(HasSubstr("contains the trash")));
  EXPECT_THAT(list_folder(kInfo), ElementsAre("keep.trashinfo"));
}

TEST_F(Trash, EmptyingFollowsNoLinkAndTheIconKeepsUp) {
  auto icon = [] { return std::string(info_of("trash:")->custom_icon); };
  write_file("outside/f");
  make_link("link", home_path("outside"));
  make_link("folder/link", home_path("outside"));
  EXPECT_EQ(icon(), "gnome-fs-trash-empty");
  finish(trashing("link"));
  finish(trashing("folder"));
  EXPECT_EQ(icon(), "gnome-fs-trash-full");
  EXPECT_TRUE(finish(deleting("trash:")).quiet());
  EXPECT_EQ(icon(), "gnome-fs-trash-empty");
  EXPECT_THAT(list_folder(kInfo), IsEmpty());
  EXPECT_TRUE(exists("outside/f"));

  // Another program's change within the same second.
  timespec times[] = {{}, status_of(kFiles).st_mtim};
  // Flipping the lowest bit moves the time by one nanosecond and stays within the second: 500
  // becomes 501, 999999999 becomes 999999998. An icon refreshed by whole seconds would still show
  // an empty trash.
  times[1].tv_nsec ^= 1;
  write_file(kFiles + "foreign");
  utimensat(AT_FDCWD, home_path(kFiles).c_str(), times, 0);
  EXPECT_EQ(icon(), "gnome-fs-trash-full");
}

TEST_F(Trash, OnlyANumberADashAndANameMakeAnItem) {
  for (const char *uri :
       {"trash:///", "trash:///abc", "trash:///7-", "trash:///-x", "trash:///0x", "trash:///0-.."}) {
    Owned<GError> error;
    ASSERT_FALSE(_lorvan_vfs_trash_path_resolve(path_to(uri).get(), out(error))) << uri;
    EXPECT_THAT(error->message, HasSubstr("does not refer to a valid resource"));
  }
  EXPECT_FALSE(_lorvan_vfs_trash_path_resolve(path_to("trash:///7-x").get(), nullptr));
  // Only the first dash divides the number from the name, so "0-1-x" is the item "1-x", and "y/z"
  // is a path inside it.
  EXPECT_EQ(_lorvan_vfs_trash_path_resolve(path_to("trash:///0-1-x/y/z").get(), nullptr),
            home_path(kFiles + "1-x/y/z"));
}

TEST_F(Trash, IsSharedWithOtherPrograms) {
  std::string ours = write_file("docs/our fïle #1.txt", "ours");
  finish(trashing(ours));
  EXPECT_THAT(run_program({"trash-list"}).output, HasSubstr(ours));
  // After sh -c, the word that follows the script becomes $0, so a path with a space and a "#"
  // reaches trash-restore as one argument.
  EXPECT_EQ(run_program({"sh", "-c", "echo 0 | trash-restore \"$0\"", ours}).status, 0);
  EXPECT_EQ(read_file(ours), "ours");
  EXPECT_THAT(shown_in_trash(), IsEmpty());

  std::string theirs = write_file("docs/their fïle 100%.txt", "theirs");
  ASSERT_EQ(run_program({"trash-put", theirs}).status, 0);
  EXPECT_THAT(shown_in_trash(), ElementsAre("their fïle 100%.txt"));
  std::string item = lorvan_vfs_path_dup_uri(
      _lorvan_vfs_trash_scan(path_to("trash:").get(), true, nullptr, nullptr).front());
  EXPECT_TRUE(finish(moving(item, origin_of(item))).quiet());
  EXPECT_EQ(read_file(theirs), "theirs");
  EXPECT_THAT(run_program({"trash-list"}).output, testing::Not(HasSubstr(theirs)));
}

// The mount is the test's own, and must be there before any thread is.
TEST(TrashWithMounts, ARestoreThatDoesNotFitLeavesTheItemWhole) {
  if (!mount_small_disk("small", 64 << 10))
    GTEST_SKIP() << "Cannot mount";
  // 40 KiB fits on the 64 KiB disk once, not twice. Trashing takes the report off it, the filler
  // takes its room, and at most 24 KiB remain for the restore, whose partial copy must not stay
  // behind.
  std::string report(40 << 10, 'r');
  write_file("small/report", report);
  lorvan_vfs_init();
  EXPECT_TRUE(finish(trashing("small/report")).quiet());
  write_file("small/filler", std::string(40 << 10, 'f'));

  EXPECT_THAT(finish(moving("trash:///0-report", "small/report")).errors,
              ElementsAre(HasSubstr(g_strerror(ENOSPC))));
  EXPECT_THAT(list_folder("small"), ElementsAre("filler"));
  EXPECT_TRUE(read_file(kFiles + "report") == report);
  EXPECT_THAT(list_folder(kInfo), ElementsAre("report.trashinfo"));
  lorvan_vfs_shutdown();
}
