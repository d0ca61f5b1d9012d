/*
 * Presses keys and clicks on the icon view, and checks where the cursor, the selection, an edit or
 * a search ends up. The tables are walked in order and a step starts from the state the one before
 * it left, so a step added in the middle changes what follows.
 */
#include "tests/widgets/icon-view/grid.h"

TEST_F(IconView, KeysMoveThroughRows) {
  struct Step {
    const char *key;
    int cursor;
    Rows selected;
  };
  // Four items fill a row: Next goes from 10 to 26, four rows on, and Down then stays, as 30 is
  // past the last item, 29.
  const Step steps[] = {
      {"Next", 0, {0}},
      {"Left", 0, {0}},
      {"Down", 4, {4}},
      {"Left", 3, {3}},
      {"shift+Down", 7, {3, 4, 5, 6, 7}},
      {"shift+Left", 6, {3, 4, 5, 6}},
      {"ctrl+Down", 10, {3, 4, 5, 6}},
      {"ctrl+space", 10, {3, 4, 5, 6, 10}},
      {"Next", 26, {26}},
      {"Down", 26, {26}},
      {"shift+End", 29, {26, 27, 28, 29}},
      {"Prior", 13, {13}},
      {"ctrl+p", 9, {13}},
      {"ctrl+shift+a", 9, {}},
      {"Home", 0, {0}},
  };
  show(30);
  for (auto [key, row, rows] : steps) {
    keys({key});
    EXPECT_EQ(cursor(), row) << key;
    EXPECT_EQ(selected(), rows) << key;
    // The icon's centre can lie outside the 360 pixels on view, so the point is moved to the
    // nearest edge.
    EXPECT_EQ(row_at(icon_of(row).x, std::clamp(icon_of(row).y, 0, 360)), row) << key << " scrolls to it";
  }
  keys({"Right", "Return", "ctrl+a"});
  EXPECT_EQ(activated, Rows{1});
  EXPECT_EQ(selected().size(), 30u);
}

TEST_F(IconView, KeysMoveThroughColumns) {
  zov_icon_view_set_layout_mode(view, ZOV_ICON_VIEW_LAYOUT_COLS);
  show(10);
  // Four items fill a column. Right from 7 stays, as there is no 11, while Down goes on to 8 in
  // the next column.
  for (auto [key, row] :
       {std::pair{"Home", 0}, {"Right", 4}, {"Next", 7}, {"Right", 7}, {"Down", 8}, {"Left", 4}}) {
    keys({key});
    EXPECT_EQ(selected(), Rows{row}) << key;
  }
}

class IconViewEditing : public IconView {
 protected:
  void SetUp() override {
    IconView::SetUp();
    g_object_set(text, "editable", TRUE, nullptr);
    connect_for_life(text, "edited", [this](const char *path, const char *name) {
      GtkTreeIter row = iter(atoi(path));
      gtk_list_store_set(store, &row, 0, name, -1);
    });
    show(3);
  }

  void edit(int row, const char *typed) {
    zov_icon_view_set_cursor(view, zov_tree_path_new_for_row(row).get(), text, true);
    xdotool({"type", typed});
  }
};

TEST_F(IconViewEditing, ReturnStoresAndEscapeDoesNot) {
  edit(1, "one");
  snapshot("grid-editing");
  keys({"Return"});
  EXPECT_TRUE(zov_widget_has_focus(widget));
  // Right goes to row 2, where Return starts an edit instead of activating. The x is stored, and
  // Escape drops the y.
  keys({"Right", "Return", "x", "Return", "Return", "y", "Escape"});
  EXPECT_EQ(names(), (Strings{"0", "one", "x"}));
  EXPECT_EQ(activated, Rows{});
  edit(0, "destroyed with the window");
}

TEST_F(IconViewEditing, NeverStoresIntoAnotherRow) {
  edit(1, "kept");
  insert(2, "after");
  keys({"Return"});
  edit(1, "lost");
  // Moves the edited row from 1 to 2, which drops the edit. The earlier insertion, behind the
  // edited row, left it running.
  insert(0, "before");
  EXPECT_TRUE(zov_widget_has_focus(widget));
  EXPECT_EQ(names(), (Strings{"before", "0", "kept", "after", "2"}));
}

TEST_F(IconView, ClickAndReturnActivateACellThatReacts) {
  GtkCellRenderer *toggle = gtk_cell_renderer_toggle_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(view), toggle, FALSE);
  gtk_cell_layout_reorder(GTK_CELL_LAYOUT(view), toggle, 0);
  // As the first cell and of the icon's size, the toggle lies where click() points.
  gtk_cell_renderer_set_fixed_size(toggle, kIconSize, kIconSize);
  Strings toggled;
  connect_for_life(toggle, "toggled", [&](const char *path) { toggled.push_back(path); });
  show(8);
  click(1);
  keys({"Down", "Return"});
  EXPECT_EQ(toggled, (Strings{"1", "5"}));
  EXPECT_EQ(activated, Rows{});
}

TEST_F(IconView, TypingFindsNames) {
  for (const char *name : {"Abc", "xyz", "aBd", "e\u0301cole"})
    insert(-1, name);
  show(0);
  // The text grows to ab, which rows 0 and 2 match; going on past the first or last match stays
  // there. abq matches nothing, and abd only row 2.
  for (auto [key, rows] : {std::pair{"a", Rows{0}},
                           {"b", {0}},
                           {"Down", {2}},
                           {"ctrl+g", {2}},
                           {"Up", {0}},
                           {"Up", {0}},
                           {"q", {}},
                           {"BackSpace", {0}},
                           {"d", {2}}}) {
    keys({key});
    EXPECT_EQ(selected(), rows) << key;
  }
  snapshot("grid-search");
  keys({"Return"});
  EXPECT_EQ(activated, Rows{2});
  GtkWidget *popup = priv(view).search.window;
  EXPECT_FALSE(zov_widget_get_visible(popup));

  zov_icon_view_set_enable_search(view, false);
  keys({"x"});
  EXPECT_FALSE(zov_widget_get_visible(popup));
  keys({"ctrl+f"});
  // A capital with a built-in accent finds the name spelled with a small e and a separate accent.
  gtk_entry_set_text(GTK_ENTRY(priv(view).search.entry), "\u00c9c");
  EXPECT_EQ(selected(), Rows{3});
  click(1);
  EXPECT_EQ(selected(), Rows{1});
  EXPECT_FALSE(zov_widget_get_visible(popup));
}
