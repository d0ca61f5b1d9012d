/*
 * Checks a list of places, volumes and bookmarks against the `.gtk-bookmarks` file behind it, in
 * both directions. Each test writes the file and gets the model through `start()`, then compares
 * the rows as one string of names and the file as its exact text. The file has to be there before
 * the model is got, and the model is released before the application is torn down.
 */
#include <sys/stat.h>

#include "app/core/lorvan-shortcuts-model.h"
#include "tests/app/application-fixture.h"
#include "tests/app/test-volume.h"

class ShortcutsModel : public ApplicationFixture {
 protected:
  void TearDown() override {
    model = nullptr;
    ApplicationFixture::TearDown();
  }

  void start(const std::string &bookmarks) {
    for (const char *name : {"a", "b", "c"})
      make_folder(name);
    write_file(".gtk-bookmarks", bookmarks);
    model = lorvan_shortcuts_model_get_default();
  }

  // `label` brings its own leading space, since it is put straight after the address: " Bee" gives
  // a line that ends in "/b Bee".
  static std::string line(const std::string &name, const std::string &label = "") {
    return "file://" + home_path(name) + label + "\n";
  }

  // The separator has an empty name and so shows as two commas in a row, as in "File System,,a".
  // `bookmarks()` relies on this to take what follows it.
  std::string rows() const {
    Strings names;
    GtkTreeModel *list = GTK_TREE_MODEL(model.get());
    for (GtkTreeIter iter; gtk_tree_model_iter_nth_child(list, &iter, nullptr, names.size());)
      names.push_back(get_cell<std::string>(list, &iter, LORVAN_SHORTCUTS_MODEL_COLUMN_NAME));
    return join(names, ",");
  }

  std::string bookmarks() const { return split(rows(), ",,").back(); }

  static Owned<GtkTreePath> at(int index) { return own(gtk_tree_path_new_from_indices(index, -1)); }

  void rename(const std::string &folder, const char *name) {
    GtkTreeIter iter;
    ASSERT_TRUE(lorvan_shortcuts_model_iter_for_file(model, file(folder).get(), &iter));
    lorvan_shortcuts_model_rename(model, &iter, name);
  }

  // Home, Trash, File System and the separator fill rows 0 to 3. A `Desktop` folder or a removable
  // volume would add a row ahead and make this number wrong.
  static constexpr int kFirstBookmark = 4;
  Ref<LorvanShortcutsModel> model;
};

TEST_F(ShortcutsModel, ListsPlacesThenBookmarks) {
  make_folder("Desktop");
  write_file("plain");
  // Blanks before the address and around the name are dropped, a bare path serves as an address,
  // and a byte that is not UTF-8 becomes U+FFFD. The plain file, the missing folder and the
  // nonsense get no row.
  start("  " + line("b", " \t Two words ") + line("plain") + line("missing") + "nonsense\n\n" +
        home_path("a") + "\n" + line("", " Again") + line("c", " bad\xff"));
  EXPECT_EQ(rows(), "home,Trash,Desktop,File System,,Two words,a,Again,bad\uFFFD");

  // Rows 0 and 4 are home and the separator, which refuse to go. Row 7 is "Again", the one
  // bookmark that is removed.
  for (int index : {0, 4, 7})
    lorvan_shortcuts_model_remove(model, at(index).get());
  EXPECT_EQ(rows(), "home,Trash,Desktop,File System,,Two words,a,bad\uFFFD");
}

TEST_F(ShortcutsModel, EveryChangeKeepsTheLinesThatHaveNoRow) {
  std::string remote = "sftp://host/x  My  server\n";
  std::string unplugged = "file:///media/gone " + std::string(3000, 'x') + "\n";
  start(remote + line("a") + unplugged + line("b", " Bee"));

  EXPECT_FALSE(lorvan_shortcuts_model_append(model, file("a").get()));
  EXPECT_TRUE(lorvan_shortcuts_model_append(model, file("c").get()));
  EXPECT_EQ(read_file(".gtk-bookmarks"), remote + line("a") + unplugged + line("b", " Bee") + line("c"));

  rename("b", "");
  // A newline within a name would break the line in two, so it is written as a space.
  rename("c", "two\nlines");
  // This takes `a` from row 4 to row 6, behind `b` and `c`. The two lines without a row keep their
  // place ahead of them.
  lorvan_shortcuts_model_move(model, at(kFirstBookmark).get(), at(kFirstBookmark + 2).get());
  EXPECT_EQ(read_file(".gtk-bookmarks"),
            remote + unplugged + line("b") + line("c", " two lines") + line("a"));

  for (int left = 3; left > 0; --left)
    lorvan_shortcuts_model_remove(model, at(kFirstBookmark).get());
  EXPECT_EQ(read_file(".gtk-bookmarks"), remote + unplugged);
}

