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

// A drawing is refused as an icon when drawing it would draw more elements than this, counting each element
// that is drawn again by reference, such as by <use>, as often as it is drawn: a few nested references
// multiply them without end, while detailed icons draw a few hundred. Each takes about ten microseconds.
constexpr guint64 kMostDrawnIconElements = 10000;

// The format and size of the image in `filename`, a regular file of any length, as its headers tell them:
// read without decoding or drawing any image, skipping what lies between them, and reading little more than
// the first megabyte. A drawing's size is that of its root element, and a compressed drawing is inflated no
// further than that megabyte. None for what is no image, or one whose size no header tells, as a drawing
// that gives none. The size may be of any magnitude. Safe on any thread.
GdkPixbufFormat *zov_gdk_pixbuf_get_file_info(const char *filename, int *width, int *height);

// Whether `filename` is a regular file that names an image that may be decoded as an icon: no longer than a
// few MiB, of a format whose size zov_gdk_pixbuf_get_file_info() tells, not holding much before its pixels
// nor many pictures, if scalable not drawing too much, and if not, no larger than kLargestIconImageSide on a
// side. Reads the whole file, and decodes none of it: a compressed drawing is inflated, its text is read,
// and the images that it holds are judged by their headers.
//
// A file that is refused is remembered, as it then was, with the last few hundred others: until it changes,
// it is refused again at once and without an error, so that whatever reports the error reports it once.
bool zov_gdk_pixbuf_icon_file_is_usable(const char *filename, GError **error = nullptr);

// An icon from an image file that a file or a setting names: read once and whole, checked as
// zov_gdk_pixbuf_icon_file_is_usable() checks it, and then those same bytes decoded to fit the box, keeping
// their ratio (smaller raster images keep their size). Refused, and remembered as refused, as by
// zov_gdk_pixbuf_icon_file_is_usable(), also when the decoder fails. Every such image is loaded through here.
Ref<GdkPixbuf> zov_gdk_pixbuf_new_for_icon_file(const char *filename, int width, int height,
                                                GError **error = nullptr);

// Whether the outermost pixels are all fully opaque, as a photograph's are and an icon's are not.
bool zov_gdk_pixbuf_has_opaque_border(GdkPixbuf *pixbuf);
