// The adjustments, which alone decide where the view is scrolled to, and bringing an item into sight.
#include <algorithm>
#include <cmath>

#include "widgets/icon-view/zov-icon-view-private.h"

// The toolkit's scrollbars move by this power of the page size for each click of the wheel.
constexpr double kWheelExponent = 2.0 / 3.0;

// Needs both adjustments. Their fractions are cut off, so the area is in whole pixels of the
// layout.
GdkRectangle visible_area(ZovIconView *self) {
  GtkAdjustment *horizontal = priv(self).horizontal.adjustment;
  GtkAdjustment *vertical = priv(self).vertical.adjustment;
  return {int(zov_adjustment_get_value(horizontal)), int(zov_adjustment_get_value(vertical)),
          int(zov_adjustment_get_page_size(horizontal)), int(zov_adjustment_get_page_size(vertical))};
}

void scroll_to(GtkAdjustment *adjustment, double value) {
  double last = zov_adjustment_get_upper(adjustment) - zov_adjustment_get_page_size(adjustment);
  // The lower bound is applied last and wins when everything fits. With an upper of 100 and a page
  // of 300, last is -200 and the result is the lower bound.
  gtk_adjustment_set_value(adjustment, std::max(zov_adjustment_get_lower(adjustment), std::min(value, last)));
}

void scroll_by(GtkAdjustment *adjustment, double distance) {
  scroll_to(adjustment, zov_adjustment_get_value(adjustment) + distance);
}

static void follow_adjustments(ZovIconView *self) {
  auto &view = priv(self);
  if (!view.bin_window)
    return;
  GdkRectangle visible = visible_area(self);
  // The window moves against the scrolling: a vertical value of 40 puts its top at -40.
  gdk_window_move(view.bin_window, -visible.x, -visible.y);
  gtk_widget_queue_draw(GTK_WIDGET(self));
  // The items have moved under the pointer, so a band now reaches other ones. Without a band this
  // does nothing.
  update_rubber_band(self);
}

static void take_adjustment(ZovIconView *self, ZovIconViewPrivate::Scrollbar &bar,
                            GtkAdjustment *adjustment) {
  // A null adjustment creates an empty one the first time, so that the rest of the code can rely
  // on having one. Later it keeps the current one.
  if (!adjustment && !bar.adjustment)
    adjustment = GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 0, 0, 0, 0));
  if (!adjustment || adjustment == bar.adjustment)
    return;
  bar.adjustment = sink(adjustment);
  bar.moved = connect(adjustment, "value-changed", [self] { follow_adjustments(self); });
}

static void set_scroll_adjustments(ZovIconView *self, GtkAdjustment *horizontal, GtkAdjustment *vertical) {
  take_adjustment(self, priv(self).horizontal, horizontal);
  take_adjustment(self, priv(self).vertical, vertical);
  // New adjustments may already hold other values, and no value-changed signal tells of those.
  follow_adjustments(self);
}

// The columns layout has nowhere to go but sideways, so the wheel does that.
static bool scroll_event(ZovIconView *self, GdkEventScroll *event) {
  auto &view = priv(self);
  // False leaves the event to other handlers, such as a scrolled window around the view.
  if (view.options.in_rows() || (event->direction != GDK_SCROLL_UP && event->direction != GDK_SCROLL_DOWN))
    return false;
  // A page of 1000 pixels gives a step of about 100.
  double step = std::pow(zov_adjustment_get_page_size(view.horizontal.adjustment), kWheelExponent);
  scroll_by(view.horizontal.adjustment, event->direction == GDK_SCROLL_DOWN ? step : -step);
  return true;
}

void install_scrolling(ZovIconViewClass *klass) {
  klass->set_scroll_adjustments = set_scroll_adjustments;
  GTK_WIDGET_CLASS(klass)->scroll_event = slot<scroll_event>;
}