TEST_F(ShortcutsModel, AMoveTellsWhereEachRowCameFrom) {
  start(line("a") + line("b") + line("c"));
  std::vector<int> order;
  // The signal gives the old position for each new one. After row 4 has moved to 6, position 4
  // holds the old row 5 and position 6 the old row 4. The signal passes no length: 7 is the four
  // fixed rows and three bookmarks.
  auto watch = connect(model, "rows-reordered",
                       [&](GtkTreePath *, GtkTreeIter *, int *old) { order.assign(old, old + 7); });
  lorvan_shortcuts_model_move(model, at(4).get(), at(6).get());
  EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 5, 6, 4}));
  lorvan_shortcuts_model_move(model, at(6).get(), at(4).get());
  EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 6, 4, 5}));
}

TEST_F(ShortcutsModel, HearsOfOtherProgramsButNotOfItself) {
  start(line("a"));
  int deletions = 0;
  auto watch = connect(model, "row-deleted", [&] { ++deletions; });
  for (const char *name : {"First", "Second"}) {
    rename("a", name);
    write_file(".gtk-bookmarks", line("a", " Theirs"));
    ASSERT_EVENTUALLY(bookmarks() == "Theirs");
  }

  // Events arrive in order, so by the folder's the bookmarks file's have come.
  lorvan_shortcuts_model_append(model, file("b").get());
  rmdir(home_path("b").c_str());
  ASSERT_EVENTUALLY(bookmarks() == "Theirs");
  // The two reloads each deleted the row of `a`, and the removed folder deleted that of `b`. A
  // reload set off by the model's own writing would raise the count.
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(read_file(".gtk-bookmarks"), line("a", " Theirs"));
}

TEST_F(ShortcutsModel, FollowsARenamedFolderAndRemembersOneThatLeftWithItsDisk) {
  make_link("disk", other_device_path());
  make_folder("disk/photos");
  start(line("a") + line("disk/photos"));
  ASSERT_TRUE(lorvan_file_rename(file("a").get(), "renamed", nullptr));
  EXPECT_EQ(read_file(".gtk-bookmarks"), line("renamed") + line("disk/photos"));

  auto photos = file("disk/photos");
  // Without the link the folder is out of reach, as if its disk had been unplugged. The row goes
  // but the line stays, unlike that of a folder deleted from the home disk.
  unlink(home_path("disk").c_str());
  lorvan_file_reload(photos);
  EXPECT_EQ(bookmarks(), "renamed");
  EXPECT_EQ(read_file(".gtk-bookmarks"), line("renamed") + line("disk/photos"));
}

TEST_F(ShortcutsModel, AFileThatCannotBeWrittenOrReadIsKept) {
  become_unprivileged();
  start(line("a"));
  ExpectedLog warning("Failed to write `" + home_path(".gtk-bookmarks"));
  {
    // Not even one line fits into 10 bytes, so the write fails and the old contents have to
    // survive it.
    FileSizeLimit full(10);
    lorvan_shortcuts_model_append(model, file("b").get());
  }
  EXPECT_EQ(read_file(".gtk-bookmarks"), line("a"));

  model = nullptr;
  // The file can now be written but not read. A model that took it for empty would replace the
  // line of `a` when it appends `c`.
  chmod(home_path(".gtk-bookmarks").c_str(), 0200);
  model = lorvan_shortcuts_model_get_default();
  lorvan_shortcuts_model_append(model, file("c").get());
  chmod(home_path(".gtk-bookmarks").c_str(), 0600);
  EXPECT_EQ(read_file(".gtk-bookmarks"), line("a"));
}

TEST_F(ShortcutsModel, ShowsRemovableVolumesWhileTheyArePresent) {
  TestVolume early("Early");
  start(line("a"));
  {
    TestVolume fixed("Fixed", LORVAN_VFS_VOLUME_KIND_HARDDISK);
    TestVolume late("Late");
    EXPECT_EQ(rows(), "home,Trash,File System,Early,Late,,a");
    early.set(LORVAN_VFS_VOLUME_STATUS_PRESENT, false);
    EXPECT_EQ(rows(), "home,Trash,File System,Late,,a");
    early.set(LORVAN_VFS_VOLUME_STATUS_PRESENT, true);
  }
  EXPECT_EQ(rows(), "home,Trash,File System,Early,,a");

  // The volume's row answers for its folder just while the volume is mounted.
  EXPECT_FALSE(lorvan_shortcuts_model_iter_for_file(model, file("Early").get(), nullptr));
  early.set(LORVAN_VFS_VOLUME_STATUS_MOUNTED, true);
  EXPECT_TRUE(lorvan_shortcuts_model_iter_for_file(model, file("Early").get(), nullptr));
}
