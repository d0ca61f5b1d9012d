/*
 * Holds a folder object while the disk changes beneath it and checks its file list and signals.
 * contents() reads the list that the folder has at that moment, so tests that rely on the monitor
 * wait for it, while those that call lorvan_folder_reload() compare at once. Names are sorted
 * before comparing, so that the order of the list does not matter.
 */
#include <sys/stat.h>

#include <algorithm>

#include "tests/app/files-fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

static Strings names_of(GList *files) {
  Strings names;
  for (LorvanFile *file : items<LorvanFile>(files))
    names.push_back(lorvan_file_get_display_name(file));
  std::ranges::sort(names);
  return names;
}

static Strings contents(LorvanFolder *folder) {
  return names_of(lorvan_folder_get_files(folder));
}

using Folder = FilesFixture;

TEST_F(Folder, ReloadAnnouncesOnlyTheDifference) {
  for (const char *name : {"d/grows", "d/old", "d/same", "d/turns", "d/unread"})
    write_file(name, "1");
  auto d = folder("d");
  EXPECT_EQ(folder("d").get(), d.get());
  // Asking for the size loads the facts of two files, and the reload then sees that grows has
  // changed. The file unread stays unloaded, and the reload must not load it.
  for (const char *name : {"d/grows", "d/same"})
    lorvan_file_get_size(file(name).get());

  Strings events;
  Connections log;
  log.add(d, "files-added", [&](GList *files) { events.push_back("+" + join(names_of(files), ",")); });
  log.add(d, "files-removed", [&](GList *files) { events.push_back("-" + join(names_of(files), ",")); });
  log.add(monitor, "file-changed",
          [&](LorvanFile *file) { events.push_back(lorvan_file_get_display_name(file)); });
  lorvan_folder_reload(d);
  EXPECT_THAT(events, IsEmpty());

  rename_on_disk("d/old", "d/new");
  write_file("d/grows", "123");
  // A folder takes over the file's name, which is reported as a change of turns and not as a
  // removal and an addition.
  remove_on_disk("d/turns");
  make_folder("d/turns");
  lorvan_folder_reload(d);
  EXPECT_THAT(events, testing::UnorderedElementsAre("+new", "-old", "grows", "turns"));
  EXPECT_EQ(lorvan_file_get_size(file("d/grows").get()), 3);
  EXPECT_TRUE(lorvan_file_is_directory_fast(file("d/turns").get()));
  EXPECT_FALSE(lorvan_file_has_status(file("d/unread").get()));
}

TEST_F(Folder, FollowsTheDiskWithoutListingAgain) {
  make_folder("d");
  auto d = folder("d");
  SignalCount listings(d, "notify::loading");
  for (size_t size : {1, 2, 3}) {
    write_file("d/download", std::string(size, 'x'));
    ASSERT_EVENTUALLY(contents(d) == Strings{"download"} &&
                      lorvan_file_get_size(file("d/download").get()) == gint64(size));
  }
  rename_on_disk("d/download", "d/done");
  ASSERT_EVENTUALLY(contents(d) == Strings{"done"});
  EXPECT_EQ(listings.count, 0);
}

TEST_F(Folder, AnEntryMayComeAndGoWhileSomebodyHoldsItsPredecessor) {
  make_folder("d");
  auto d = folder("d");
  std::vector<Ref<LorvanFile>> held;
  for (int round = 0; round < 2; ++round) {
    make_folder("d/sub");
    ASSERT_EVENTUALLY(contents(d).size() == 1);
    // Kept into the next round, where a new d/sub has to appear although the object of the removed
    // one is still alive.
    held.push_back(file("d/sub"));
    auto sub = folder("d/sub");
    SignalCount ends(sub, "destroy");
    remove_on_disk("d/sub");
    ASSERT_EVENTUALLY(contents(d).empty() && ends.count == 1);
  }
}

TEST_F(Folder, GoesWithItsDirectoryWhenThatIsRenamedHere) {
  write_file("d/a");
  auto d = folder("d");
  ASSERT_TRUE(lorvan_file_rename(file("d").get(), "e", nullptr));
  // Written under the new name, so b shows up just if the folder object follows its directory
  // there.
  write_file("e/b");
  ASSERT_EVENTUALLY(contents(d) == Strings{"a", "b"});
  EXPECT_TRUE(lorvan_folder_contains(d, file("e/a").get()));
}

TEST_F(Folder, KeepsTheReasonWhyItCannotBeRead) {
  become_unprivileged();
  write_file("d/a");
  auto d = folder("d");
  SignalCount errors(d, "error");
  chmod(home_path("d").c_str(), 0);
  lorvan_folder_reload(d);
  EXPECT_EQ(errors.count, 1);
  EXPECT_EQ(lorvan_folder_get_error(d)->code, G_FILE_ERROR_ACCES);
  EXPECT_THAT(contents(d), IsEmpty());

  chmod(home_path("d").c_str(), 0755);
  // d is still held, so folder() gives that same object; it must list again and forget the error.
  EXPECT_THAT(contents(folder("d").get()), ElementsAre("a"));
  EXPECT_FALSE(lorvan_folder_get_error(d));
}