void scroll_to_item(ZovIconView *self, int row, int reference, bool only_when_hidden) {
  auto &view = priv(self);
  // Without a place the item's area means nothing yet.
  if (!view.items[row].placed)
    return;
  const GdkRectangle area = view.items[row].area;
  const GdkRectangle beside = reference == kNoRow ? GdkRectangle{-1, -1} : view.items[reference].area;
  const int focus = view.options.focus_width;

  // Moves one axis as little as needed. With page 100, offset 50 and focus 2, an item of size 30
  // at 20 scrolls to 18, showing its start, and one at 140 scrolls to 140 + 30 + 2 - 100 = 72,
  // showing its end.
  auto reveal = [&](GtkAdjustment *adjustment, int begin, int size, bool beside_reference) {
    int offset = zov_adjustment_get_value(adjustment);
    int page = zov_adjustment_get_page_size(adjustment);
    // With this slack a partly visible item stays put. At offset 50 with focus 2, one of size 30
    // at 40 gives 68 and does not move, but one at 10 gives 38 and does.
    int slack = only_when_hidden ? size : 0;
    bool too_large = size >= page;
    int showing_end = begin + size + focus - page;
    if (begin - focus + slack < offset)
      scroll_to(adjustment, too_large ? showing_end : begin - focus);
    else if (showing_end - slack > offset && !(too_large && beside_reference))
      scroll_to(adjustment, showing_end);
    gtk_adjustment_changed(adjustment);
  };
  // Equal tops mean that the item and the reference lie in one line across, and equal left edges
  // that they lie in one column.
  reveal(view.vertical.adjustment, area.y, area.height, area.y == beside.y);
  reveal(view.horizontal.adjustment, area.x, area.width, area.x == beside.x);
}

static void align_item(ZovIconView *self, int row, float row_align, float col_align) {
  auto &view = priv(self);
  auto align = [&](GtkAdjustment *adjustment, int begin, int size, float alignment) {
    // The space left over beside the item. With page 300, size 100, begin 500 and focus 2, an
    // alignment of 0 scrolls to 498, 0.5 to 398 and 1 to 298.
    double room = zov_adjustment_get_page_size(adjustment) - size;
    scroll_to(adjustment, begin - view.options.focus_width - alignment * room);
    gtk_adjustment_changed(adjustment);
  };
  const GdkRectangle area = view.items[row].area;
  align(view.vertical.adjustment, area.y, area.height, row_align);
  align(view.horizontal.adjustment, area.x, area.width, col_align);
}

// Leaves the request where it is for as long as the items have no sure places.
static void try_scroll_request(ZovIconView *self) {
  auto &view = priv(self);
  // Places are uncertain before the window exists and while a layout is pending.
  if (!view.bin_window || view.layout_timer || view.scroll_request.row == kNoRow)
    return;
  // Taken out before scrolling, so that the request is carried out once. Until then its row is
  // corrected along with the other remembered ones.
  auto request = std::exchange(view.scroll_request, {});
  if (request.use_align)
    align_item(self, request.row, request.row_align, request.col_align);
  else
    scroll_to_item(self, request.row, kNoRow);
}

bool defer_scroll_request(ZovIconView *self) {
  auto &view = priv(self);
  // At most one idle callback waits at a time, however often this is called.
  if (view.scroll_request.row != kNoRow && !view.deferred_scroll) {
    view.deferred_scroll.when_idle(G_PRIORITY_DEFAULT_IDLE, [self] {
      // If a layout is pending again by then, the request survives and a later call can schedule
      // another attempt.
      try_scroll_request(self);
      gtk_widget_queue_draw(GTK_WIDGET(self));
    });
  }
  return bool(view.deferred_scroll);
}

void zov_icon_view_scroll_to_path(ZovIconView *icon_view, GtkTreePath *path, bool use_align, float row_align,
                                  float col_align) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
  g_return_if_fail(row_align >= 0.0 && row_align <= 1.0);
  g_return_if_fail(col_align >= 0.0 && col_align <= 1.0);
  // Replaces a request that is still waiting. A path without an item gives kNoRow, which cancels
  // the older request and scrolls nowhere.
  priv(icon_view).scroll_request = {row_of(icon_view, path), use_align, row_align, col_align};
  try_scroll_request(icon_view);
}
