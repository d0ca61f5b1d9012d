/*
 * Drives an icon view through changes of its model and checks what must follow: selection, cursor,
 * item sizes, scroll offset and built-in cells. The tests call show(), change the store or call
 * the widget, then compare rows, positions or signal counts. Row numbers follow the store at once,
 * but positions only change with the next layout, so a test either waits for that layout or
 * deliberately looks at the state before it.
 */
#include "tests/widgets/icon-view/grid.h"

TEST_F(IconView, SelectionAndCursorFollowTheirRows) {
  show(6);
  click(2);
  click(4, "ctrl");
  insert(0, "new");
  EXPECT_EQ(selected(), (Rows{3, 5}));
  EXPECT_EQ(cursor(), 5);

  selection_changes = 0;
  // Row 0 is not selected, so its removal only renumbers the selected rows to 2 and 4. That must
  // not count as a change of selection.
  remove(0);
  EXPECT_EQ(selection_changes, 0);
  // Row 4 is both selected and the cursor. Its loss is one selection change, and the cursor passes
  // to the row that slides into place 4.
  remove(4);
  EXPECT_EQ(selection_changes, 1);
  EXPECT_EQ(cursor(), 4) << "on the next item";
  remove(4);
  EXPECT_EQ(cursor(), 3) << "on the previous one at the end";

  // GTK reads this array as new position to old row: the selected row 2 comes to 0, and the
  // cursor's row 3 comes to 1.
  int order[] = {2, 3, 0, 1};
  gtk_list_store_reorder(store, order);
  EXPECT_EQ(selected(), Rows{0});
  EXPECT_EQ(cursor(), 1);

  gtk_list_store_clear(store);
  keys({"Down", "End", "Return"});
  EXPECT_EQ(cursor(), kNoRow);
  EXPECT_EQ(activated, Rows{});
}

TEST_F(IconView, UntilTheNextLayoutAPointFindsTheItemThatIsSeenThere) {
  show(100);
  GdkPoint seen = icon_of(5);
  // Nothing waits for a layout here, so the item seen as row 5 keeps its place on screen while its
  // number grows to 5 + 40 = 45.
  for (int count = 0; count < 40; ++count)
    insert(0, "new");
  EXPECT_EQ(row_at(seen.x, seen.y), 45);
  wait_for_layout();
  EXPECT_EQ(row_at(seen.x, seen.y), 5) << "a view at its start stays there";
}

TEST_F(IconView, MeasuresAnItemOnceUntilItChanges) {
  // Static, as is the saved function below, because only a lambda without captures converts to the
  // plain function pointer that the class structure holds.
  static int measurements;
  GtkCellRendererClass *klass = GTK_CELL_RENDERER_GET_CLASS(text);
  static auto *get_size = klass->get_size;
  klass->get_size = [](auto... arguments) {
    ++measurements;
    get_size(arguments...);
  };
  show(500);
  gtk_window_resize(window->get(), 700, 400);
  ASSERT_EVENTUALLY(zov_widget_get_allocation(widget).width > 600);
  insert(3, "new");
  wait_for_layout();
  // One measurement for each of the 500 rows and one for the inserted row; the resize must reuse
  // the stored sizes.
  EXPECT_EQ(measurements, 501);

  GtkTreeIter changed = iter(7);
  gtk_list_store_set(store, &changed, 0, "same size", -1);
  // The changed row is measured again, which makes 502, but its size is the same, so no layout is
  // due.
  EXPECT_FALSE(priv(view).layout_timer);
  g_object_set(text, "width", 200, nullptr);
  gtk_list_store_set(store, &changed, 0, "wider", -1);
  wait_for_layout();
  EXPECT_EQ(measurements, 503);
  // Row 7 is the one that was measured at 200, yet item 0 must take that width as well.
  EXPECT_EQ(priv(view).items[0].area.width, 200);
}

TEST_F(IconView, ScrollbarFollowsWhenALayoutKeepsTheFirstVisibleItemInPlace) {
  show(400);
  zov_icon_view_scroll_to_path(view, zov_tree_path_new_for_row(200).get(), true, 0.1, 0);
  int y = icon_of(200).y;
  gtk_window_resize(window->get(), 240, 460);
  ASSERT_EVENTUALLY(zov_widget_get_allocation(widget).width < 300);
  // The narrower window puts the items into other lines, so the offset has to change for row 200
  // to keep its height on screen.
  EXPECT_EQ(icon_of(200).y, y);
  EXPECT_EQ(row_at(icon_of(200).x, y), 200);

  for (int count = 0; count < 10; ++count)
    insert(0, "new");
  wait_for_layout();
  Owned<GtkTreePath> first, last;
  ASSERT_TRUE(zov_icon_view_get_visible_range(view, out(first), out(last)));
  // The former row 200 is now 210. It was aligned a tenth of the way down, so items before it are
  // in view as well and the range starts at 208.
  EXPECT_EQ(zov_tree_path_get_row(first.get()), 208);
  EXPECT_EQ(zov_tree_path_get_row(last.get()), 219);

  int offset = scrolled();
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model), 0, GTK_SORT_DESCENDING);
  wait_for_layout();
  // A sort moves the rows themselves; here the offset stays and the view does not chase the row
  // that was first.
  EXPECT_EQ(scrolled(), offset);
}

