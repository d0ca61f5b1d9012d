/*
 * Checks how paths are parsed, printed and compared, how file names and sizes are reworked as
 * text, and how a file is renamed without replacing another. The path tests run with the
 * file-system layer started around them, while the others call plain functions without it. The
 * renaming tests work on real files below the home folder and compare the errno that
 * rename_in_steps() gives.
 */
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "tests/vfs/vfs-fixture.h"
#include "vfs/lorvan-vfs-util.h"

using testing::ElementsAre;

using Path = VfsFixture;

TEST_F(Path, EverySpellingHasOneUri) {
  // Empty parts and "." are dropped and ".." takes away the name before it, so //a/./b//../c/
  // becomes /a/c. Escapes are decoded before that: %2E%2E cancels a, and the ".." after it stays
  // at the root.
  for (auto [text, uri] : {std::pair{"/", "file:///"},
                           {"//a/./b//../c/", "file:///a/c"},
                           {"file://host/a%20b", "file:///a%20b"},
                           {"/a;b#c%?\n\xff", "file:///a%3Bb%23c%25%3F%0A%FF"},
                           {"/~!$&'()*+,-.:=@_", "file:///~!$&'()*+,-.:=@_"},
                           {"file:///a/%2E%2E/../b", "file:///b"},
                           {"trash:", "trash:///"},
                           {"trash://///", "trash:///"},
                           {"trash:x/y%20z", "trash:///x/y%20z"},
                           {"trash:///0-x/../../y", "trash:///y"}}) {
    auto parsed = path(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(lorvan_vfs_path_dup_uri(parsed), uri);
    EXPECT_TRUE(lorvan_vfs_path_equal(parsed, path(uri).get())) << text;
  }
  for (std::string text : {"relative/path", "", "http://host/a", "file:///a%2Fb", "trash:///a%00"}) {
    // Called directly, as path() would put relative/path below the home folder and so make it
    // valid.
    EXPECT_FALSE(lorvan_vfs_path_new(text.c_str(), out(error)));
    EXPECT_EQ(failure(), "The URI \"" + text + "\" is invalid");
  }
}

TEST_F(Path, HomeIsOneRecordHoweverItIsReached) {
  auto home = lorvan_vfs_path_get_for_home();
  EXPECT_TRUE(lorvan_vfs_path_is_home(path("/." + home_path("a/..//")).get()));
  EXPECT_TRUE(lorvan_vfs_path_is_home(lorvan_vfs_path_get_parent(path("a").get())));
  // Holds only while the home folder is itself named home. The two pointers must match, not just
  // the names.
  EXPECT_EQ(lorvan_vfs_path_relative(lorvan_vfs_path_get_parent(home), "home").get(), home.get());
  EXPECT_FALSE(lorvan_vfs_path_is_home(path("../homes").get()));
  EXPECT_FALSE(lorvan_vfs_path_is_home(path("trash:" + home_path()).get()));

  ExpectedLog refusal("strchr");
  EXPECT_FALSE(lorvan_vfs_path_relative(home, "a/b"));
}

TEST_F(Path, ComparesWholeChainsAndSchemes) {
  struct Case {
    const char *first, *second;
    bool equal, below;
  };
  for (Case row : {Case{"/a/b", "/a/b", true, false},
                   {"/a/b", "/c/b", false, false},
                   {"/a/b", "/b", false, false},
                   {"/a/b/c", "/a", false, true},
                   {"/ab/c", "/a", false, false},
                   {"/a", "/", false, true},
                   {"trash:/a", "/a", false, false},
                   {"trash:/a", "/", false, false}}) {
    auto first = path(row.first), second = path(row.second);
    EXPECT_EQ(bool(lorvan_vfs_path_equal(first, second)), row.equal) << row.first << " " << row.second;
    // The hash has to take in parents and scheme too: these unequal pairs must differ in it,
    // though hashes may in general collide.
    EXPECT_EQ(LorvanVfsPathHash()(first) == LorvanVfsPathHash()(second), row.equal) << row.first;
    EXPECT_EQ(lorvan_vfs_path_is_ancestor(first, second), row.below) << row.first << " " << row.second;
  }
}

TEST_F(Path, FillsABufferToItsLastByte) {
  auto file = path("/a b");
  char buffer[14];
  EXPECT_EQ(lorvan_vfs_path_to_string(file, buffer, 5, nullptr), 5);
  EXPECT_STREQ(buffer, "/a b");
  EXPECT_EQ(lorvan_vfs_path_to_string(file, buffer, 4, out(error)), -1);
  EXPECT_EQ(failure(), "Path too long to fit into buffer");
  EXPECT_EQ(lorvan_vfs_path_to_uri(file, buffer, 14, nullptr), 14);
  EXPECT_EQ(lorvan_vfs_path_to_uri(file, buffer, 13, nullptr), -1);
}

TEST_F(Path, ListsTravelAsText) {
  // The blanks and the carriage return around a URI are cut off, and the lines #note and x leave
  // no entry. The line break inside a name stays %0A, since a plain one separates entries.
  auto list = lorvan_vfs_path_list_from_string("#note\n  file:///a%0Ab \r\n\nx\n/b\ntrash:/c\n", nullptr);
  EXPECT_EQ(lorvan_vfs_path_list_to_string(list), "file:///a%0Ab\nfile:///b\ntrash:///c");
  // One bad line empties the whole list, the good name before it included.
  EXPECT_TRUE(lorvan_vfs_path_list_from_string("/a\nnonsense\n/b", out(error)).empty());
  EXPECT_TRUE(error);
}

TEST(FileNames, Canonicalize) {
  // Leading ".." parts stay in a relative name, as there is nothing for them to cancel, but vanish
  // at the root. A closing slash is kept.
  for (auto [name, canonical] : {std::pair{"/", "/"},
                                 {"/.", "/"},
                                 {"/a/.", "/a"},
                                 {"/a//b///c", "/a/b/c"},
                                 {"/a/b/../../c", "/c"},
                                 {"/a/b/..", "/a"},
                                 {"/../x", "/x"},
                                 {"a/../b", "b"},
                                 {".//a", "a"},
                                 {"../../x", "../../x"},
                                 {"/a/b/", "/a/b/"},
                                 {"/..b/...", "/..b/..."}})
    EXPECT_EQ(lorvan_vfs_canonicalize_filename(name), canonical);
}

TEST(FileNames, ExpandTheTilde) {
  EXPECT_EQ(lorvan_vfs_expand_filename("~", nullptr), g_get_home_dir());
  EXPECT_EQ(lorvan_vfs_expand_filename("~/a/", nullptr), home_path("a") + "/");
  EXPECT_EQ(lorvan_vfs_expand_filename("~root/a", nullptr), "/root/a");
  EXPECT_EQ(lorvan_vfs_expand_filename("a/~", nullptr), "a/~");
  Owned<GError> error;
  EXPECT_FALSE(lorvan_vfs_expand_filename("~no-such-user/a", out(error)));
  EXPECT_STREQ(error->message, "Unknown user \"no-such-user\"");
}

TEST(FileNames, UnescapeOnlyWhatIsAllowed) {
  // The length 10 ends after %A4, so xyz is not read. A plain slash passes here, while %2F below
  // is refused because "/" is listed as forbidden.
  EXPECT_EQ(lorvan_vfs_unescape_uri_part("%41/%c3%A4xyz", 10, "/", false, nullptr), "A/ä");
  for (const char *text : {"%2F", "%00", "a%4", "%zz"})
    EXPECT_FALSE(lorvan_vfs_unescape_uri_part(text, -1, "/", false, nullptr)) << text;
  EXPECT_FALSE(lorvan_vfs_unescape_uri_part("%41", -1, nullptr, true, nullptr));
  EXPECT_FALSE(lorvan_vfs_unescape_uri_part("%41", 2, nullptr, false, nullptr));
}

// A size equal to a power stays in the smaller unit. GB is the largest unit here, so 5 << 40 bytes
// are 5120.0 of them.
TEST(FileSizes, ChangeUnitAboveEachPowerOf1024) {
  for (auto [size, text] : {std::pair{1024L, "1024 B"},
                            {1536, "1.5 kB"},
                            {1048576, "1024.0 kB"},
                            {1048577, "1.0 MB"},
                            {5L << 40, "5120.0 GB"}})
    EXPECT_EQ(lorvan_vfs_humanize_size(size), text);
}

// The road where a file system cannot rename without replacing in one step. Gives 0 or the errno.
static int rename_in_steps(const std::string &from, const std::string &to) {
  // Both temporary names live until the whole expression ends, so errno is read before they are
  // freed.
  return _lorvan_vfs_rename_without_replacing_in_steps(home_path(from).c_str(), home_path(to).c_str())
             ? 0
             : errno;
}

TEST(RenamingInSteps, MovesEveryKindOfFileButOntoNoTakenName) {
  // The superuser may change a folder that lacks write permission, and the EACCES below would not
  // come.
  become_unprivileged();
  write_file("d/file", "mine");
  // rename() does nothing and reports success when both names belong to one file, so this case
  // needs its own refusal.
  ASSERT_EQ(link(home_path("d/file").c_str(), home_path("d/alias").c_str()), 0);
  make_link("d/link", "file");
  // A check that follows links would take this name for free.
  make_link("d/dangling", "nowhere");
  write_file("d/taken", "theirs");
  make_folder("d/folder/inner");
  write_file("fixed/file", "kept");
  chmod(home_path("fixed").c_str(), 0555);
  for (auto [from, to, outcome] : {std::tuple{"d/file", "d/taken", EEXIST},
                                   {"d/file", "d/dangling", EEXIST},
                                   {"d/file", "d/alias", EEXIST},
                                   {"d/link", "d/taken", EEXIST},
                                   {"d/folder", "d/taken", EEXIST},
                                   {"d/missing", "d/new", ENOENT},
                                   {"fixed/file", "d/new", EACCES},
                                   {"d/file", "d/moved", 0},
                                   {"d/link", "d/moved link", 0},
                                   {"d/folder", "d/moved folder", 0}})
    EXPECT_EQ(rename_in_steps(from, to), outcome) << from << " to " << to;

  // Neither the ENOENT nor the EACCES case may leave d/new behind.
  EXPECT_THAT(list_folder("d"),
              ElementsAre("alias", "dangling", "moved", "moved folder", "moved link", "taken"));
  EXPECT_EQ(read_file("d/moved"), "mine");
  EXPECT_EQ(read_file("d/taken"), "theirs");
  EXPECT_EQ(take_string(g_file_read_link(home_path("d/moved link").c_str(), nullptr)), "file");
  EXPECT_THAT(list_folder("d/moved folder"), ElementsAre("inner"));
  EXPECT_THAT(list_folder("fixed"), ElementsAre("file"));
}

// A rival keeps taking the name and giving it up, and would see if its file were ever replaced.
TEST(RenamingInSteps, NeverReplacesANameTakenMeanwhile) {
  constexpr int kRounds = 20000;
  std::string theirs = write_file("theirs"), mine = write_file("mine"), target = home_path("target");
  struct stat own;
  // A hard link shares its inode with the file, so this number tells the rival's file from the
  // other one.
  ASSERT_EQ(lstat(theirs.c_str(), &own), 0);
  std::atomic<bool> done = false;
  std::atomic<int> replaced = 0;
  std::thread rival([&] {
    while (!done) {
      if (link(theirs.c_str(), target.c_str()) != 0)
        continue;
      struct stat status;
      if (lstat(target.c_str(), &status) == 0 && status.st_ino == own.st_ino)
        unlink(target.c_str());
      else
        ++replaced;
    }
  });

  // A file put in the rival's place is also taken away by it, which the next round sees.
  int moved = 0, refused = 0;
  bool kept = true;
  for (int round = 0; round < kRounds && kept && !replaced; ++round) {
    int outcome = rename_in_steps("mine", "target");
    if (outcome == 0) {
      ++moved;
      // Puts the file back for the next round, which fails if the file was lost.
      kept = rename(target.c_str(), mine.c_str()) == 0;
    } else {
      ++refused;
      kept = outcome == EEXIST;
    }
  }
  // No ASSERT stands between the thread's start and its join, since an early return would destroy
  // a joinable thread, which ends the program.
  done = true;
  rival.join();
  EXPECT_EQ(replaced, 0);
  EXPECT_TRUE(kept) << "the file that was moved is gone";
  EXPECT_GT(moved, 0);
  EXPECT_GT(refused, 0);
}
