/*
 * Each test lays out files, runs a job for creating, linking, deleting, changing attributes,
 * listing or counting, and compares the questions, errors and files that result. Answers are given
 * in the order of the questions, so their number also shows which items were not asked about.
 * Tests that rely on closed folders drop root's rights first, since root passes through whatever
 * the mode says. Links that lead out of a tree, or back into it, show which jobs follow them.
 */
#include "tests/vfs/jobs/job-run.h"

using SimpleJobs = JobTest;

static Ref<LorvanVfsJob> changing_mode(const std::string &name, bool recursive) {
  // Folders get 0750 and files 0640, each under a mask of 0777. Bits outside the mask stay, so
  // 04777 on a file becomes 04640.
  auto all = LorvanVfsFileMode(0777);
  return lorvan_vfs_change_mode(path_to(name).get(), all, LorvanVfsFileMode(0750), all,
                                LorvanVfsFileMode(0640), recursive, nullptr);
}

TEST_F(SimpleJobs, CreatingAsksAboutWhatIsInTheWay) {
  write_file("kept", "old");
  write_file("emptied", "old");
  auto report =
      finish(lorvan_vfs_create_files(paths_to({"kept", "emptied", "missing/f", "new"}).get(), nullptr),
             {kNo, kYes, kYes});
  EXPECT_THAT(report.questions[0], StartsWith("The file \"kept\" already exists."));
  EXPECT_THAT(report.questions[2], StartsWith("Failed to create empty file \"f\": "));
  EXPECT_EQ(read_file("kept") + read_file("emptied") + read_file("new"), "old");

  // Making folders stops with an error at the first name that is taken. "one" stays on disk, yet
  // no new files are reported.
  report = finish(lorvan_vfs_make_directories(paths_to({"one", "kept", "three"}).get(), nullptr));
  EXPECT_THAT(report.errors, ElementsAre(StartsWith("Failed to create directory \"kept\": ")));
  EXPECT_THAT(report.new_files, IsEmpty());
  EXPECT_TRUE(exists("one") && !exists("three"));

  Owned<GError> error;
  // A trash URI is refused at the call, with null and an error, so there is no job to run.
  EXPECT_FALSE(lorvan_vfs_make_directory(path_to("trash:///0-x").get(), out(error)));
  EXPECT_STREQ(error->message, "Operation not supported");
}

TEST_F(SimpleJobs, LinksReplaceOnlyWhenAskedTo) {
  write_file("source", "new");
  write_file("kept", "old");
  write_file("replaced", "old");
  auto report = finish(lorvan_vfs_link_files(paths_to(Strings(3, "source")).get(),
                                             paths_to({"kept", "replaced", "source"}).get(), nullptr),
                       {kNo, kYes});
  // A link onto its own source takes a free name without a question. The target that was kept is
  // reported as well.
  EXPECT_THAT(report.new_files, ElementsAre("kept", "replaced", "link to source"));
  EXPECT_EQ(read_file("kept"), "old");
  EXPECT_EQ(take_string(g_file_read_link(home_path("replaced").c_str(), nullptr)), home_path("source"));
  EXPECT_THAT(finish(linking("source", "trash:///x")).errors,
              ElementsAre(testing::EndsWith(": Operation not supported")));
}

TEST_F(SimpleJobs, DeletingRemovesLinksAsLinks) {
  write_file("outside/f");
  write_file("closed/inner/f");
  write_file("tree/a/b/f");
  // An ordinary file that lists a name which does not exist; neither may lead to a question.
  write_file("tree/this-directory-raw-index", "ghost\n");
  make_link("tree/a/out", home_path("outside"));
  make_link("out", "outside");
  make_link("loop", "loop");
  // This link points through a folder that will be closed, so it can be removed only as a link,
  // without a look at its target.
  make_link("into-closed", "closed/inner");
  become_unprivileged();
  set_mode("closed", 0);

  Strings doomed = {"tree", "out", "loop", "into-closed", "never-there"};
  EXPECT_TRUE(finish(lorvan_vfs_unlink_files(paths_to(doomed).get())).quiet());
  for (const auto &name : doomed)
    EXPECT_FALSE(exists(name)) << name;
  EXPECT_TRUE(exists("outside/f"));
}

TEST_F(SimpleJobs, DeletingTellsOfWhatStays) {
  write_file("tree/locked/f");
  write_file("tree/free");
  become_unprivileged();
  set_mode("tree/locked", 0555);
  // The folders that stay because of "f" raise no questions of their own, and "free" is deleted
  // all the same.
  EXPECT_THAT(finish(deleting("tree"), {kYesToAll}).questions,
              ElementsAre(StartsWith("Failed to remove \"f\": ")));
  EXPECT_THAT(list_folder("tree"), ElementsAre("locked"));
}

