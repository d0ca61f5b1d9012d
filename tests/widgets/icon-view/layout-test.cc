/*
 * Checks the arithmetic of the icon view's layout on made-up cell sizes, without a widget or a
 * display. Arithmetic::add() stores the sizes in the item list; run() sets the window's size and
 * has the layout write areas, lines and places into that same list for the tests to read. Options
 * that bear on the natural size have to be set before add().
 */
#include <numeric>
#include <random>

#include "tests/support/test.h"
#include "widgets/icon-view/zov-icon-view-layout.h"

using testing::FieldsAre;

namespace {

// Measured items without a view.
struct Arithmetic {
  void add(int count, std::vector<ZovCellSize> cells) {
    items.set_cell_count(cells.size());
    for (int row = items.size(), end = row + count; row < end; ++row) {
      items.insert(row, {});
      std::ranges::copy(cells, items.cell_sizes(row).begin());
      items[row].natural = zov_icon_view_natural_size(cells, options);
      items[row].resized = true;
    }
  }

  void run(int width, int height) {
    options.window = {width, height};
    layout.run(options);
  }

  ZovIconViewLayoutOptions options{.focus_width = 1};
  ZovIconViewItems items;
  ZovIconViewLayout layout{items};
};

}  // namespace

TEST(IconItems, AgreeWithAPlainListThroughRandomChanges) {
  ZovIconViewItems items;
  std::vector<std::pair<int, bool>> plain;
  std::mt19937 random(1);
  for (int step = 0; step < 4000; ++step) {
    int row = random() % (plain.size() + 1);
    int action = random() % 10;
    // The list first grows, then shrinks: until step 2000 five actions in ten insert and three
    // erase, after it one inserts and seven erase. At the end of the list there is nothing to
    // erase or select, so a row is inserted.
    if (action < (step < 2000 ? 5 : 1) || row == std::ssize(plain)) {
      items.insert(row, {.stamp = step});
      plain.insert(plain.begin() + row, {step, false});
    } else if (action < 8) {
      items.erase(row);
      plain.erase(plain.begin() + row);
    } else if (step % 20 == 0) {
      std::vector<int> order(plain.size());
      std::iota(order.rbegin(), order.rend(), 0);
      items.reorder(order.data());
      std::ranges::reverse(plain);
    } else {
      items.set_selected(row, plain[row].second = random() % 2);
    }

    std::vector<std::pair<int, bool>> held;
    for (int each : items.rows())
      held.emplace_back(items[each].iter.stamp, false);
    // The selection is read only within the bounds, so a selected item outside them shows up as a
    // difference.
    for (int each : items.selection_bounds())
      held.at(each).second = items[each].selected;
    ASSERT_EQ(held, plain) << "after step " << step;
  }
}

TEST(IconLayout, RowsShareOutTheFreeWidth) {
  Arithmetic grid;
  grid.add(12, {{180, 50}});
  grid.run(1000, 100);

  // Five items of 182 leave 90 pixels for six gaps.
  EXPECT_THAT(grid.items[0].area, FieldsAre(16, 16, 180, 50));
  // A gap is 90 / 6 = 15 and the focus frame 1, so the fifth item starts at 5 * 15 + 4 * 182 + 1 =
  // 804.
  EXPECT_THAT(grid.items[4].area, FieldsAre(804, 16, 180, 50));
  EXPECT_THAT(grid.items[5].area, FieldsAre(16, 74, 180, 50));
  EXPECT_THAT(grid.layout.extent(), FieldsAre(1000, 204));

  grid.options.right_to_left = true;
  grid.run(1000, 100);
  EXPECT_EQ(grid.items[0].area.x, 804);
  EXPECT_EQ(grid.items[grid.layout.row_across(5, 1)].area.x, 804) << "also into the shorter last row";
  // 7 is the third in its row, and the last row holds only 10 and 11.
  EXPECT_EQ(grid.layout.row_across(7, 1), kNoRow);
}

TEST(IconLayout, AFewItemsStayInSight) {
  // Two items of 102 leave 1396 pixels for three gaps of 465; a top margin of that size would not
  // fit into 300.
  for (int count : {0, 1, 2}) {
    Arithmetic grid;
    grid.add(count, {{100, 50}});
    grid.run(1600, 300);
    EXPECT_LE(grid.layout.extent().height, 300) << count;
  }
}

TEST(IconLayout, ColumnsEndAtTheHeightAndAreAsWideAsTheirWidestItem) {
  Arithmetic grid;
  grid.options.mode = ZOV_ICON_VIEW_LAYOUT_COLS;
  grid.add(1, {{70, 20}});
  grid.add(4, {{40, 10}});
  // An item takes 20 pixels, 2 for the focus frame and 6 of spacing, 28 in all. This height holds
  // three of them, and one pixel less only two.
  grid.run(500, 14 + 3 * 28 + 1);
  EXPECT_THAT(grid.items[2].area, FieldsAre(6, 64, 70, 20));
  EXPECT_THAT(grid.items[3].area, FieldsAre(83, 8, 40, 20));

  grid.run(500, 14 + 3 * 28);
  EXPECT_EQ(grid.items[2].line, 1);
}

