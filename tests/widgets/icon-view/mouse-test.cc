/*
 * Sends real pointer and key events through xdotool to an icon view and checks selection,
 * activation, rubber band, scrolling and drag and drop. A test moves the pointer to an item,
 * presses or releases, and reads the selected rows or the recorded activations. What a timer or a
 * drag brings about comes later, so those results are awaited rather than read at once. Pointer
 * positions come from the current layout, so a layout has to be complete before the next item is
 * aimed at.
 */
#include "tests/widgets/icon-view/grid.h"

TEST_F(IconView, ClicksSelectByMode) {
  struct Click {
    GtkSelectionMode mode;
    int row;
    const char *modifiers;
    Rows selected;
  };
  // One continuous sequence, in which each row starts from the selection, cursor and anchor that
  // the previous one left. The first shift click selects nothing but sets the anchor 1, from which
  // the second reaches to 3. A plain click on a selected item keeps the others. The ctrl click on
  // 6 moves the anchor, so ctrl+shift on 5 adds 5 and 6, and shift on 7 then replaces all with 6
  // and 7.
  const Click clicks[] = {
      {GTK_SELECTION_MULTIPLE, 1, "shift", {}},
      {GTK_SELECTION_MULTIPLE, 3, "shift", {1, 2, 3}},
      {GTK_SELECTION_MULTIPLE, 2, "", {1, 2, 3}},
      {GTK_SELECTION_MULTIPLE, 1, "ctrl", {2, 3}},
      {GTK_SELECTION_MULTIPLE, 6, "ctrl", {2, 3, 6}},
      {GTK_SELECTION_MULTIPLE, 5, "ctrl+shift", {2, 3, 5, 6}},
      {GTK_SELECTION_MULTIPLE, 7, "shift", {6, 7}},
      {GTK_SELECTION_MULTIPLE, 0, "", {0}},
      {GTK_SELECTION_SINGLE, 1, "", {1}},
      {GTK_SELECTION_SINGLE, 2, "ctrl", {2}},
      {GTK_SELECTION_SINGLE, 2, "ctrl", {}},
      {GTK_SELECTION_BROWSE, 3, "", {3}},
      {GTK_SELECTION_BROWSE, 3, "ctrl", {3}},
      {GTK_SELECTION_NONE, 4, "", {}},
  };
  show(8);
  for (const Click &each : clicks) {
    zov_icon_view_set_selection_mode(view, each.mode);
    click(each.row, each.modifiers);
    EXPECT_EQ(selected(), each.selected) << "click " << &each - clicks;
    // The cursor moves even where the selection does not, as in the last row, whose mode allows
    // none.
    EXPECT_EQ(cursor(), each.row);
  }
  EXPECT_EQ(activated, Rows{});
}

TEST_F(IconView, ActivatesOnADoubleClickOrOnAPlainSingleOne) {
  show(8);
  point_at_item(1);
  xdotool({"click", "--repeat", "2", "--delay", "1", "1"});
  EXPECT_EQ(std::exchange(activated, {}), Rows{1});

  zov_icon_view_set_single_click(view, true);
  // Of these only the plain click on 3 and the double click on 6 activate. Ctrl changes the
  // selection instead, a press on 4 released over 5 is no click, and the second click on 6 must
  // not activate again.
  click(2, "ctrl");
  click(3);
  point_at_item(4);
  xdotool({"mousedown", "1"});
  point_at_item(5);
  xdotool({"mouseup", "1"});
  point_at_item(6);
  xdotool({"click", "--repeat", "2", "--delay", "1", "1"});
  EXPECT_EQ(activated, (Rows{3, 6}));
}

