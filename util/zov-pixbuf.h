// Images: changes to the pixels of 8-bit RGB and RGBA images, none of which changes its input; scaling;
// decoding a file to fit a box; telling a file's format and size from its headers; and judging and decoding
// the image files that files and settings name, such as icons.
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

// Decodes no larger than the box; smaller raster images keep their size. The image's own size, as its
// decoder told it, goes to `full_size` where that is given.
Ref<GdkPixbuf> zov_gdk_pixbuf_new_from_file_at_max_size(const char *filename, int max_width, int max_height,
                                                        bool preserve_aspect_ratio, GError **error,
                                                        std::pair<int, int> *full_size = nullptr);

// An image that a file or a setting names, such as a launcher's icon, may come from anybody, and a header
// of a few bytes may claim any size while the file compresses to almost nothing. Raster images larger than
// this on a side are not decoded for an icon at all, which keeps one to 64 MiB however it is drawn.
constexpr int kLargestIconImageSide = 4096;

// The format and size of the image in `filename`, a regular file of any length, as its headers tell them:
// read without decoding or drawing any image, skipping what lies between them, and reading little more than
// the first megabyte. A drawing's size is that of its root element, and a compressed drawing is inflated no
// further than that megabyte. None for what is no image, or one whose size no header tells, as a drawing
// that gives none. The size may be of any magnitude. Safe on any thread.
GdkPixbufFormat *zov_gdk_pixbuf_get_file_info(const char *filename, int *width, int *height);

// An icon file is read whole, and nothing longer than this is read at all: a tenfold margin over the
// largest real icons, Apple icons that hold every size up to 1024 pixels and drawings of a few MiB. A file's
// length is not told by its header: a small picture may be followed by gigabytes that many decoders would
// work through.
constexpr guint64 kLargestIconFile = 16 << 20;

// Decodes an icon file in the calling process, which only the icon decoder's child may do (see
// zov-icon-decoder.h): how long a decoder takes cannot be told from the bytes. Read once and whole, its
// header checked, so that what it tells spares the decoder (a file too long, of no known format, too large
// on a side, or holding too much before its pixels is not decoded), and then those same bytes decoded to fit
// the box, keeping their ratio; smaller raster images keep their size. `status` is that of the file as it
// was read.
Ref<GdkPixbuf> zov_gdk_pixbuf_decode_icon_file(const char *filename, int width, int height,
                                               struct stat *status, GError **error);

// Whether the outermost pixels are all fully opaque, as a photograph's are and an icon's are not.
bool zov_gdk_pixbuf_has_opaque_border(GdkPixbuf *pixbuf);