TEST_F(IconView, AScrollRequestWaitsForTheLayoutAndFollowsItsRow) {
  for (int row = 0; row < 200; ++row)
    insert(row, "early");
  zov_icon_view_scroll_to_path(view, zov_tree_path_new_for_row(100).get(), true, 0, 0);
  // The request names row 100 before the grid is shown. The 20 rows put in front turn its target
  // into row 120.
  for (int count = 0; count < 20; ++count)
    insert(0, "new");
  show(0);
  // Alignment 0 puts the item at the top, where the middle of its icon lies half an icon and one
  // pixel below the edge.
  ASSERT_EVENTUALLY(icon_of(120).y == 1 + kIconSize / 2);
}

TEST_F(IconView, ManyRowsChangeWithOneSignal) {
  show(5);
  // The steps build on one another. Row 99 does not exist among the five and is ignored, inverting
  // {1, 3} gives {0, 2, 4}, and going over to single mode drops the whole selection, each with one
  // signal.
  const std::pair<std::function<void()>, Rows> steps[] = {
      {[&] {
         zov_icon_view_set_selected_rows(view, Rows{3, 99, 1});
       },
       {1, 3}},
      {[&] { zov_icon_view_invert_selection(view); }, {0, 2, 4}},
      {[&] { zov_icon_view_select_all(view); }, {0, 1, 2, 3, 4}},
      {[&] { zov_icon_view_set_selection_mode(view, GTK_SELECTION_SINGLE); }, {}},
  };
  for (auto &[step, rows] : steps) {
    step();
    EXPECT_EQ(selected(), rows);
    EXPECT_EQ(std::exchange(selection_changes, 0), 1);
  }
  // The mode is still single, in which selecting all does nothing.
  zov_icon_view_select_all(view);
  EXPECT_EQ(selected(), Rows{});
}

TEST_F(IconView, BuiltInCellsComeAndGoWithTheirColumns) {
  show(0);
  auto rich = adopt(gtk_list_store_new(2, GDK_TYPE_PIXBUF, G_TYPE_STRING));
  auto image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 30, 70));
  gtk_list_store_insert_with_values(rich, nullptr, 0, 0, image.get(), 1, "<b>Bold</b>", -1);
  bool released = false;
  // GTK calls the last argument when it drops the data function, so the flag shows that clearing
  // the layout really let go of it.
  gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(view), text, nullptr, &released,
                                     [](gpointer flag) { *static_cast<bool *>(flag) = true; });
  gtk_cell_layout_clear(GTK_CELL_LAYOUT(view));
  EXPECT_TRUE(released);

  g_object_set(view, "model", rich.get(), "pixbuf-column", 0, "markup-column", 1, nullptr);
  // The search column was not set here: it follows the markup column.
  EXPECT_EQ(zov_icon_view_get_search_column(view), 1);
  wait_for_layout();
  int with_image = priv(view).items[0].area.height;
  zov_icon_view_set_pixbuf_column(view, -1);
  wait_for_layout();
  // The image is 30 by 70, so without its cell the item loses exactly 70 in height.
  EXPECT_EQ(priv(view).items[0].area.height, with_image - 70);

  // Column 0 holds pixbufs, so it is refused as a markup column with a logged message and column 1
  // stays.
  ExpectedLog wrong_type("column_type == G_TYPE_STRING");
  zov_icon_view_set_markup_column(view, 0);
  EXPECT_EQ(zov_icon_view_get_markup_column(view), 1);
  // A model whose column 1 holds integers cannot serve the markup column in use. The refusal must
  // leave the earlier model in place.
  ExpectedLog wrong_model("icon_view->priv->markup_column) == G_TYPE_STRING");
  auto numbers = adopt(gtk_list_store_new(2, G_TYPE_INT, G_TYPE_INT));
  zov_icon_view_set_model(view, GTK_TREE_MODEL(numbers.get()));
  EXPECT_EQ(zov_icon_view_get_model(view), GTK_TREE_MODEL(rich.get()));
}

TEST_F(IconView, PaintsTheLastOfVeryManyRows) {
  zov_icon_view_set_columns(view, 1);
  // In one column, 33000 rows reach further down than the 32767 pixels that a 16-bit X coordinate
  // can express, so drawing there fails if positions are not taken relative to the visible part.
  show(33000);
  keys({"End", "Up"});
  EXPECT_EQ(selected(), Rows{32998});
  snapshot("grid-far-down");

  // The edge of the box behind the selected text.
  GdkPoint point = icon_of(32998);
  auto pixels = adopt(gdk_pixbuf_get_from_drawable(nullptr, zov_widget_get_window(widget), nullptr,
                                                   point.x - 39, point.y + 36, 0, 0, 1, 1));
  GdkColor selection = zov_widget_get_style(widget)->base[GTK_STATE_SELECTED];
  // A GdkColor channel has 16 bits and a pixbuf's has 8, hence the shift; the first byte of the
  // pixel is its red.
  EXPECT_EQ(gdk_pixbuf_get_pixels(pixels)[0], selection.red >> 8);
}