TEST_F(IconView, RestingOnAnItemSelectsIt) {
  g_object_set(view, "single-click", TRUE, "single-click-timeout", 10, nullptr);
  show(8);
  point_at_item(2);
  ASSERT_EVENTUALLY(selected() == Rows{2});
  // With shift held, resting extends the selection from row 2 to the row under the pointer instead
  // of replacing it.
  xdotool({"keydown", "shift"});
  point_at_item(4);
  ASSERT_EVENTUALLY(selected() == (Rows{2, 3, 4}));
  EXPECT_EQ(activated, Rows{});
}

TEST_F(IconView, RubberBandInvertsWhatItCoversAndStartsNoDrag) {
  show(10);
  GtkTargetEntry target{const_cast<char *>("text/plain"), 0, 0};
  // Makes the view a drag source, so that a press on an item could start a drag; the band has to
  // begin beside one.
  gtk_drag_source_set(widget, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  int drags = 0;
  connect_for_life(view, "drag-begin", [&] { ++drags; });
  zov_icon_view_set_selected_rows(view, Rows{0, 6});

  point_at_item(7, 35);
  // Ctrl is let go right after the press: whether the band inverts is settled when it starts, not
  // while it moves.
  xdotool({"keydown", "ctrl", "mousedown", "1", "keyup", "ctrl"});
  point_at_item(1);
  // The band covers 1, 2, 3, 5, 6 and 7. Of the first selection {0, 6}, row 0 lies outside and
  // stays, 6 is turned off and the other five are turned on.
  EXPECT_EQ(selected(), (Rows{0, 1, 2, 3, 5, 7}));
  snapshot("grid-rubber-band");
  point_at(widget, icon_of(6).x, icon_of(6).y + 5);
  xdotool({"mouseup", "1"});
  // The smaller band covers only 6 and 7. Rows it has left return to their first state, because
  // the inversion starts from the selection before the band and not from the last result.
  EXPECT_EQ(selected(), (Rows{0, 7}));
  EXPECT_EQ(drags, 0);

  point_at(widget, 300, 300);
  xdotool({"click", "1"});
  EXPECT_EQ(selected(), Rows{});
  point_at_item(0);
  // The counterpart: a press on an item itself does start a drag. Escape ends it before the button
  // is released, so nothing is dropped.
  xdotool({"mousedown", "1"});
  point_at_item(1);
  xdotool({"key", "Escape", "mouseup", "1"});
  EXPECT_EQ(drags, 1);
}

TEST_F(IconView, RubberBandScrollsBeyondTheEdgeAndSurvivesItsRows) {
  show(60);
  point_at(widget, 1, 1);
  xdotool({"mousedown", "1"});
  point_at(widget, 400, 420);
  // The pointer stands still beyond the edge, so the view must go on scrolling by itself until the
  // band has reached all 60 rows.
  ASSERT_EVENTUALLY(selected().size() == 60);
  // The button is still down: the band has to outlive its rows, and then the window, without
  // leaving a grab behind.
  gtk_list_store_clear(store);
  point_at(widget, 300, 420);
  wait_for_layout();
  window.reset();
  EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(IconView, APartlyVisibleItemIsClickedWithoutScrolling) {
  show(40);
  click(16);
  EXPECT_EQ(selected(), Rows{16});
  EXPECT_EQ(scrolled(), 0);
}

TEST_F(IconView, WheelMovesColumnsSideways) {
  g_object_set(view, "layout-mode", ZOV_ICON_VIEW_LAYOUT_COLS, "orientation", GTK_ORIENTATION_HORIZONTAL,
               nullptr);
  show(60);
  click(1);
  snapshot("grid-columns");
  // Button 5 is the wheel turned down. A grid laid out in columns can only scroll sideways, so it
  // takes the step GTK uses for its ranges, the width to the power of 2/3: a width of 400 would
  // give 54.
  xdotool({"click", "5"});
  EXPECT_EQ(scrolled(), int(std::pow(zov_widget_get_allocation(widget).width, 2.0 / 3)));
}

class IconViewDrag : public IconView {
 protected:
  void pick_up(int row) {
    point_at_item(row);
    xdotool({"mousedown", "1"});
    // Moves 20 pixels with the button down, beyond GTK's default drag threshold of 8, so the drag
    // begins.
    point_at_item(row, 20);
  }

  // Waits until the view itself reports the target, since drag motion arrives through the main
  // loop. Releasing earlier could drop on the previous target.
  void aim(int row, int right, ZovIconViewDropPosition position) {
    point_at_item(row, right);
    ASSERT_EVENTUALLY(priv(view).drop.row == row && priv(view).drop.position == position);
    settle();
  }
};

TEST_F(IconViewDrag, ReordersRows) {
  zov_icon_view_set_reorderable(view, true);
  show(4);
  pick_up(0);
  aim(2, -35, ZOV_ICON_VIEW_DROP_LEFT);
  snapshot("grid-drag");
  xdotool({"mouseup", "1"});
  ASSERT_EVENTUALLY(names() == (Strings{"1", "0", "2", "3"}));

  // The second drag is aimed by item positions, which are out of date until the moved row is laid
  // out. Row 1 is then the item "0" again.
  wait_for_layout();
  pick_up(1);
  aim(3, 35, ZOV_ICON_VIEW_DROP_RIGHT);
  xdotool({"mouseup", "1"});
  ASSERT_EVENTUALLY(names() == (Strings{"1", "2", "3", "0"}));
  EXPECT_EQ(priv(view).drop.row, kNoRow);
}

TEST_F(IconViewDrag, ScrollsAtTheEdgeAndDropsWhereThePointerIs) {
  zov_icon_view_set_reorderable(view, true);
  show(40);
  pick_up(0);
  point_at(widget, 200, zov_widget_get_allocation(widget).height - 2);
  ASSERT_EVENTUALLY(icon_of(39).y < 310);
  // Aimed only once scrolling has brought the end into view, as the items move under the pointer
  // until then.
  aim(25, 0, ZOV_ICON_VIEW_DROP_INTO);
  xdotool({"mouseup", "1"});
  // Row 0 goes in front of row 25. Its own removal shifts the rows after it up by one, so it ends
  // at 24.
  ASSERT_EVENTUALLY(names()[24] == "0");
}

TEST_F(IconView, RightToLeftTheFirstItemStandsOnTheRight) {
  // Set before the grid is shown, so that the widgets are laid out in this direction from the
  // start.
  gtk_widget_set_default_direction(GTK_TEXT_DIR_RTL);
  show(6);
  click(4);
  EXPECT_EQ(selected(), Rows{4});
  // Four items fit in a line, so 4 stands under 0, which is also why Up leads from 4 to 0.
  EXPECT_EQ(icon_of(4).x, icon_of(0).x);
  EXPECT_GT(icon_of(0).x, icon_of(1).x);
  keys({"Up"});
  EXPECT_EQ(selected(), Rows{0});
  zov_icon_view_set_drag_dest_item(view, zov_tree_path_new_for_row(2).get(), ZOV_ICON_VIEW_DROP_INTO);
  snapshot("grid-right-to-left");
}

TEST_F(IconView, TheEndOfADragIsNoSingleClick) {
  zov_icon_view_set_single_click(view, true);
  show(1);
  point_at_item(0);
  xdotool({"mousedown", "1"});
  ASSERT_EVENTUALLY(priv(view).press.held);
  // A release that carries another window but coordinates that would hit item 0. Handed straight
  // to the widget while the press is held, it must not pass for the end of a click.
  GdkEventButton release{.type = GDK_BUTTON_RELEASE,
                         .window = gdk_get_default_root_window(),
                         .x = double(icon_of(0).x),
                         .y = double(icon_of(0).y),
                         .button = 1};
  gtk_propagate_event(widget, reinterpret_cast<GdkEvent *>(&release));
  xdotool({"mouseup", "1"});
  EXPECT_EQ(activated, Rows{});
}