TEST_F(SimpleJobs, PermissionsAndOwnersStayInsideTheTree) {
  write_file("outside", "", 0666);
  write_file("tree/sub/f", "", 04777);
  make_link("tree/sub/out", home_path("outside"));
  EXPECT_TRUE(finish(changing_mode("tree", true)).quiet());
  EXPECT_EQ(mode_of("tree"), 0750u);
  EXPECT_EQ(mode_of("tree/sub"), 0750u);
  EXPECT_EQ(mode_of("tree/sub/f"), 04640u);
  EXPECT_EQ(mode_of("outside"), 0666u);

  // A link inside the tree was left alone above, but one that is named directly is followed to its
  // target.
  finish(changing_mode("tree/sub/out", false));
  EXPECT_EQ(mode_of("outside"), 0640u);

  if (geteuid() == 0) {
    finish(lorvan_vfs_change_owner(path_to("tree").get(), 1234, true, nullptr));
    finish(lorvan_vfs_change_group(path_to("tree").get(), 4321, true, nullptr));
    EXPECT_EQ(status_of("tree/sub/f").st_uid, 1234u);
    EXPECT_EQ(status_of("tree/sub/f").st_gid, 4321u);
    // Both ids are still root's, so the link did not carry the change outside.
    EXPECT_EQ(status_of("outside").st_uid + status_of("outside").st_gid, 0u);
  }
  become_unprivileged();
  EXPECT_THAT(finish(lorvan_vfs_change_owner(path_to("outside").get(), 0, false, nullptr), {kYes}).questions,
              ElementsAre(StartsWith("Failed to change file owner of \"outside\": ")));
}

TEST_F(SimpleJobs, TheContentsOfAClosedFolderAreChangedOrAskedAbout) {
  become_unprivileged();
  write_file("tree/closed/inner/f");
  set_mode("tree/closed/inner", 0);
  set_mode("tree/closed", 0);
  // The group change cannot open the folder and asks. The mode change succeeds because a folder
  // gets its new mode before it is read, so 0750 opens "closed" and then "inner".
  EXPECT_THAT(
      finish(lorvan_vfs_change_group(path_to("tree").get(), getgid(), true, nullptr), {kYes}).questions,
      ElementsAre(StartsWith("Failed to open directory \"closed\": ")));
  EXPECT_TRUE(finish(changing_mode("tree", true)).quiet());
  EXPECT_EQ(mode_of("tree/closed/inner/f"), 0640u);
}

TEST_F(SimpleJobs, AListingGoesToTheHandlerThatTakesIt) {
  write_file("folder/f", "data");
  LorvanVfsInfoList taken;
  auto job = lorvan_vfs_listdir(path_to("folder").get());
  connect_for_life(job, "infos-ready", [&](GList *infos) {
    // Returning true takes over the list, which is then freed with `taken`. Without a handler the
    // job must end quietly too.
    taken.reset(infos);
    return true;
  });
  finish(job);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken.front()->size, 4);
  EXPECT_TRUE(finish(lorvan_vfs_listdir(path_to("folder").get())).quiet());
  EXPECT_EQ(finish(lorvan_vfs_listdir(path_to("missing").get())).errors.size(), 1u);
}

TEST_F(SimpleJobs, DeepCount) {
  using Totals = std::array<guint64, 4>;
  auto count = [](const std::string &name, LorvanVfsDeepCountFlags flags = LORVAN_VFS_DEEP_COUNT_FLAGS_NONE) {
    Totals totals = {};
    auto job = lorvan_vfs_deep_count(path_to(name).get(), flags, nullptr);
    connect_for_life(job, "status-ready", [&](guint64 size, guint files, guint folders, guint unreadable) {
      // Each report replaces the one before, so the last one is what counts.
      totals = {size, files, folders, unreadable};
    });
    EXPECT_TRUE(finish(job).quiet());
    return totals;
  };
  write_file("outside/f", "1234567");
  write_file("tree/sub/f", "12345");
  make_folder("tree/closed");
  make_link("tree/dangling", "abc");
  make_link("tree/out", "../outside");
  make_link("tree/sub/up", "..");
  become_unprivileged();
  set_mode("tree/closed", 0);

  // Five bytes of "f" and three of the dangling link's own text. The other links count with the
  // size of the folder they lead to, and "tree", reached again through "up", is added once.
  guint64 size = 5 + 3;
  for (const char *folder : {"tree", "tree/sub", "tree/closed", "outside"})
    size += status_of(folder).st_size;
  // The files are "f" and the three links, the folder is "sub", and "closed" is the unreadable
  // one. The starting folder is not counted.
  EXPECT_EQ(count("tree"), (Totals{size, 4, 1, 1}));
  // Following "out" makes it a folder and adds the seven bytes of its file; "up" leads back into
  // the tree and is still counted as a file.
  EXPECT_EQ(count("tree", LORVAN_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS), (Totals{size + 7, 4, 2, 1}));
  finish(trashing("outside"));
  EXPECT_EQ(count("trash:"), (Totals{7, 1, 1, 0}));
  EXPECT_THAT(finish(lorvan_vfs_deep_count(path_to("tree/closed").get(), {}, nullptr)).errors,
              ElementsAre("Failed to read folder contents"));
}
