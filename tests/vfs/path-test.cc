#include "tests/vfs/vfs-fixture.h"
#include "vfs/lorvan-vfs-util.h"

using Path = VfsFixture;

TEST_F(Path, EverySpellingHasOneUri) {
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
    EXPECT_FALSE(lorvan_vfs_path_new(text.c_str(), out(error)));
    EXPECT_EQ(failure(), "The URI \"" + text + "\" is invalid");
  }
}

TEST_F(Path, HomeIsOneRecordHoweverItIsReached) {
  auto home = lorvan_vfs_path_get_for_home();
  EXPECT_TRUE(lorvan_vfs_path_is_home(path("/." + home_path("a/..//")).get()));
  EXPECT_TRUE(lorvan_vfs_path_is_home(lorvan_vfs_path_get_parent(path("a").get())));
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
  auto list = lorvan_vfs_path_list_from_string("#note\n  file:///a%0Ab \r\n\nx\n/b\ntrash:/c\n", nullptr);
  EXPECT_EQ(lorvan_vfs_path_list_to_string(list), "file:///a%0Ab\nfile:///b\ntrash:///c");
  EXPECT_TRUE(lorvan_vfs_path_list_from_string("/a\nnonsense\n/b", out(error)).empty());
  EXPECT_TRUE(error);
}

TEST(FileNames, Canonicalize) {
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
  EXPECT_EQ(lorvan_vfs_unescape_uri_part("%41/%c3%A4xyz", 10, "/", false, nullptr), "A/ä");
  for (const char *text : {"%2F", "%00", "a%4", "%zz"})
    EXPECT_FALSE(lorvan_vfs_unescape_uri_part(text, -1, "/", false, nullptr)) << text;
  EXPECT_FALSE(lorvan_vfs_unescape_uri_part("%41", -1, nullptr, true, nullptr));
  EXPECT_FALSE(lorvan_vfs_unescape_uri_part("%41", 2, nullptr, false, nullptr));
}

TEST(FileSizes, ChangeUnitAboveEachPowerOf1024) {
  for (auto [size, text] : {std::pair{1024L, "1024 B"},
                            {1536, "1.5 kB"},
                            {1048576, "1024.0 kB"},
                            {1048577, "1.0 MB"},
                            {5L << 40, "5120.0 GB"}})
    EXPECT_EQ(lorvan_vfs_humanize_size(size), text);
}
