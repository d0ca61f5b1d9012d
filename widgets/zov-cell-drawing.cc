/*
 * Holds the geometry and painting that cell renderers share. The alignment functions turn free
 * room into an offset, and the selection colours follow the focus of the widget that holds the
 * cells. Nothing is stored between calls.
 */
#include "widgets/zov-cell-drawing.h"

#include <algorithm>

#include "util/zov-gtk-accessors.h"

constexpr int kCorner = 2;

int zov_widget_get_focus_extent(GtkWidget *widget) {
  int line_width, padding;
  // The sum is the room needed on one side: a line of 1 and a padding of 2 give 3.
  gtk_widget_style_get(widget, "focus-line-width", &line_width, "focus-padding", &padding, nullptr);
  return line_width + padding;
}

GtkStateType zov_widget_get_selection_state(GtkWidget *widget) {
  return zov_widget_has_focus(widget) ? GTK_STATE_SELECTED : GTK_STATE_ACTIVE;
}

// The alignment is mirrored from right to left. With 40 free pixels and an xalign of 0.25 the
// offset is 10, or 30 when mirrored. Content wider than its cell gives a negative room, and then
// starts at the edge.
int zov_cell_align_x(GtkCellRenderer *cell, GtkWidget *widget, int room) {
  float align = zov_cell_renderer_get_xalign(cell);
  if (gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL)
    align = 1 - align;
  return std::max(0, int(align * room));
}

int zov_cell_align_y(GtkCellRenderer *cell, int room) {
  return std::max(0, int(zov_cell_renderer_get_yalign(cell) * room));
}

// Fills an octagon whose corners are cut by kCorner. A box of 20 by 10 at the origin starts with
// the points (2, 0), (18, 0) and (20, 2), and goes on clockwise.
void zov_cell_draw_selection_box(GtkWidget *widget, GdkDrawable *drawable, const GdkRectangle &box) {
  int left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height;
  GdkPoint points[] = {{left + kCorner, top},     {right - kCorner, top},    {right, top + kCorner},
                       {right, bottom - kCorner}, {right - kCorner, bottom}, {left + kCorner, bottom},
                       {left, bottom - kCorner},  {left, top + kCorner}};
  GdkGC *gc = zov_widget_get_style(widget)->base_gc[zov_widget_get_selection_state(widget)];
  gdk_draw_polygon(drawable, gc, TRUE, points, std::size(points));
}

Ref<GdkPixbuf> zov_cell_grey_out_icon(GtkWidget *widget, GdkPixbuf *icon) {
  // Any size will do: naming one only keeps the style from scaling the icon.
  auto source = own(gtk_icon_source_new());
  // The state of a new source is a wildcard, which leaves it to the style to derive the
  // insensitive look from this image.
  gtk_icon_source_set_pixbuf(source.get(), icon);
  gtk_icon_source_set_size(source.get(), GTK_ICON_SIZE_SMALL_TOOLBAR);
  gtk_icon_source_set_size_wildcarded(source.get(), FALSE);
  return adopt(gtk_style_render_icon(zov_widget_get_style(widget), source.get(),
                                     gtk_widget_get_direction(widget), GTK_STATE_INSENSITIVE, GtkIconSize(-1),
                                     widget, "gtkcellrendererpixbuf"));
}

// Null marks a value that the caller does not want or that does not apply, such as the offsets
// when there is no cell area.
void zov_cell_report_size(const GdkRectangle &size, int *x_offset, int *y_offset, int *width, int *height) {
  for (auto [parameter, value] :
       {std::pair{x_offset, size.x}, {y_offset, size.y}, {width, size.width}, {height, size.height}}) {
    if (parameter)
      *parameter = value;
  }
}
