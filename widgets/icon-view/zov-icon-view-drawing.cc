// Painting the items, the rubber band, the drop indicator and the drag icon.
#include "util/zov-draw-context.h"
#include "widgets/icon-view/zov-icon-view-private.h"
#include "widgets/zov-cell-drawing.h"

constexpr int kTextBoxInset = 5;
constexpr int kDropBarWidth = 2;

void redraw_item(ZovIconView *self, int row) {
  auto &view = priv(self);
  if (!view.bin_window || !view.items.has(row) || !view.items[row].placed)
    return;

  // Most items of a large selection are out of sight, and asking the window is slow.
  GdkRectangle area = zov_rectangle_grow(view.items[row].area, view.options.focus_width);
  GdkRectangle visible = visible_area(self);
  if (gdk_rectangle_intersect(&area, &visible, &area))
    gdk_window_invalidate_rect(view.bin_window, &area, TRUE);
}

static void fill(ZovDrawContext *context, const GdkColor &color, const GdkRectangle &area) {
  if (area.width <= 0 || area.height <= 0)
    return;
  zov_draw_context_set_fg_rgb(context, &color);
  zov_draw_context_draw_rectangle(context, true, area.x, area.y, area.width, area.height);
}

static GtkCellRendererState item_state(const ZovIconViewPrivate &view, int row) {
  GtkCellRendererState state{};
  if (view.items[row].selected)
    state |= GTK_CELL_RENDERER_SELECTED;
  if (row == view.prelight)
    state |= GTK_CELL_RENDERER_PRELIT;
  if (row == view.cursor && view.draw_focus)
    state |= GTK_CELL_RENDERER_FOCUSED;
  return state;
}

static void paint_item(ZovIconView *self, ZovDrawContext *context, int row, GdkPoint corner) {
  auto &view = priv(self);
  GtkWidget *widget = GTK_WIDGET(self);
  const ZovIconViewItem &item = view.items[row];
  const GdkColor &selection = zov_widget_get_style(widget)->base[zov_widget_get_selection_state(widget)];

  apply_row(self, row);
  for (auto [cell, box, area] : place_cells(self, row)) {
    GtkCellRenderer *renderer = view.cells[cell].renderer;
    if (!zov_cell_renderer_get_visible(renderer))
      continue;
    area.x += corner.x - item.area.x;
    area.y += corner.y - item.area.y;
    if (item.selected && GTK_IS_CELL_RENDERER_TEXT(renderer))
      fill(context, selection, zov_rectangle_grow(area, -kTextBoxInset));
    zov_draw_context_render_cell(renderer, context, widget, &area, item_state(view, row));
  }
}

static GdkRectangle drop_indicator(const GdkRectangle &item, ZovIconViewDropPosition position) {
  auto [x, y, width, height] = item;
  switch (position) {
    case ZOV_ICON_VIEW_DROP_INTO:
      return item;
    case ZOV_ICON_VIEW_DROP_LEFT:
      return {x - 1, y, kDropBarWidth, height};
    case ZOV_ICON_VIEW_DROP_RIGHT:
      return {x + width - 1, y, kDropBarWidth, height};
    case ZOV_ICON_VIEW_DROP_ABOVE:
      return {x, y - 1, width, kDropBarWidth};
    case ZOV_ICON_VIEW_DROP_BELOW:
      return {x, y + height - 1, width, kDropBarWidth};
    case ZOV_ICON_VIEW_NO_DROP:
      return {};
  }
  g_return_val_if_reached(GdkRectangle{});
}

static void paint_drop_indicator(ZovIconView *self, ZovDrawContext *context) {
  auto &view = priv(self);
  GtkWidget *widget = GTK_WIDGET(self);
  if (view.drop.row == kNoRow)
    return;
  GdkRectangle area = drop_indicator(view.items[view.drop.row].area, view.drop.position);
  if (zov_draw_context_rect_visible(context, &area))
    gtk_paint_focus(zov_widget_get_style(widget), view.bin_window, zov_widget_get_state(widget), nullptr,
                    widget, "iconview-drop-indicator", area.x, area.y, area.width, area.height);
}

// Cut off just outside the clip box, since a band can outgrow the X server's 16-bit coordinates.
static std::optional<GdkRectangle> clipped_band(ZovIconView *self, const GdkRectangle &clip) {
  if (!priv(self).band)
    return {};
  GdkRectangle area = rubber_band_area(self);
  GdkRectangle bounds = zov_rectangle_grow(clip, 1);
  return gdk_rectangle_intersect(&area, &bounds, &area) ? std::optional(area) : std::nullopt;
}

static bool zov_icon_view_expose_event(ZovIconView *self, GdkEventExpose *event) {
  auto &view = priv(self);
  if (event->window != view.bin_window || view.layout_timer || defer_scroll_request(self))
    return false;

  auto context = zov_draw_context_new_for_expose(GTK_WIDGET(self), nullptr, nullptr, event);
  auto band = clipped_band(self, event->area);
  if (band)
    fill(context.get(), view.band->fill, *band);

  for (int row : view.layout.rows_near(event->area)) {
    const GdkRectangle &area = view.items[row].area;
    if (zov_draw_context_rect_visible(context.get(), &area))
      paint_item(self, context.get(), row, {area.x, area.y});
  }
  paint_drop_indicator(self, context.get());

  if (band && !view.light_selection) {
    GdkColor outline = rubber_band_color(self);
    zov_draw_context_set_fg_rgb(context.get(), &outline);
    zov_draw_context_draw_rectangle(context.get(), false, band->x, band->y, band->width - 1,
                                    band->height - 1);
  }
  icon_view_parent_class()->expose_event(GTK_WIDGET(self), event);
  return false;
}

void install_drawing(ZovIconViewClass *klass) {
  GTK_WIDGET_CLASS(klass)->expose_event = slot<zov_icon_view_expose_event>;
}

Ref<GdkPixmap> zov_icon_view_create_drag_icon(ZovIconView *icon_view, GtkTreePath *path) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), nullptr);
  g_return_val_if_fail(gtk_tree_path_get_depth(path) > 0, nullptr);
  auto &view = priv(icon_view);
  GtkWidget *widget = GTK_WIDGET(icon_view);
  int row = row_of(icon_view, path);
  if (!view.bin_window || row == kNoRow)
    return nullptr;

  GdkRectangle size = zov_rectangle_grow(view.items[row].area, 1);
  auto icon = adopt(gdk_pixmap_new(view.bin_window, size.width, size.height, -1));
  auto context = zov_draw_context_new(widget, icon);
  zov_draw_context_draw_rectangle(context.get(), true, 0, 0, size.width, size.height);
  paint_item(icon_view, context.get(), row, {1, 1});
  zov_draw_context_set_fg_rgb(context.get(), &zov_widget_get_style(widget)->black);
  zov_draw_context_draw_rectangle(context.get(), false, 1, 1, size.width - 1, size.height - 1);
  return icon;
}
