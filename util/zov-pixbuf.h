// Operations on 8-bit RGB and RGBA images. None changes its input.
#pragma once

#include "util/kit.h"

Ref<GdkPixbuf> zov_gdk_pixbuf_tint(GdkPixbuf *src, const GdkColor *color);
Ref<GdkPixbuf> zov_gdk_pixbuf_brighten(GdkPixbuf *src);

// `percent` is the opacity that is left.
Ref<GdkPixbuf> zov_gdk_pixbuf_lucent(GdkPixbuf *src, int percent);

// `src` inside `frame`, which the four border widths cut into corners and edges to be tiled.
Ref<GdkPixbuf> zov_gdk_pixbuf_frame(GdkPixbuf *src, GdkPixbuf *frame, int left, int top, int right,
                                    int bottom);

// How many times larger than the box the image is, in the direction where that is the most.
double zov_gdk_pixbuf_ratio_to_box(GdkPixbuf *pixbuf, int width, int height);

// An image that fits already is given back as it is.
Ref<GdkPixbuf> zov_gdk_pixbuf_scale_down(GdkPixbuf *src, bool preserve_aspect_ratio, int dest_width,
                                         int dest_height);

// Scales up or down to fill the box, keeping the ratio; quick for large photographs.
Ref<GdkPixbuf> zov_gdk_pixbuf_scale_ratio_rect(GdkPixbuf *src, int width, int height);

// Decodes no larger than the box; smaller raster images keep their size.
Ref<GdkPixbuf> zov_gdk_pixbuf_new_from_file_at_max_size(const char *filename, int max_width, int max_height,
                                                        bool preserve_aspect_ratio, GError **error);

// Whether the outermost pixels are all fully opaque, as a photograph's are and an icon's are not.
bool zov_gdk_pixbuf_has_opaque_border(GdkPixbuf *pixbuf);
