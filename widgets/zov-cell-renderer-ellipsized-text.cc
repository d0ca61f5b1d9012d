/*
 * Extends GTK's text renderer, which still measures and draws the text itself. With "follow-state"
 * on, get_size() adds room for a focus line, and render() takes the same room away again, draws
 * the selection and focus around the text, and then hands over to the parent. With it off,
 * render() passes its arguments on unchanged.
 */
#include "widgets/zov-cell-renderer-ellipsized-text.h"

#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-setup.h"
#include "widgets/zov-cell-drawing.h"

struct ZovCellRendererEllipsizedTextPrivate {
  // Must match the default in the property's spec, which is not applied at construction.
  bool follow_state = false;
};

ZOV_DEFINE_TYPE(ZovCellRendererEllipsizedText, zov_cell_renderer_ellipsized_text, GTK_TYPE_CELL_RENDERER_TEXT)

static GtkCellRendererClass *text_class() {
  return GTK_CELL_RENDERER_CLASS(zov_cell_renderer_ellipsized_text_parent_class);
}

static bool follows_state(GtkCellRenderer *cell) {
  return priv(ZOV_CELL_RENDERER_ELLIPSIZED_TEXT(cell)).follow_state;
}

// Asks the parent's method directly, so the result lacks the focus room. With an area the offsets
// are relative to it; with null just the size has a use.
static GdkRectangle measure_text(GtkCellRenderer *cell, GtkWidget *widget, GdkRectangle *area) {
  GdkRectangle text{};
  text_class()->get_size(cell, widget, area, &text.x, &text.y, &text.width, &text.height);
  return text;
}

static void get_size(GtkCellRenderer *cell, GtkWidget *widget, GdkRectangle *cell_area, int *x_offset,
                     int *y_offset, int *width, int *height) {
  // Measured without the area, since the alignment is worked out below for the box including its
  // focus room.
  GdkRectangle box = measure_text(cell, widget, nullptr);
  if (follows_state(cell))
    box = zov_rectangle_grow(box, zov_widget_get_focus_extent(widget));
  // There is nothing to align within, so the offsets are left untouched.
  if (!cell_area)
    return zov_cell_report_size(box, nullptr, nullptr, width, height);
  // Replaces the offset from measuring. A box of 60 in a cell of 100 with an xalign of 0.5 starts
  // at 20.
  box.x = zov_cell_align_x(cell, widget, cell_area->width - box.width);
  box.y = zov_cell_align_y(cell, cell_area->height - box.height);
  zov_cell_report_size(box, x_offset, y_offset, width, height);
}

static void draw_state(GtkCellRenderer *cell, GdkDrawable *window, GtkWidget *widget, GdkRectangle area,
                       GtkCellRendererState flags) {
  GdkRectangle text = measure_text(cell, widget, &area);
  // Turns the offset within the area into window coordinates: an area at 50 with an offset of 10
  // gives 60.
  text.x += area.x;
  text.y += area.y;
  // The filled box comes first, or it would cover the focus line.
  if (flags & GTK_CELL_RENDERER_SELECTED)
    zov_cell_draw_selection_box(widget, window, text);
  if (flags & GTK_CELL_RENDERER_FOCUSED)
    gtk_paint_focus(zov_widget_get_style(widget), window, zov_widget_get_state(widget), nullptr, widget,
                    "icon_view", text.x, text.y, text.width, text.height);
}

static void render(GtkCellRenderer *cell, GdkDrawable *window, GtkWidget *widget,
                   GdkRectangle *background_area, GdkRectangle *cell_area, GdkRectangle *expose_area,
                   GtkCellRendererState flags) {
  // A copy, so that the caller's rectangle is not shrunk.
  GdkRectangle area = *cell_area;
  if (follows_state(cell)) {
    area = zov_rectangle_grow(area, -zov_widget_get_focus_extent(widget));
    // Has to precede the parent's render(), which draws the text over the selection box.
    if (flags & (GTK_CELL_RENDERER_SELECTED | GTK_CELL_RENDERER_FOCUSED))
      draw_state(cell, window, widget, area, flags);
    // The focus has been drawn by now, so the parent is not told of it. The selected flag stays,
    // so that the text takes the colour that suits the box.
    flags &= ~GTK_CELL_RENDERER_FOCUSED;
  }
  text_class()->render(cell, window, widget, background_area, &area, expose_area, flags);
}

static void zov_cell_renderer_ellipsized_text_class_init(ZovCellRendererEllipsizedTextClass *klass) {
  // Comes before the translated property texts below, which are looked up while the class is set
  // up.
  _zov_i18n_init();
  GTK_CELL_RENDERER_CLASS(klass)->get_size = get_size;
  GTK_CELL_RENDERER_CLASS(klass)->render = render;
  define_field<ZovCellRendererEllipsizedText>(
      klass,
      g_param_spec_boolean("follow-state", _("Follow state"),
                           _("Render differently based on the selection state."), FALSE, G_PARAM_READWRITE),
      &ZovCellRendererEllipsizedTextPrivate::follow_state);
}

static void zov_cell_renderer_ellipsized_text_init(ZovCellRendererEllipsizedText *) {}

GtkCellRenderer *zov_cell_renderer_ellipsized_text_new() {
  return GTK_CELL_RENDERER(g_object_new(zov_cell_renderer_ellipsized_text_get_type(), nullptr));
}
