/*
 * Checks the names a renamer model offers as its rows, settings, mode and files change. Tests on
 * the model call start() to bind a built-in renamer, apply its settings and add rows, then change
 * something and read the result through preview(), which first runs the main loop until it is
 * idle. New names are worked out in that loop, so an answer taken before preview() can belong to
 * an unfinished pass.
 */
#include <utime.h>

#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"
#include "tests/app/renamer/renamer-fixture.h"

class RenamerModel : public ApplicationFixture {
 protected:
  void TearDown() override {
    // The fixture object outlives TearDown(), so without this the model would still be referenced
    // while the application beneath it is taken down.
    model = nullptr;
    ApplicationFixture::TearDown();
  }

  template <typename... Settings>
  void start(const Strings &names, const char *kind, Settings... settings) {
    model = lorvan_renamer_model_new();
    lorvan_renamer_model_set_renamer(model, new_renamer(kind).get());
    change(settings...);
    for (const auto &name : names)
      insert(name);
  }

  template <typename... Settings>
  void change(Settings... settings) {
    // Property names and values in turn, passed as C varargs: a value must have the type its
    // property reads, so "start" takes the string "2", not a number.
    g_object_set(lorvan_renamer_model_get_renamer(model), settings..., nullptr);
  }

  void insert(const std::string &name, int position = -1) {
    if (!exists(name))
      write_file(name);
    lorvan_renamer_model_insert(model, file(name).get(), position);
  }

  bool can_rename() { return lorvan_renamer_model_get_can_rename(model); }

  Ref<LorvanRenamerModel> model;
};

TEST_F(RenamerModel, TheModeChoosesThePartOfTheName) {
  start({"phöto.a.jpg", ".bashrc", "notes.", "SAME"}, "Case", "mode", LORVAN_SBR_CASE_RENAMER_MODE_UPPER);
  // The suffix starts at the last dot, but a leading or trailing dot starts none. A name that
  // comes out unchanged shows as empty.
  EXPECT_THAT(preview(model),
              ElementsAre("phöto.a.jpg>PHÖTO.A.jpg", ".bashrc>.BASHRC", "notes.>NOTES.", "SAME>"));
  lorvan_renamer_model_set_mode(model, LORVAN_RENAMER_MODE_SUFFIX);
  EXPECT_FALSE(can_rename());
  EXPECT_THAT(preview(model), ElementsAre("phöto.a.jpg>phöto.a.JPG", ".bashrc>", "notes.>", "SAME>"));
  lorvan_renamer_model_set_mode(model, LORVAN_RENAMER_MODE_BOTH);
  EXPECT_EQ(preview(model)[0], "phöto.a.jpg>PHÖTO.A.JPG");
  EXPECT_TRUE(can_rename());
}

TEST_F(RenamerModel, ConflictsComeAndGoWithinAFolder) {
  start({"1a", "2a", "sub/3a", "1b", "b"}, "Replace", "regexp", TRUE, "pattern", "[0-9]");
  // 1a and 2a both become "a", while sub/3a does so in another folder and is free. 1b collides
  // with b, a row that keeps its own name.
  EXPECT_THAT(preview(model), ElementsAre("1a>a!", "2a>a!", "3a>a", "1b>b!", "b>b!"));

  lorvan_file_rename(file("2a").get(), "2c", nullptr);
  EXPECT_THAT(preview(model), ElementsAre("1a>a", "2c>c", "3a>a", "1b>b!", "b>b!"));
  EXPECT_FALSE(can_rename());

  lorvan_file_destroy(file("1b").get());
  EXPECT_THAT(preview(model), ElementsAre("1a>a", "2c>c", "3a>a", "b>"));
  EXPECT_TRUE(can_rename());
}

TEST_F(RenamerModel, AnEmptyNameIsNoRename) {
  start({"a"}, "Remove", "end-offset", 1);
  EXPECT_THAT(preview(model), ElementsAre("a>"));
  EXPECT_FALSE(can_rename());
}

TEST_F(RenamerModel, NumbersFollowTheRows) {
  start({"a", "c", "d", "e", "f"}, "Number", "text", "", "text-mode", LORVAN_SBR_TEXT_MODE_TN);
  preview(model);
  insert("b", 1);
  // f already has a row, so this neither adds one nor moves it to the front.
  insert("f", 0);
  EXPECT_THAT(preview(model), ElementsAre("a>1", "b>2", "c>3", "d>4", "e>5", "f>6"));

  std::vector<int> order;
  connect_for_life(model, "rows-reordered",
                   [&](GtkTreePath *, GtkTreeIter *, int *old) { order.assign(old, old + 6); });
  List<Owned<GtkTreePath>> rows;
  for (const char *row : {"5", "3"})
    rows.push_back(own(gtk_tree_path_new_from_string(row)));
  lorvan_renamer_model_reorder(model, rows, 1);
  // Entry i is the old place of the row now at i. Rows 5 and 3 land at 1 in their former relative
  // order, giving a, d, f, b, c, e, so the path "3" removed next now means b.
  EXPECT_THAT(order, ElementsAre(0, 3, 5, 1, 2, 4));
  lorvan_renamer_model_remove(model, rows.back());
  EXPECT_THAT(preview(model), ElementsAre("a>1", "d>2", "f>3", "c>4", "e>5"));

  // A row's new number is the next row's old one, which must not even flicker as a conflict.
  int changes = 0;
  connect_for_life(model, "row-changed", [&] { ++changes; });
  change("start", "2");
  preview(model);
  EXPECT_EQ(changes, 5);
}

TEST_F(RenamerModel, FreezingHoldsTheNames) {
  start({"a"}, "Insert", "text", "x");
  preview(model);
  // While frozen, the old name follows the file but the new one stays as computed from "a";
  // thawing computes it afresh from "ax".
  lorvan_renamer_model_set_frozen(model, true);
  lorvan_file_rename(file("a").get(), "ax", nullptr);
  EXPECT_THAT(preview(model), ElementsAre("ax>ax"));
  EXPECT_FALSE(can_rename());
  lorvan_renamer_model_set_frozen(model, false);
  EXPECT_THAT(preview(model), ElementsAre("ax>axx"));
}

TEST_F(RenamerModel, DatesAreReadEvenForAFileFromAListing) {
  // Access time comes first: 365 days after the epoch is 1 January 1971. The modification time
  // falls on 5 March 2009, in UTC.
  utimbuf times = {86400 * 365, 1236261600};
  utime(write_file("folder/a").c_str(), &times);
  auto listed = lorvan_file_get_for_info(
      _lorvan_vfs_listdir_infos_fast(lorvan_file_get_path(file("folder").get()), nullptr).front());
  auto renamer = new_renamer("Date");
  for (auto [mode, name] : {std::pair{LORVAN_SBR_DATE_MODE_MTIME, "20090305a"},
                            {LORVAN_SBR_DATE_MODE_ATIME, "19710101a"},
                            {LORVAN_SBR_DATE_MODE_TAKEN, "a"}}) {
    g_object_set(renamer, "mode", mode, nullptr);
    EXPECT_EQ(lorvanx_renamer_process(renamer, LORVANX_FILE_INFO(listed), "a", 0), name);
  }
}

TEST_F(RenamerModel, AnExpressionThatWasNeverSetChangesNothing) {
  start({"a"}, "Replace", "regexp", TRUE, "replacement", "x");
  EXPECT_THAT(preview(model), ElementsAre("a>"));
}
