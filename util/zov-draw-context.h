// The drawable, graphics context and clip region of one expose.
#pragma once

#include "util/kit.h"

struct ZovDrawContext {
  Ref<GdkDrawable> drawable;
  Ref<GdkGC> gc;
  Owned<GdkRegion> clip;  // null without an event
};

void zov_draw_context_free(ZovDrawContext *context);
ZOV_FREED_BY(ZovDrawContext, zov_draw_context_free)

// The target is the first there is of the drawable, the window, the event's window and the widget's window.
// With a widget, the foreground starts as its base colour.
Owned<ZovDrawContext> zov_draw_context_new_for_expose(GtkWidget *widget, GdkDrawable *drawable,
                                                      GdkWindow *window, GdkEventExpose *event);
Owned<ZovDrawContext> zov_draw_context_new_for_expose_flagged(GtkWidget *widget, GdkDrawable *drawable,
                                                              GdkWindow *window, GdkEventExpose *event,
                                                              bool flag);
Owned<ZovDrawContext> zov_draw_context_new(GtkWidget *widget, GdkDrawable *drawable);

GdkDrawable *zov_draw_context_get_drawable(const ZovDrawContext *context);
bool zov_draw_context_rect_visible(const ZovDrawContext *context, const GdkRectangle *rectangle);
GdkRectangle zov_draw_context_get_clip_box(const ZovDrawContext *context);

void zov_draw_context_set_fg_rgb(ZovDrawContext *context, const GdkColor *color);
void zov_draw_context_set_bg_rgb(ZovDrawContext *context, const GdkColor *color);
void zov_draw_context_draw_rectangle(ZovDrawContext *context, bool filled, int x, int y, int width,
                                     int height);
void zov_draw_context_draw_pixbuf(ZovDrawContext *context, GdkPixbuf *pixbuf, int src_x, int src_y,
                                  int dest_x, int dest_y, int width, int height);
void zov_draw_context_render_cell(GtkCellRenderer *cell, ZovDrawContext *context, GtkWidget *widget,
                                  const GdkRectangle *area, GtkCellRendererState flags);
