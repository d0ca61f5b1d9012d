// Clicks, and the pointer resting on an item.
#include "widgets/icon-view/zov-icon-view-private.h"

// Turns button, motion and focus events into changes of selection, cursor and hover state, and
// into activation. A press on the bin window goes to press_on_item or press_on_background, and the
// release may complete a single click that view.press remembers. In single-click mode, hover
// starts a timer whose end selects the item through pick_item, the same path that a click takes.
// The helpers report whether the selection changed, and their callers emit the signal afterwards.
constexpr guint kFirstButton = 1;

// What a click on an item, or resting on it, does to the selection, the cursor and the anchor.
static bool pick_item(ZovIconView *self, int row, int cell, guint modifiers) {
  auto &view = priv(self);
  bool control = modifiers & GDK_CONTROL_MASK;
  bool multiple = view.selection_mode == GTK_SELECTION_MULTIPLE;
  // The cursor moves in every selection mode, even when nothing can be selected.
  set_cursor_item(self, row, cell);
  if (view.selection_mode == GTK_SELECTION_NONE)
    return false;

  // Shift leaves an existing anchor where it is, so later clicks pivot on it. With the anchor at
  // 2, a click on 5 selects 2 to 5, and a following one on 3 leaves 2 to 3. Control also keeps
  // what was selected outside the range.
  if (multiple && (modifiers & GDK_SHIFT_MASK)) {
    if (!control)
      clear_selection(self);
    if (view.anchor == kNoRow)
      view.anchor = row;
    else
      select_range(self, view.anchor, row);
    return true;
  }

  view.anchor = row;
  // A plain click on a selected item leaves the selection whole, so several items can be dragged
  // together. Control deselects the item, except in browse mode, which does not let a click take
  // its item away.
  if (view.items[row].selected)
    return control && view.selection_mode != GTK_SELECTION_BROWSE && set_selected(self, row, false);
  if (!multiple || !control)
    clear_selection(self);
  return set_selected(self, row, true);
}

static bool press_on_item(ZovIconView *self, ZovIconViewHit hit, GdkPoint point, GdkEventButton *event) {
  auto &view = priv(self);
  // An inert cell cannot be activated or edited, so the cursor then goes to the item as a whole.
  bool inert = zov_cell_renderer_get_mode(view.cells[hit.cell].renderer) == GTK_CELL_RENDERER_MODE_INERT;
  scroll_to_item(self, hit.row, kNoRow, true);
  bool changed = pick_item(self, hit.row, inert ? kNoCell : hit.cell, event->state);
  // The point and row are kept for the motion or release that decides between a drag and a click.
  view.press = {true, hit.row, point};
  // The old editor must end before activate_cell, which may open a new one.
  cancel_editing(self);
  activate_cell(self, hit.row, hit.cell, reinterpret_cast<GdkEvent *>(event));
  return changed;
}

static bool press_on_background(ZovIconView *self, GdkPoint point, guint modifiers) {
  auto &view = priv(self);
  view.press = {};
  cancel_editing(self);
  if (view.selection_mode == GTK_SELECTION_BROWSE)
    return false;
  // The clearing has to precede start_rubber_band, which records the selection that it will
  // invert. With control held, the band therefore starts from the existing selection.
  bool changed = !(modifiers & GDK_CONTROL_MASK) && clear_selection(self);
  if (view.selection_mode == GTK_SELECTION_MULTIPLE)
    start_rubber_band(self, point);
  return changed;
}

// Takes kNoRow too, so a double click on the background activates nothing.
static void activate_item(ZovIconView *self, int row) {
  if (row != kNoRow)
    zov_icon_view_item_activated(self, zov_tree_path_new_for_row(row).get());
}

static bool button_press(ZovIconView *self, GdkEventButton *event) {
  auto &view = priv(self);
  if (event->window != view.bin_window)
    return false;
  // Otherwise a hover that began before the press could still change the selection after it.
  view.hover_timer.cancel();
  if (!zov_widget_has_focus(GTK_WIDGET(self)))
    gtk_widget_grab_focus(GTK_WIDGET(self));
  if (event->type == GDK_BUTTON_PRESS && std::exchange(view.draw_focus, false))
    redraw_item(self, view.cursor);
  // Other buttons have by now taken the focus and stopped the hover timer, but are left for other
  // handlers.
  if (event->button != kFirstButton)
    return false;

  GdkPoint point{int(event->x), int(event->y)};
  ZovIconViewHit hit = cell_at(self, point.x, point.y);
  if (event->type == GDK_BUTTON_PRESS) {
    emit_selection_changed(self, hit.row != kNoRow ? press_on_item(self, hit, point, event)
                                                   : press_on_background(self, point, event->state));
  } else if (event->type == GDK_2BUTTON_PRESS) {
    // The toolkit sends this after an ordinary second press. Forgetting that press keeps its
    // release from counting as another click, so in single-click mode a double click activates the
    // item once, on the first release.
    view.press = {};
    if (!view.single_click)
      activate_item(self, hit.row);
  }
  return true;
}

