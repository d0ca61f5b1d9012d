/*
 * Stores values for paths in the metafile database and checks which of them a fetch finds, also
 * when an entry is malformed or the database cannot be opened. store() and fetch() use the
 * metafile's own functions, while raw() opens the same TDB file directly to look at its bytes or
 * to damage them.
 */
#include <fcntl.h>
#include <tdb.h>

#include "tests/app/files-fixture.h"

using namespace std::string_literals;

constexpr auto kSelf = LORVAN_METAFILE_SCOPE_SELF;
constexpr auto kTree = kSelf | LORVAN_METAFILE_SCOPE_CHILDREN | LORVAN_METAFILE_SCOPE_DESCENDANTS;
constexpr auto kView = LORVAN_METAFILE_KEY_VIEW_TYPE;

// Each call opens the database anew.
class Metafile : public FilesFixture {
 protected:
  static std::string fetch(const char *name, LorvanMetafileKey key = kView) {
    return lorvan_metafile_fetch(lorvan_metafile_get_default().get(), path(name).get(), key, "void");
  }

  static void store(const char *name, const char *value, LorvanMetafileScope scopes,
                    LorvanMetafileKey key = kView) {
    lorvan_metafile_store(lorvan_metafile_get_default().get(), path(name).get(), key, value, "void", scopes);
  }

  // Gives the bytes under a key, after replacing them if `value` is given.
  static std::string raw(std::string key, std::string value = "") {
    auto data = [](std::string &text) {
      return TDB_DATA{reinterpret_cast<guchar *>(text.data()), text.size()};
    };
    // Opened without O_CREAT, so a store() must have made the file first.
    tdb_context *database = tdb_open(home_path(".cache/Lorvan/metafile.tdb").c_str(), 0, 0, O_RDWR, 0);
    if (!value.empty())
      tdb_store(database, data(key), data(value), TDB_REPLACE);
    TDB_DATA found = tdb_fetch(database, data(key));
    tdb_close(database);
    // The bytes that tdb_fetch returns belong to the caller and are not terminated, hence the
    // owner and the explicit length. A null pointer means that there is no such key.
    return found.dptr ? std::string(own(reinterpret_cast<char *>(found.dptr)).get(), found.dsize) : "absent";
  }
};

TEST_F(Metafile, TheNearestScopeDecides) {
  store("/a", "tree", kTree);
  store("/a/b", "own", kSelf);
  store("/d", "deep", LORVAN_METAFILE_SCOPE_DESCENDANTS);
  store("/a", "emblem-new", kTree, LORVAN_METAFILE_KEY_EMBLEMS);
  // "own" holds for /a/b alone, so /a/b/c/d still takes "tree" from /a. Descendants begin below
  // the children: /d/e finds nothing and /d/e/f finds "deep". /ab merely begins with the same
  // letters.
  for (auto [name, value] : {std::pair{"/a", "tree"},
                             {"/a/x", "tree"},
                             {"/a/b", "own"},
                             {"/a/b/c/d", "tree"},
                             {"/d", "void"},
                             {"/d/e", "void"},
                             {"/d/e/f", "deep"},
                             {"/ab", "void"},
                             {"trash:///a", "void"}})
    EXPECT_EQ(fetch(name), value) << name;
  EXPECT_EQ(fetch("/a", LORVAN_METAFILE_KEY_EMBLEMS), "emblem-new");
  EXPECT_EQ(fetch("/a/b", LORVAN_METAFILE_KEY_EMBLEMS), "void");
}

TEST_F(Metafile, KeepsItsFormatOnDisk) {
  store("/a", "abc", kTree);
  store("/a", "48", kSelf, LORVAN_METAFILE_KEY_ICON_SIZE);
  store("trash:///0-x", "", kSelf);
  // An entry is a key byte and a terminated text for each value, filled up with zeros to a
  // multiple of four: 4 and 5 bytes here, then 3 of padding.
  EXPECT_EQ(raw("/a"), "\00248\0\001abc\0\0\0\0"s);
  EXPECT_EQ(raw("/a/*/"), raw("/a/**/"));
  EXPECT_EQ(raw("trash:///0-x"), "\001\0\0\0"s);

  // Storing the default removes the value, and an entry left with no values disappears.
  store("/a", "void", kTree);
  EXPECT_EQ(raw("/a"), "\00248\0"s);
  EXPECT_EQ(raw("/a/**/"), "absent");
}

TEST_F(Metafile, AMalformedValueCountsAsAbsent) {
  // The first value lacks its terminator; the second has one, but its 5 bytes are not a multiple
  // of four.
  for (std::string value : {"\001abc"s, "\001abc\0"s}) {
    store("/a", "good", kSelf);
    EXPECT_EQ(fetch("/a"), "good");
    raw("/a", value);
    EXPECT_EQ(fetch("/a"), "void");
  }
}

TEST_F(Metafile, WorksWithoutADatabase) {
  // A folder in the place of the file makes opening it fail.
  make_folder(".cache/Lorvan/metafile.tdb");
  ExpectedLog warning("Failed to open metafile database");
  store("/a", "lost", kSelf);
  EXPECT_EQ(fetch("/a"), "void");
}
