/*
 * Checks the list model that turns a folder into rows: its sort orders, column texts, hidden
 * files, status bar text and the way it follows changes on disk. The fixture keeps `seen`, a list
 * of row names built from the model's signals alone, and rows() compares it with a fresh walk
 * through the model before giving it out. A wrong or missing signal therefore fails in whichever
 * test next asks for the rows. Tests that look at facts which arrive late first run the pending
 * work or wait for the text to change.
 */
#include <sys/stat.h>

#include <map>
#include <random>
#include <set>

#include "app/core/lorvan-list-model.h"
#include "tests/app/files-fixture.h"
#include "tests/support/display.h"
#include "tests/support/images.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Beside the model runs a copy of its rows that is kept by its signals alone, as a view's is.
class ListModel : public FilesFixture {
 protected:
  // The handlers are connected before a folder is shown, so `seen` starts out empty together with
  // the model. Sorting by name comes last and gives the tests a common starting order.
  ListModel() {
    auto index = [](GtkTreePath *at) { return gtk_tree_path_get_indices(at)[0]; };
    mirror.add(model, "row-inserted", [this, index](GtkTreePath *at, GtkTreeIter *iter) {
      // The path names the place that the new row already has, so inserting at the same index
      // keeps both lists in step. The name is read inside the handler, which means that a row must
      // have its values when the signal goes out.
      seen.insert(seen.begin() + index(at), cell(iter, LORVAN_COLUMN_NAME));
    });
    mirror.add(model, "row-deleted",
               [this, index](GtkTreePath *at) { seen.erase(seen.begin() + index(at)); });
    mirror.add(model, "row-changed", [this, index](GtkTreePath *at, GtkTreeIter *iter) {
      // at() throws on an index beyond the copy, where plain indexing would write outside it.
      seen.at(index(at)) = cell(iter, LORVAN_COLUMN_NAME);
    });
    mirror.add(model, "rows-reordered", [this](GtkTreePath *, GtkTreeIter *, int *order) {
      // GTK passes the old position for each new one, so the names must be read from an untouched
      // copy. With a, b, c and the order 2, 0, 1 the result is c, a, b; working in place would
      // read names that were already overwritten.
      Strings before = seen;
      for (std::string &name : seen)
        name = before.at(*order++);
    });
    sort_by(LORVAN_COLUMN_NAME);
  }

  void show(const std::string &name) { lorvan_list_model_set_folder(model, folder(name).get()); }

  void sort_by(LorvanColumn column, GtkSortType order = GTK_SORT_ASCENDING) {
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model.get()), column, order);
  }

  std::string cell(GtkTreeIter *iter, int column) {
    return get_cell<std::string>(GTK_TREE_MODEL(model.get()), iter, column);
  }

  Strings column(LorvanColumn which) {
    Strings texts;
    GtkTreeIter iter;
    GtkTreeModel *tree = GTK_TREE_MODEL(model.get());
    for (bool more = gtk_tree_model_get_iter_first(tree, &iter); more;
         more = gtk_tree_model_iter_next(tree, &iter))
      texts.push_back(cell(&iter, which));
    return texts;
  }

  std::string rows() {
    // The check does not stop the test, so the joined names are still returned and compared by the
    // caller. The names are joined by spaces, so a name with a space in it would look like two
    // rows.
    EXPECT_EQ(seen, column(LORVAN_COLUMN_NAME));
    return join(seen, " ");
  }

  // Turns the rows that match the pattern into positions and asks for the text about the files
  // there. When no row matches, the list of positions is empty and the text tells of the whole
  // folder, as in "2 items, Free space: ".
  std::string status(const char *pattern = "") {
    std::vector<int> positions;
    for (GtkTreePath *path : lorvan_list_model_get_paths_for_pattern(model, pattern))
      positions.push_back(gtk_tree_path_get_indices(path)[0]);
    return lorvan_list_model_get_statusbar_text(model,
                                                lorvan_list_model_get_files_at(model, positions).get());
  }

  Ref<LorvanListModel> model = lorvan_list_model_new();
  Strings seen;
  // Declared last and so destroyed first: the connections go before the names that their handlers
  // write to and before the model that they listen to.
  Connections mirror;
};

