// The view's windows, when its layout runs, and what lies at a point.
#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"

constexpr guint kLayoutDelay = 100;
constexpr double kPageIncrement = 0.9;
constexpr double kStepIncrement = 0.1;

namespace {

// An item that is to keep its place on the screen through a layout.
struct Landmark {
  int row;
  int distance;  // from the scroll offset
};

}  // namespace

static int scroll_position(const ZovIconViewLayoutOptions &options, const GdkRectangle &area) {
  return options.in_rows() ? area.y : area.x;
}

// The first visible item. A view that is at its start stays there, and sorting leaves the scrollbar alone.
static std::optional<Landmark> find_landmark(ZovIconView *self) {
  auto &view = priv(self);
  GdkRectangle visible = visible_area(self);
  int offset = scroll_position(view.options, visible);
  if (std::exchange(view.reordered, false) || offset == 0)
    return {};
  for (int row : view.layout.rows_near(visible)) {
    const ZovIconViewItem &item = view.items[row];
    if (item.placed && item.area.x - view.options.row_spacing / 2 >= visible.x &&
        item.area.y - view.options.column_spacing / 2 >= visible.y)
      return Landmark{row, scroll_position(view.options, item.area) - offset};
  }
  return {};
}

static void set_upper(GtkAdjustment *adjustment, double upper) {
  if (zov_adjustment_get_upper(adjustment) == upper)
    return;
  zov_adjustment_set_upper(adjustment, upper);
  gtk_adjustment_changed(adjustment);
  scroll_by(adjustment, 0);
}

static GtkRequisition bin_window_size(ZovIconView *self) {
  GtkRequisition extent = priv(self).layout.extent();
  GtkAllocation allocation = zov_widget_get_allocation(GTK_WIDGET(self));
  return {std::max(extent.width, allocation.width), std::max(extent.height, allocation.height)};
}

static void place_items(ZovIconView *self) {
  auto &view = priv(self);
  GtkWidget *widget = GTK_WIDGET(self);
  GtkAllocation allocation = zov_widget_get_allocation(widget);
  view.options.window = {allocation.width, allocation.height};
  view.options.right_to_left = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  gtk_widget_style_get(widget, "focus-line-width", &view.options.focus_width, nullptr);

  for (int row : view.items.rows()) {
    if (!view.items[row].measured) {
      measure_item(self, row);
      view.items[row].resized = true;
    }
  }
  view.layout.run(view.options);
  if (view.band)
    view.band->items_moved = true;
}

static void run_layout(ZovIconView *self) {
  auto &view = priv(self);
  view.layout_timer.cancel();
  if (!view.model)
    return;

  auto landmark = find_landmark(self);
  place_items(self);
  int offset =
      landmark ? scroll_position(view.options, view.items[landmark->row].area) - landmark->distance : 0;

  if (view.bin_window) {
    auto [width, height] = bin_window_size(self);
    gdk_window_resize(view.bin_window, width, height);
  }
  set_upper(view.horizontal.adjustment, view.layout.extent().width);
  set_upper(view.vertical.adjustment, view.layout.extent().height);
  if (landmark)
    scroll_to(view.options.in_rows() ? view.vertical.adjustment : view.horizontal.adjustment, offset);
  allocate_editor(self);
  gtk_widget_queue_draw(GTK_WIDGET(self));
}

void queue_layout(ZovIconView *self) {
  if (!priv(self).layout_timer)
    priv(self).layout_timer.after(kLayoutDelay, G_PRIORITY_DEFAULT_IDLE, [self] { run_layout(self); });
}

void finish_layout(ZovIconView *self) {
  if (priv(self).layout_timer)
    run_layout(self);
}

void zov_icon_view_invalidate_sizes(ZovIconView *icon_view) {
  auto &items = priv(icon_view).items;
  for (int row : items.rows())
    items[row].measured = false;
  queue_layout(icon_view);
}

static void size_request(ZovIconView *self, GtkRequisition *requisition) {
  *requisition = priv(self).layout.extent();
  if (GtkWidget *editor = priv(self).editor.widget; editor && zov_widget_get_visible(editor))
    zov_widget_size_request(editor);
}

static void set_page(GtkAdjustment *adjustment, int page_size, int extent) {
  zov_adjustment_set_page_size(adjustment, page_size);
  zov_adjustment_set_page_increment(adjustment, page_size * kPageIncrement);
  zov_adjustment_set_step_increment(adjustment, page_size * kStepIncrement);
  zov_adjustment_set_lower(adjustment, 0);
  zov_adjustment_set_upper(adjustment, std::max(page_size, extent));
  scroll_by(adjustment, 0);
  gtk_adjustment_changed(adjustment);
}

static void size_allocate(ZovIconView *self, GtkAllocation *allocation) {
  auto &view = priv(self);
  GtkWidget *widget = GTK_WIDGET(self);
  zov_widget_set_allocation(widget, allocation);
  if (zov_widget_get_realized(widget)) {
    GdkWindow *window = zov_widget_get_window(widget);
    if (allocation->x < 0 || allocation->y < 0)
      gdk_window_resize(window, allocation->width, allocation->height);
    else
      gdk_window_move_resize(window, allocation->x, allocation->y, allocation->width, allocation->height);
  }
  set_page(view.horizontal.adjustment, allocation->width, view.layout.extent().width);
  set_page(view.vertical.adjustment, allocation->height, view.layout.extent().height);
  run_layout(self);
}

