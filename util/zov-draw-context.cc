#include "util/zov-draw-context.h"

#include "util/zov-gtk-accessors.h"

Owned<ZovDrawContext> zov_draw_context_new_for_expose(GtkWidget *widget, GdkDrawable *drawable,
                                                      GdkWindow *window, GdkEventExpose *event) {
  if (!drawable)
    drawable = window ? window : event ? event->window : zov_widget_get_window(widget);

  auto context = own(new ZovDrawContext{retain(drawable), adopt(gdk_gc_new(drawable))});
  if (event && event->region) {
    context->clip = own(gdk_region_copy(event->region));
    gdk_gc_set_clip_region(context->gc, event->region);
  }
  if (widget)
    zov_draw_context_set_fg_rgb(context.get(),
                                &zov_widget_get_style(widget)->base[zov_widget_get_state(widget)]);
  return context;
}

Owned<ZovDrawContext> zov_draw_context_new_for_expose_flagged(GtkWidget *widget, GdkDrawable *drawable,
                                                              GdkWindow *window, GdkEventExpose *event,
                                                              bool) {
  return zov_draw_context_new_for_expose(widget, drawable, window, event);
}

Owned<ZovDrawContext> zov_draw_context_new(GtkWidget *widget, GdkDrawable *drawable) {
  return zov_draw_context_new_for_expose(widget, drawable, nullptr, nullptr);
}

void zov_draw_context_free(ZovDrawContext *context) {
  delete context;
}

GdkDrawable *zov_draw_context_get_drawable(const ZovDrawContext *context) {
  return context->drawable;
}

bool zov_draw_context_rect_visible(const ZovDrawContext *context, const GdkRectangle *rectangle) {
  return !context->clip || gdk_region_rect_in(context->clip.get(), rectangle) != GDK_OVERLAP_RECTANGLE_OUT;
}

GdkRectangle zov_draw_context_get_clip_box(const ZovDrawContext *context) {
  GdkRectangle box{0, 0, G_MAXINT, G_MAXINT};
  if (context->clip)
    gdk_region_get_clipbox(context->clip.get(), &box);
  return box;
}

void zov_draw_context_set_fg_rgb(ZovDrawContext *context, const GdkColor *color) {
  gdk_gc_set_rgb_fg_color(context->gc, color);
}

void zov_draw_context_set_bg_rgb(ZovDrawContext *context, const GdkColor *color) {
  gdk_gc_set_rgb_bg_color(context->gc, color);
}

void zov_draw_context_draw_rectangle(ZovDrawContext *context, bool filled, int x, int y, int width,
                                     int height) {
  gdk_draw_rectangle(context->drawable, context->gc, filled, x, y, width, height);
}

void zov_draw_context_draw_pixbuf(ZovDrawContext *context, GdkPixbuf *pixbuf, int src_x, int src_y,
                                  int dest_x, int dest_y, int width, int height) {
  gdk_draw_pixbuf(context->drawable, context->gc, pixbuf, src_x, src_y, dest_x, dest_y, width, height,
                  GDK_RGB_DITHER_NORMAL, 0, 0);
}

void zov_draw_context_render_cell(GtkCellRenderer *cell, ZovDrawContext *context, GtkWidget *widget,
                                  const GdkRectangle *area, GtkCellRendererState flags) {
  gtk_cell_renderer_render(cell, context->drawable, widget, area, area, area, flags);
}