TEST_F(ListModel, SortsByTheTrueFactsOfEachColumn) {
  make_folder("d/y");
  make_folder("d/z");
  // The three files are chosen so that the keys disagree: by size a10.png (1) comes first, by
  // permissions a9.zip (0400), and by file name a10.png stands before a9.zip, because there the
  // digits are compared as characters and not as numbers.
  for (auto [name, size, mode, time] : {std::tuple{"d/B.txt", 3, 0600, 5'000'000'000},
                                        {"d/a10.png", 1, 0644, 100},
                                        {"d/a9.zip", 2, 0400, 200}}) {
    write_file(name, std::string(size, 'x'), mode);
    set_time(name, time);
  }
  // Makes y older than z, which was only just created. Newest first then gives "z y", while both
  // folders still stand before the files, as they do in either direction.
  set_time("d/y", 1);
  for (auto [by, order, expected] :
       {std::tuple{LORVAN_COLUMN_NAME, GTK_SORT_ASCENDING, "y z B.txt a9.zip a10.png"},
        {LORVAN_COLUMN_NAME, GTK_SORT_DESCENDING, "z y a10.png a9.zip B.txt"},
        {LORVAN_COLUMN_METAINFO, GTK_SORT_ASCENDING, "y z B.txt a9.zip a10.png"},
        {LORVAN_COLUMN_FILE_NAME, GTK_SORT_ASCENDING, "y z B.txt a10.png a9.zip"},
        {LORVAN_COLUMN_SIZE, GTK_SORT_ASCENDING, "y z a10.png a9.zip B.txt"},
        {LORVAN_COLUMN_DATE_MODIFIED, GTK_SORT_DESCENDING, "z y B.txt a9.zip a10.png"},
        {LORVAN_COLUMN_PERMISSIONS, GTK_SORT_ASCENDING, "y z a9.zip B.txt a10.png"},
        {LORVAN_COLUMN_MIME_TYPE, GTK_SORT_ASCENDING, "y z a9.zip a10.png B.txt"}}) {
    // Each case starts from an emptied model that is filled in name order, so nothing left from
    // the preceding column can settle a tie. Sorting only after show() makes the model rearrange
    // rows that it already has.
    lorvan_list_model_set_folder(model, nullptr);
    sort_by(LORVAN_COLUMN_NAME);
    show("d");
    sort_by(by, order);
    EXPECT_EQ(rows(), expected) << by;
  }
  sort_by(LORVAN_COLUMN_NAME);
  // Without the two options the folders lose their place at the top and B.txt is sorted after the
  // names in a, no longer before them for its capital letter.
  g_object_set(model, "folders-first", FALSE, "case-sensitive", FALSE, nullptr);
  EXPECT_EQ(rows(), "a9.zip a10.png B.txt y z");
}

// Listing, sorting by name and counting rows can all be done with the names alone. The two last
// checks come after status(), so they would also catch a status bar that looks up each file just
// to count it.
TEST_F(ListModel, NamesAreShownWithoutReadingAStatus) {
  write_file("d/a");
  make_link("d/b", "a");
  show("d");
  EXPECT_EQ(rows(), "a b");
  EXPECT_THAT(status(), StartsWith("2 items, Free space: "));
  EXPECT_FALSE(lorvan_file_has_status(file("d/a").get()));
  EXPECT_FALSE(lorvan_file_has_status(file("d/b").get()));
}

TEST_F(ListModel, Columns) {
  write_file("d/a.png", std::string(2048, 'x'), 0640);
  // 400 days after the start of 1970 is 5 February 1971 at midnight UTC. The check below leaves
  // out the last digit of the day, since a time zone west of UTC shows the 4th.
  set_time("d/a.png", 86400 * 400);
  make_link("d/b", "nowhere");
  make_link("d/c.png", "a.png");
  // The byte 0xFF cannot occur in UTF-8, so the name has to be repaired for display. The last
  // check expects the replacement character U+FFFD in its place.
  write_file("d/x\xff");
  lorvan_list_model_set_date_style(model, LORVAN_DATE_STYLE_ISO);
  show("d");
  EXPECT_THAT(column(LORVAN_COLUMN_SIZE)[0], "2.0 kB");
  // Row 2 is the link c.png, and the permissions shown are those of its target, written with mode
  // 0640.
  EXPECT_THAT(column(LORVAN_COLUMN_PERMISSIONS)[2], "-rw-r-----");
  EXPECT_THAT(column(LORVAN_COLUMN_DATE_MODIFIED)[0], StartsWith("1971-02-0"));
  EXPECT_THAT(column(LORVAN_COLUMN_OWNER)[0], testing::HasSubstr(g_get_user_name()));
  EXPECT_THAT(column(LORVAN_COLUMN_TYPE),
              ElementsAre("PNG image", "broken link", "link to PNG image", testing::_));
  EXPECT_EQ(column(LORVAN_COLUMN_FILE_NAME)[3], "x\uFFFD");
}

TEST_F(ListModel, ARenamedRowMovesHidesAndComesBack) {
  for (const char *name : {"d/a", "d/.c", "d/b~", "d/m", "d/x"})
    write_file(name);
  show("d");
  // One file object goes through all three renamings. As ".z" it has no row, yet renaming it to
  // "n" brings the row back, so the model must go on following files that it hides.
  auto a = file("d/a");
  for (auto [name, expected] : {std::pair{"z", "m x z"}, {".z", "m x"}, {"n", "m n x"}}) {
    lorvan_file_rename(a, name, nullptr);
    EXPECT_EQ(rows(), expected);
  }
  lorvan_list_model_set_show_hidden(model, true);
  // Names that end in a tilde are hidden just like those that begin with a dot.
  EXPECT_EQ(rows(), ".c b~ m n x");
  lorvan_list_model_set_show_hidden(model, false);
  EXPECT_EQ(rows(), "m n x");

  List<Ref<LorvanFile>> files;
  // The rows are now m, n and x. The hidden .c yields no path, m is asked for twice but found
  // once, and the answer lists x at 2 before m at 0.
  for (const char *name : {"d/m", "d/.c", "d/x", "d/m"})
    files.push_back(file(name));
  Strings found;
  for (GtkTreePath *at : lorvan_list_model_get_paths_for_files(model, files))
    found.push_back(take_string(gtk_tree_path_to_string(at)));
  EXPECT_THAT(found, ElementsAre("2", "0"));
}

TEST_F(ListModel, RowsMoveWhenCompletingThemShowsWhatTheyAre) {
  write_file("d/a.desktop", "[Desktop Entry]\nType=Application\nName=zebra\nExec=true\n", 0755);
  write_file("d/m");
  make_link("d/x", "/");
  show("d");
  // At first the rows are sorted by what the listing tells, the bare names. Once the files are
  // completed, the link x proves to lead to a folder and moves to the top, while a.desktop takes
  // the name "zebra" from its contents and moves to the end.
  EXPECT_EQ(rows(), "a.desktop m x");
  status();
  run_pending();
  EXPECT_EQ(rows(), "x m zebra");
}

TEST_F(ListModel, StaysInOrderThroughBurstsOfChanges) {
  // The fixed seed makes every run go through the same changes, so a failure can be repeated.
  std::mt19937 random(7);
  make_folder("d");
  sort_by(LORVAN_COLUMN_SIZE);
  show("d");
  SignalCount reorderings(model, "rows-reordered");
  std::map<std::string, size_t> sizes;
  constexpr int kBursts = 10;
  for (int burst = 0; burst < kBursts; ++burst) {
    for (int change = 0; change < 40; ++change) {
      std::string name = strprintf("f%02d", int(random() % 80));
      // A file is removed only if it exists, for erase() returns 0 for an unknown name and the
      // branch below then writes the file. `sizes` thus keeps matching the folder on disk.
      if (random() % 4 == 0 && sizes.erase(name))
        remove_on_disk("d/" + name);
      else
        write_file("d/" + name, std::string(sizes[name] = random() % 50, 'x'));
    }
    lorvan_folder_reload(lorvan_list_model_get_folder(model));
    run_pending();

    // Sizes run from 0 to 49 for up to 80 names, so equal sizes are common and the name settles
    // them. The set of pairs sorts in the same way, and the two-digit numbers make plain string
    // order agree with number order.
    std::set<std::pair<size_t, std::string>> sorted;
    for (auto [name, size] : sizes)
      sorted.emplace(size, name);
    Strings expected;
    for (auto [size, name] : sorted)
      expected.push_back(name);
    ASSERT_EQ(rows(), join(expected, " "));
  }
  // Ten bursts bring 400 changes but may cause no more than 20 reorderings, so changes have to be
  // gathered and not sorted in one by one.
  EXPECT_LE(reorderings.count, 2 * kBursts);
}

TEST_F(ListModel, TheUnsortedOrderIsThatOfTheListing) {
  // The display must be open before the first widget is made.
  open_display();
  auto view = sink(gtk_scrolled_window_new(nullptr, nullptr));
  lorvan_list_model_set_view(model, view);
  sort_by(LORVAN_COLUMN_NONE);
  // The rows come from this index, and the slash marks z as a folder. None of the four names
  // exists on disk. Unsorted, z stays second where the index has it; sorted by name, it moves to
  // the top as a folder.
  write_file("d/this-directory-raw-index", "m\nz/\na\nq\n");
  show("d");
  EXPECT_EQ(rows(), "m z a q");
  sort_by(LORVAN_COLUMN_NAME);
  EXPECT_EQ(rows(), "z a m q");
  // Going back to no sort column must bring back the order of the listing, so the model has to
  // remember it while it is sorted otherwise.
  sort_by(LORVAN_COLUMN_NONE);
  EXPECT_EQ(rows(), "m z a q");

  // Completing the rows looks for files that are not there, and the four entries must still be
  // counted afterwards.
  status();
  run_pending();
  EXPECT_THAT(status(), StartsWith("4 items, Free space: "));
}

TEST_F(ListModel, LetsGoOfAFolderThatCannotBeReadOrIsGone) {
  // Root may read a folder whatever its mode, so the error would not come about without giving up
  // that right.
  become_unprivileged();
  chmod(make_folder("shut").c_str(), 0);
  SignalCount errors(model, "error");
  show("shut");
  // The error has been reported by the time show() returns, without any pending work being run.
  // The model is then left with no folder and is used again below for a readable one.
  EXPECT_EQ(errors.count, 1);
  EXPECT_FALSE(lorvan_list_model_get_folder(model));

  write_file("d/a");
  show("d");
  rename_on_disk("d", "elsewhere");
  ASSERT_EVENTUALLY(!lorvan_list_model_get_folder(model));
  EXPECT_EQ(rows(), "");
  EXPECT_EQ(status(), "0 items");
}

TEST_F(ListModel, TheTotalArrivesLaterAndKeepsUp) {
  for (int number = 0; number < 512; ++number)
    write_file(strprintf("d/%d", number), "1234");
  write_file("d/.hidden", std::string(4096, 'x'));
  show("d");
  // This first text may lack the total. From here on `shown` changes only in the handler, so the
  // waits below also demand a notification when just the total has changed and the number of files
  // has not.
  std::string shown = status();
  auto follower = connect(model, "notify::num-files", [&] { shown = status(); });
  ASSERT_EVENTUALLY(shown.starts_with("512 items (2.0 kB), Free space: ")) << shown;
  // 511 files of 4 bytes and one of 1028 make 3072 bytes, shown as 3.0 kB because a kB here is
  // 1024 bytes. The hidden file counts only once it is shown, which brings 7168 bytes, or 7.0 kB.
  write_file("d/7", std::string(1028, 'x'));
  ASSERT_EVENTUALLY(shown.starts_with("512 items (3.0 kB), ")) << shown;
  lorvan_list_model_set_show_hidden(model, true);
  ASSERT_EVENTUALLY(shown.starts_with("513 items (7.0 kB), ")) << shown;
}

TEST_F(ListModel, DescribesTheSelection) {
  write_file("d/full1.zip", std::string(2048, 'x'));
  write_file("d/full2.zip", std::string(2048, 'x'));
  write_file("d/empty1");
  write_file("d/empty2");
  write_file("d/picture.png", encode_image(test_picture(30, 20).get(), "png"));
  std::string photo = encode_image(test_picture(40, 30).get(), "jpeg");
  // The photo was encoded from a picture of 40 by 30, so the expected 17000x16000 can only come
  // from the header.
  write_file("d/poster.jpg", with_frame_size(photo, 17000, 16000));
  write_file("d/vast.xpm", test_xpm(16000, 16000, 1));
  TestTiff tiff;
  // Tags 256 and 257 are the width and the height in TIFF. Either may be stored as a short or a
  // long, so one of each is used here.
  write_file("d/scan.tif",
             tiff.header() + tiff.directory(TestTiff::kFirstDirectory,
                                            {tiff.short_tag(256, 20000), tiff.long_tag(257, 30000)}));
  write_file("d/vast.icns", icns_around(vast_png(16000, 16000)));
  // A camera's photo, with more than a megabyte of metadata before its frame.
  std::string camera = photo;
  // The length field of a JPEG segment has 16 bits, so this much metadata takes many segments: 20
  // times 65000 bytes are 1.3 million to skip before the frame.
  for (int i = 0; i < 20; ++i)
    camera = with_segment(camera, 0xE2, std::string(65000, 'x'));
  write_file("d/camera.jpeg", camera);
  write_file("d/photo.webp", encode_image(test_picture(400, 300).get(), "webp"));
  write_file("d/cursor.ani", test_ani(encode_image(test_picture(32, 24).get(), "ico"), 2));
  write_file("d/still.qtif", qtif_around(photo));
  write_file("d/screen.gif", test_gif(300, 2, 3));
  write_file("d/moving.webp", animated_webp(encode_image(test_picture(48, 40).get(), "webp"), 48, 40));
  write_file("d/drawing.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='40'/>");
  // The drawing has no width or height, so 64x32 has to come from its viewBox. The length is 16
  // GiB, and the cast is needed because the shift would overflow an int.
  write_file("d/vast.svgz", svgz_inflating_to("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 32'>",
                                              guint64(16) << 30));
  write_file("d/big.tiff", big_tiff(48, 40));
  // Measured only by drawing it, for seconds, which the status bar does not do.
  write_file("d/markers.svg", markers_svg(150'000));
  make_link("d/broken", "nowhere");
  make_link("d/link.zip", "full1.zip");
  show("d");
  // Two files of 2048 bytes add up to 4.0 kB, while a total of zero is left out. A link shows the
  // size of its target, and a broken one has none to show.
  for (auto [pattern, text] : {std::pair{"full?.*", "2 items selected (4.0 kB)"},
                               {"empty*", "2 items selected"},
                               {"broken", "\"broken\" broken link"},
                               {"full1*", "\"full1.zip\" (2.0 kB) Zip archive"},
                               {"link*", "\"link.zip\" (2.0 kB) link to Zip archive"}})
    EXPECT_EQ(status(pattern), text);
  EXPECT_THAT(status("*.png"), EndsWith("PNG image, Image Size: 30x20"));
  // The size that the header tells, however large, without decoding the image.
  for (auto [pattern, size] : {std::pair{"*.jpg", "17000x16000"},
                               {"*.jpeg", "40x30"},
                               {"*.xpm", "16000x16000"},
                               {"*.tif", "20000x30000"},
                               {"*.icns", "16000x16000"},
                               {"photo.webp", "400x300"},
                               {"*.ani", "32x24"},
                               {"*.qtif", "40x30"},
                               {"*.gif", "300x2"},
                               {"moving.webp", "48x40"},
                               {"drawing.svg", "48x40"},
                               {"*.svgz", "64x32"},
                               {"*.tiff", "48x40"}})
    EXPECT_THAT(status(pattern), EndsWith(std::string(", Image Size: ") + size)) << pattern;
  // Here the text ends with the type, with no size after it.
  EXPECT_THAT(status("markers.svg"), EndsWith("SVG image"));

  write_file(".local/share/Trash/info/old.trashinfo",
             "[Trash Info]\nPath=/was/old\nDeletionDate=2020-01-02T03:04:05\n");
  write_file(".local/share/Trash/files/old");
  // The original path and the deletion date come from the info file that bears the same name as
  // the trashed one, so both files are written before the trash is shown.
  show("trash:///");
  EXPECT_THAT(status("*"), EndsWith(", Original Path: /was/old"));
  EXPECT_EQ(lorvan_file_get_deletion_date(file("trash:///0-old").get(), LORVAN_DATE_STYLE_ISO),
            "2020-01-02 03:04:05");
}
