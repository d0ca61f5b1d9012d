/*
 * Tests the selection and activation rules that a tree view adds to GTK's own, on a list of six
 * numbered rows. The fixture builds the view and counts selection signals and activations; the
 * tests then set rows directly or send pointer events through xdotool. The counters run on through
 * a test, so one that wants the signals of a single action resets them first.
 */
#include "tests/support/display.h"
#include "tests/support/test.h"
#include "util/zov-gtk-extensions.h"
#include "widgets/zov-tree-view.h"

using Rows = std::vector<int>;

class TreeView : public testing::Test {
 protected:
  void SetUp() override {
    open_display();
    auto store = adopt(gtk_list_store_new(1, G_TYPE_INT));
    for (int row = 0; row < 6; ++row)
      gtk_list_store_insert_with_values(store, nullptr, row, 0, row, -1);
    view = ZOV_TREE_VIEW(zov_tree_view_new());
    tree = GTK_TREE_VIEW(view);
    gtk_tree_view_set_model(tree, GTK_TREE_MODEL(store.get()));
    // Without headers the rows start at the top of the widget, so the row coordinates used for
    // pointing are also widget coordinates.
    gtk_tree_view_set_headers_visible(tree, FALSE);
    gtk_tree_view_insert_column_with_attributes(tree, 0, "", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    // Multiple mode, as the tests select several rows at once and extend or toggle them with
    // modifiers.
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(tree), GTK_SELECTION_MULTIPLE);
    window.emplace(GTK_WIDGET(view));
    connect_for_life(gtk_tree_view_get_selection(tree), "changed", [this] { ++changes; });
    connect_for_life(view, "row-activated",
                     [this](GtkTreePath *path) { activated.push_back(zov_tree_path_get_row(path)); });
  }

  // Aims at the middle of the row's height. The area is asked for each time and not calculated,
  // since row height depends on font and style.
  void point_at_row(int row) {
    GdkRectangle area;
    gtk_tree_view_get_background_area(tree, zov_tree_path_new_for_row(row).get(), nullptr, &area);
    point_at(GTK_WIDGET(view), 50, area.y + area.height / 2);
  }

  Rows selected() { return zov_tree_view_get_selected_rows(view); }

  ZovTreeView *view = nullptr;
  GtkTreeView *tree = nullptr;
  int changes = 0;
  Rows activated;
  // Declared last and therefore destroyed first, while the counters that the signal handlers write
  // to still exist.
  std::optional<TestWindow> window;
};

TEST_F(TreeView, ManyRowsChangeWithOneSignal) {
  zov_tree_view_set_selected_rows(view, Rows{4, 0, 1, 99});
  // The same rows in another order. Row 99 was ignored before, so nothing changes and no second
  // signal comes.
  zov_tree_view_set_selected_rows(view, Rows{0, 1, 4});
  EXPECT_EQ(selected(), (Rows{0, 1, 4}));
  EXPECT_EQ(changes, 1);
  zov_tree_view_invert_selection(view);
  EXPECT_EQ(selected(), (Rows{2, 3, 5}));
  EXPECT_EQ(changes, 2);
}

TEST_F(TreeView, APressKeepsTheSelectionAndTheReleaseNarrowsIt) {
  zov_tree_view_set_selected_rows(view, Rows{0, 2, 3, 5});
  point_at_row(2);
  changes = 0;
  xdotool({"mousedown", "1"});
  EXPECT_EQ(selected(), (Rows{0, 2, 3, 5}));
  // GTK's own handling of the press narrows the selection to row 2, and the view puts the others
  // back so that several rows can be dragged. That makes two signals, although the result is the
  // same.
  EXPECT_EQ(changes, 2) << "narrowed and restored";
  snapshot("tree-view-press");
  xdotool({"mouseup", "1"});
  EXPECT_EQ(selected(), Rows{2});

  // A point below the last row: a click there clears the selection.
  point_at(GTK_WIDGET(view), 50, 280);
  xdotool({"click", "1"});
  EXPECT_EQ(selected(), Rows{});
  EXPECT_EQ(activated, Rows{});
}

TEST_F(TreeView, OnlyAPlainSingleClickActivates) {
  zov_tree_view_set_single_click(view, true);
  point_at_row(0);
  xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  point_at_row(1);
  xdotool({"click", "--repeat", "2", "--delay", "1", "1"});

  GtkTargetEntry target{const_cast<char *>("text/plain"), 0, 0};
  gtk_drag_source_set(GTK_WIDGET(view), GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  point_at_row(2);
  xdotool({"mousedown", "1"});
  point_at_row(4);
  xdotool({"key", "Escape", "mouseup", "1"});
  // Only row 1 counts, and once for its two clicks. The ctrl click on 0 toggles instead, and the
  // press on 2 became a drag, which Escape ended.
  EXPECT_EQ(activated, Rows{1});
}

TEST_F(TreeView, RestingOnARowSelectsIt) {
  g_object_set(view, "single-click", TRUE, "single-click-timeout", 10, nullptr);
  point_at_row(1);
  ASSERT_EVENTUALLY(selected() == Rows{1});
  // With ctrl held, resting toggles the row: 3 is added, and then 1 is taken away.
  xdotool({"keydown", "ctrl"});
  point_at_row(3);
  ASSERT_EVENTUALLY(selected() == (Rows{1, 3}));
  point_at_row(1);
  ASSERT_EVENTUALLY(selected() == Rows{3});
  // Row 1 was toggled last and remains the anchor although it is no longer selected, so shift
  // selects from 1 to 4.
  xdotool({"keyup", "ctrl", "keydown", "shift"});
  point_at_row(4);
  ASSERT_EVENTUALLY(selected() == (Rows{1, 2, 3, 4}));
}