static bool button_release(ZovIconView *self, GdkEventButton *event) {
  auto &view = priv(self);
  stop_rubber_band(self);
  view.autoscroll.cancel();
  // Only the first button's release uses up the press. The row stays set for the comparison below.
  if (event->button != kFirstButton || !std::exchange(view.press.held, false))
    return true;

  // The toolkit ends a drag with a made-up release at the corner of the root window.
  if (event->window != view.bin_window)
    return true;
  bool plain = !(event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK));
  // The pointer must still be over the pressed item, whose row follows changes of the model. If
  // that item was deleted, both sides can be kNoRow, which activate_item ignores.
  if (view.single_click && plain && cell_at(self, event->x, event->y).row == view.press.row)
    activate_item(self, view.press.row);
  return true;
}

static void select_hovered_item(ZovIconView *self, guint modifiers) {
  auto &view = priv(self);
  // Checked when the timer fires, since focus, mode or the hovered item may have changed during
  // the wait.
  if (!zov_widget_has_focus(GTK_WIDGET(self)) || !view.single_click || view.prelight == kNoRow)
    return;
  scroll_to_item(self, view.prelight, view.anchor);
  if (pick_item(self, view.prelight, kNoCell, modifiers)) {
    view.draw_focus = false;
    emit_selection_changed(self);
  }
}

static void hover(ZovIconView *self, GdkEventMotion *event) {
  auto &view = priv(self);
  int row = cell_at(self, event->x, event->y).row;
  // Movement within one item does not restart the timer, so the wait counts from entering the
  // item.
  if (row == view.prelight)
    return;
  redraw_item(self, std::exchange(view.prelight, row));
  redraw_item(self, row);
  if (!view.single_click)
    return;

  zov_window_show_hand_cursor(view.bin_window, row != kNoRow);
  // A timeout of 0 turns selection by hovering off. The modifiers are those held when the pointer
  // entered the item.
  if (view.single_click_timeout > 0)
    view.hover_timer.after(view.single_click_timeout, G_PRIORITY_LOW,
                           [self, modifiers = event->state] { select_hovered_item(self, modifiers); });
}

static bool motion_notify(ZovIconView *self, GdkEventMotion *event) {
  maybe_begin_drag(self, event);
  // While a band exists, motion from any window belongs to it and the hovered item stays as it is.
  if (priv(self).band)
    drag_rubber_band(self, event);
  else if (event->window == priv(self).bin_window)
    hover(self, event);
  return true;
}

void forget_hover(ZovIconView *self) {
  auto &view = priv(self);
  // The field is cleared before the redraw, so the item is no longer marked as hovered when it is
  // painted.
  redraw_item(self, std::exchange(view.prelight, kNoRow));
  view.hover_timer.cancel();
  if (view.bin_window && view.single_click)
    zov_window_show_hand_cursor(view.bin_window, false);
}

static bool leave_notify(GtkWidget *widget) {
  if (zov_widget_get_realized(widget))
    zov_window_show_hand_cursor(zov_widget_get_window(widget), false);
  return false;
}

static bool focus_out(ZovIconView *self) {
  auto &view = priv(self);
  // Hover selection requires the focus, so a pending one has no use any more.
  view.hover_timer.cancel();
  if (view.bin_window)
    zov_window_show_hand_cursor(view.bin_window, false);
  hide_search(self);
  gtk_widget_queue_draw(GTK_WIDGET(self));
  return false;
}

void install_mouse(ZovIconViewClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->button_press_event = slot<button_press>;
  widget_class->button_release_event = slot<button_release>;
  widget_class->motion_notify_event = slot<motion_notify>;
  widget_class->leave_notify_event = slot<leave_notify>;
  widget_class->focus_out_event = slot<focus_out>;
}

bool zov_icon_view_get_single_click(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), false);
  return priv(icon_view).single_click;
}

void zov_icon_view_set_single_click(ZovIconView *icon_view, bool single_click) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  store_property(icon_view, priv(icon_view).single_click, single_click, "single-click");
}

guint zov_icon_view_get_single_click_timeout(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), 0);
  return priv(icon_view).single_click_timeout;
}

void zov_icon_view_set_single_click_timeout(ZovIconView *icon_view, guint single_click_timeout) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  auto &view = priv(icon_view);
  // A running timer still has the old delay. The next item entered starts one with the new value.
  if (view.single_click_timeout != single_click_timeout)
    view.hover_timer.cancel();
  store_property(icon_view, view.single_click_timeout, single_click_timeout, "single-click-timeout");
}