static void update_background(ZovIconView *self) {
  GtkWidget *widget = GTK_WIDGET(self);
  for (GdkWindow *window : {zov_widget_get_window(widget), priv(self).bin_window})
    gdk_window_set_background(window, &zov_widget_get_style(widget)->base[zov_widget_get_state(widget)]);
}

static void realize(ZovIconView *self) {
  auto &view = priv(self);
  GtkWidget *widget = GTK_WIDGET(self);
  GdkWindow *window = zov_widget_realize_own_window(widget, GDK_VISIBILITY_NOTIFY_MASK);

  GdkRectangle visible = visible_area(self);
  auto [width, height] = bin_window_size(self);
  GdkWindowAttr attributes{
      .event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK | GDK_POINTER_MOTION_MASK |
                    GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                    GDK_KEY_RELEASE_MASK | GDK_SCROLL_MASK,
      .x = -visible.x,
      .y = -visible.y,
      .width = width,
      .height = height,
      .wclass = GDK_INPUT_OUTPUT,
      .window_type = GDK_WINDOW_CHILD,
  };
  view.bin_window = gdk_window_new(window, &attributes, GDK_WA_X | GDK_WA_Y);
  gdk_window_set_user_data(view.bin_window, widget);
  update_background(self);
  gdk_window_show(view.bin_window);
  if (view.editor.widget)
    gtk_widget_set_parent_window(view.editor.widget, view.bin_window);
}

static void unrealize(ZovIconView *self) {
  cancel_editing(self);
  stop_rubber_band(self);
  priv(self).autoscroll.cancel();
  GdkWindow *bin_window = std::exchange(priv(self).bin_window, nullptr);
  gdk_window_set_user_data(bin_window, nullptr);
  gdk_window_destroy(bin_window);
  icon_view_parent_class()->unrealize(GTK_WIDGET(self));
}

static void style_set(ZovIconView *self, GtkStyle *previous) {
  GtkWidget *widget = GTK_WIDGET(self);
  icon_view_parent_class()->style_set(widget, previous);
  if (priv(self).bin_window)
    update_background(self);
  if (previous && !pango_font_description_equal(previous->font_desc, zov_widget_get_style(widget)->font_desc))
    zov_icon_view_invalidate_sizes(self);
}

void install_geometry(ZovIconViewClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  zov_widget_class_set_size_request(widget_class, slot<size_request>);
  widget_class->size_allocate = slot<size_allocate>;
  widget_class->realize = slot<realize>;
  widget_class->unrealize = slot<unrealize>;
  widget_class->style_set = slot<style_set>;
}

// Unlike with gdk_rectangle_intersect(), edges that meet are enough.
static bool touch(const GdkRectangle &a, const GdkRectangle &b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

static auto rows_touching(ZovIconView *self, GdkRectangle rectangle) {
  auto &view = priv(self);
  return view.layout.rows_near(rectangle) | std::views::filter([&view, rectangle](int row) {
           return view.items[row].placed && touch(view.items[row].area, rectangle);
         });
}

int item_at(ZovIconView *self, int x, int y) {
  int x_reach = priv(self).options.row_spacing / 2;
  int y_reach = priv(self).options.column_spacing / 2;
  auto rows = rows_touching(self, {x - x_reach, y - y_reach, 2 * x_reach, 2 * y_reach});
  return rows.empty() ? kNoRow : rows.front();
}

ZovIconViewHit cell_at(ZovIconView *self, int x, int y) {
  int row = item_at(self, x, y);
  if (row == kNoRow)
    return {};
  apply_row(self, row);
  for (const ZovCellPlace &place : place_cells(self, row)) {
    if (touch(place.box, {x, y, 0, 0}))
      return {row, place.cell};
  }
  return {};
}

static void translate(ZovIconView *self, int sign, int x, int y, int *new_x, int *new_y) {
  if (new_x)
    *new_x = x + sign * zov_adjustment_get_value(priv(self).horizontal.adjustment);
  if (new_y)
    *new_y = y + sign * zov_adjustment_get_value(priv(self).vertical.adjustment);
}

void zov_icon_view_widget_to_icon_coords(ZovIconView *icon_view, int x, int y, int *icon_x, int *icon_y) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  translate(icon_view, 1, x, y, icon_x, icon_y);
}

void zov_icon_view_icon_to_widget_coords(ZovIconView *icon_view, int x, int y, int *widget_x, int *widget_y) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  translate(icon_view, -1, x, y, widget_x, widget_y);
}

Owned<GtkTreePath> zov_icon_view_get_path_at_pos(ZovIconView *icon_view, int x, int y) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), nullptr);
  zov_icon_view_widget_to_icon_coords(icon_view, x, y, &x, &y);
  Owned<GtkTreePath> path;
  zov_icon_view_get_item_at_pos(icon_view, x, y, out(path), nullptr);
  return path;
}

bool zov_icon_view_get_item_at_pos(ZovIconView *icon_view, int x, int y, GtkTreePath **path,
                                   GtkCellRenderer **cell) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), false);
  ZovIconViewHit hit = cell_at(icon_view, x, y);
  give_path(hit.row, path);
  if (cell)
    *cell = hit.row == kNoRow ? nullptr : priv(icon_view).cells[hit.cell].renderer.get();
  return hit.row != kNoRow;
}

bool zov_icon_view_get_visible_range(ZovIconView *icon_view, GtkTreePath **start_path,
                                     GtkTreePath **end_path) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), false);
  auto rows = rows_touching(icon_view, visible_area(icon_view));
  if ((!start_path && !end_path) || rows.empty())
    return false;
  give_path(rows.front(), start_path);
  give_path(rows.back(), end_path);
  return true;
}
