// Selecting by dragging a rectangle. The band inverts the selection that it found for the items it covers.
#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"

// Runs a selection rectangle from the press that starts it to the release that ends it.
// start_rubber_band saves each item's selected state, takes the grab and blocks the toolkit's drag
// handlers, and stop_rubber_band undoes the grab and the block. In between, motion, scrolling and
// the autoscroll timer lead to update_rubber_band, which works out the selection afresh from the
// saved states. The optional view.band tells whether a band exists.
constexpr guint kScrollInterval = 30;

// Where the toolkit keeps what gtk_drag_source_set() was told.
constexpr char kDragSiteKey[] = "gtk-site-data";

// Needs a band. Both corners are included, hence the + 1: from (10, 10) to (4, 10) gives x 4, y
// 10, width 7 and height 1.
GdkRectangle rubber_band_area(ZovIconView *self) {
  GdkPoint start = priv(self).band->start, end = priv(self).band->end;
  return {std::min(start.x, end.x), std::min(start.y, end.y), std::abs(end.x - start.x) + 1,
          std::abs(end.y - start.y) + 1};
}

GdkColor rubber_band_color(ZovIconView *self) {
  Owned<GdkColor> color;
  gtk_widget_style_get(GTK_WIDGET(self), "selection-box-color", out(color).address(), nullptr);
  // The theme may leave the colour unset, and the style's selected base colour then takes its
  // place.
  return color ? *color : zov_widget_get_style(GTK_WIDGET(self))->base[GTK_STATE_SELECTED];
}

// The band is painted under the items, so mixing its colour with the background makes it look translucent.
static GdkColor blended_color(ZovIconView *self) {
  guchar alpha;
  gtk_widget_style_get(GTK_WIDGET(self), "selection-box-alpha", &alpha, nullptr);
  double opacity = double(alpha) / G_MAXUINT8;
  const GdkColor &background = zov_widget_get_style(GTK_WIDGET(self))->base[GTK_STATE_NORMAL];

  GdkColor color = rubber_band_color(self);
  // An alpha of 51 is an opacity of 0.2, so a band channel of 10000 over a background of 60000
  // gives about 50000.
  for (auto channel : {&GdkColor::red, &GdkColor::green, &GdkColor::blue})
    color.*channel = color.*channel * opacity + background.*channel * (1 - opacity);
  return color;
}

void start_rubber_band(ZovIconView *self, GdkPoint point) {
  auto &view = priv(self);
  // Ends a band that is still there, so that each grab and each block of handlers has its
  // counterpart.
  stop_rubber_band(self);
  for (int row : view.items.rows())
    view.items[row].selected_before_band = view.items[row].selected;

  gpointer drag_site = attached<void>(self, kDragSiteKey);
  view.band = {point, point, blended_color(self), drag_site};
  gtk_grab_add(GTK_WIDGET(self));
  // The drag source's handlers carry the site as their data, which is how they are found.
  // Unblocked, they could start a drag from the same movement.
  if (drag_site)
    g_signal_handlers_block_matched(self, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, drag_site);
}

void stop_rubber_band(ZovIconView *self) {
  // Taking the band out first means that anything called below finds none, and that a second stop
  // does nothing.
  auto band = std::exchange(priv(self).band, std::nullopt);
  if (!band)
    return;
  priv(self).autoscroll.cancel();
  gtk_grab_remove(GTK_WIDGET(self));
  gtk_widget_queue_draw(GTK_WIDGET(self));
  // The drag source may have been set anew or removed meanwhile, so only the site that was blocked
  // is unblocked.
  if (band->drag_site && band->drag_site == attached<void>(self, kDragSiteKey))
    g_signal_handlers_unblock_matched(self, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, band->drag_site);
}

// What lies well inside both rectangles looks the same as before.
static void redraw_band(GdkWindow *window, const GdkRectangle &before, const GdkRectangle &now) {
  auto region = zov_region_rectangle(&before);
  zov_region_union_with_rect(region.get(), &now);
  GdkRectangle common;
  gdk_rectangle_intersect(&before, &now, &common);
  // The margin keeps the edges of both rectangles in the region, so that old outlines vanish and
  // new ones appear.
  common = zov_rectangle_grow(common, -1);
  if (common.width > 0 && common.height > 0)
    gdk_region_subtract(region.get(), zov_region_rectangle(&common).get());
  gdk_window_invalidate_region(window, region.get(), TRUE);
}

// Tests the cells rather than the item's whole area, so a band that only crosses a gap between
// them does not count.
static bool covers(ZovIconView *self, const GdkRectangle &band, int row) {
  return std::ranges::any_of(place_cells(self, row), [&band](const ZovCellPlace &place) {
    return gdk_rectangle_intersect(&band, &place.box, nullptr);
  });
}

void update_rubber_band(ZovIconView *self) {
  auto &view = priv(self);
  if (!view.band)
    return;
  int x, y;
  // Asked for directly, because scrolling under a resting pointer moves the band without any
  // motion event.
  gdk_window_get_pointer(view.bin_window, &x, &y, nullptr);
  GdkRectangle before = rubber_band_area(self);
  view.band->end = {std::max(x, 0), std::max(y, 0)};
  GdkRectangle now = rubber_band_area(self);
  redraw_band(view.bin_window, before, now);

  GdkRectangle swept;
  gdk_rectangle_union(&before, &now, &swept);
  // Takes back the + 1 of rubber_band_area. A band that has not moved is then 0 by 0 and covers
  // nothing.
  GdkRectangle between_corners{now.x, now.y, now.width - 1, now.height - 1};
  // Items outside both the old and the new band keep their state, so only those near the two are
  // tested. That shortcut fails once items have moved, and every row is then visited.
  ZovRowRange rows = view.band->items_moved ? view.items.rows() : view.layout.rows_near(swept);
  view.band->items_moved = false;
  bool changed = false;
  for (int row : rows) {
    bool covered = covers(self, between_corners, row);
    // A covered item gets the opposite of its saved state, and one that the band has left gets the
    // saved state back.
    changed |= set_selected(self, row, covered != view.items[row].selected_before_band);
  }
  emit_selection_changed(self, changed);
}

static bool scroll_under_band(ZovIconView *self) {
  auto &view = priv(self);
  scroll_by(view.options.in_rows() ? view.vertical.adjustment : view.horizontal.adjustment,
            view.band->scroll_step);
  update_rubber_band(self);
  // Keeps the timer running until it is cancelled.
  return true;
}

void drag_rubber_band(ZovIconView *self, GdkEventMotion *event) {
  auto &view = priv(self);

  // Under the grab the event may be another window's.
  int left, top;
  gdk_window_get_origin(zov_widget_get_window(GTK_WIDGET(self)), &left, &top);
  GdkRectangle visible = visible_area(self);
  int position = view.options.in_rows() ? event->y_root - top : event->x_root - left;
  int size = view.options.in_rows() ? visible.height : visible.width;

  // How far the pointer is outside, with its sign. For a size of 300, position 320 gives 20, -15
  // gives -15 and 100 gives 0, so scrolling speeds up with the distance.
  view.band->scroll_step = position - std::clamp(position, 0, size);
  if (view.band->scroll_step == 0)
    view.autoscroll.cancel();
  else if (!view.autoscroll)
    view.autoscroll.every(kScrollInterval, G_PRIORITY_DEFAULT, [self] { return scroll_under_band(self); });
  update_rubber_band(self);
}