TEST(IconLayout, RefusesOneMoreColumnThatWouldCallForAScrollbar) {
  Arithmetic grid;
  grid.add(2, {{100, 10}});
  grid.add(2, {{100, 100}});
  grid.run(210, 150);
  ASSERT_LE(grid.layout.extent().height, 150);

  // With three in a row, the two tall items would be in different rows.
  grid.run(310, 150);
  // Three items of 102 would fit into 310, but two rows of 102 would not fit into 150.
  EXPECT_EQ(grid.items[2].line, 1);
  EXPECT_LE(grid.layout.extent().height, 150);
}

TEST(IconLayout, AScrollbarComesToRestInAWindowOfAnySize) {
  constexpr int kBar = 19;
  for (auto mode : {ZOV_ICON_VIEW_LAYOUT_ROWS, ZOV_ICON_VIEW_LAYOUT_COLS}) {
    Arithmetic grid;
    grid.options.mode = mode;
    for (gint16 size : {40, 40, 70, 90, 40, 40, 60})
      grid.add(1, {{size, size}});

    // As a scrolled window does: lays out with or without the bar, and tells whether it is then needed.
    auto needs_bar = [&](int across, int along, bool has_bar) {
      across -= has_bar ? kBar : 0;
      bool rows = grid.options.in_rows();
      grid.run(rows ? across : along, rows ? along : across);
      return (rows ? grid.layout.extent().height : grid.layout.extent().width) > along;
    };
    bool bar = false;
    for (int across = 150; across < 500; across += 13) {
      for (int along = 100; along < 400; ++along) {
        // The room the bar takes can change how many items fit in a line, and so whether the bar
        // is needed. Three rounds let this settle, and a fourth must not change it.
        for (int round = 0; round < 3; ++round)
          bar = needs_bar(across, along, bar);
        ASSERT_EQ(needs_bar(across, along, bar), bar) << across << " by " << along;
      }
      EXPECT_FALSE(bar = needs_bar(across, 1000, bar));
    }
  }
}

TEST(IconLayout, WideItemsSpanColumns) {
  Arithmetic grid;
  grid.options.item_width = 50;
  grid.add(1, {{120, 10}});
  grid.add(2, {{30, 10}});
  grid.run(204, 100);
  // 120 pixels need three columns of 50. The window has four, so the next item gets place 3 and
  // the last one starts a new line.
  EXPECT_EQ(grid.items[0].area.width, 150);
  EXPECT_EQ(grid.items[1].place, 3);
  EXPECT_EQ(grid.items[2].line, 1);
}

TEST(IconLayout, CopesWithEmptyCellsAndVeryManyLines) {
  for (auto mode : {ZOV_ICON_VIEW_LAYOUT_ROWS, ZOV_ICON_VIEW_LAYOUT_COLS}) {
    Arithmetic empty;
    empty.options = {.mode = mode, .row_spacing = 0};
    empty.add(3, {{0, 0}});
    empty.run(100, 100);
    EXPECT_EQ(empty.items[2].place, 2);

    Arithmetic large;
    large.options.mode = mode;
    large.add(40000, {{90, 90}});
    // One item to a line makes 40000 lines, more than a signed 16-bit number can count.
    large.run(100, 100);
    EXPECT_EQ(large.layout.row_across(32767, 1), 32768);
    auto near = large.layout.rows_near(large.items[35000].area);
    EXPECT_EQ(near.front(), 34999);
    EXPECT_EQ(near.back(), 35001);
  }
}

TEST(IconLayout, CellsLineUpAlongARowAndMirror) {
  const ZovCellPacking packing[] = {{true, 0.5, 0}, {false, 0.5, 1}, {}};
  Arithmetic stacked;
  stacked.options.spacing = 4;
  stacked.add(1, {{60, 10}, {20, 20}, {}});
  stacked.add(1, {{60, 10}, {40, 40}, {}});
  stacked.run(124, 100);
  auto places = stacked.layout.place_cells(0, packing);
  ASSERT_EQ(places.size(), 2u);
  // The second cell is on top. Its area is 40 high, as the taller neighbour needs, and its box
  // lies at the bottom: 1 + 40 - 20 = 21. The first cell follows after the spacing, at 1 + 40 + 4
  // = 45.
  EXPECT_THAT(places[1].box, FieldsAre(21, 21, 20, 20));
  EXPECT_THAT(places[1].area, FieldsAre(1, 1, 60, 40));
  EXPECT_THAT(places[0].box, FieldsAre(1, 45, 60, 10));

  Arithmetic beside;
  beside.options = {.orientation = GTK_ORIENTATION_HORIZONTAL, .right_to_left = true};
  beside.add(1, {{60, 10}, {20, 20}, {}});
  beside.run(80, 100);
  places = beside.layout.place_cells(0, packing);
  // Mirrored, the second cell is at the right end: 80 - 20 = 60.
  EXPECT_THAT(places[1].box, FieldsAre(60, 0, 20, 20));
  EXPECT_THAT(places[0].area, FieldsAre(0, 0, 60, 20));
}
