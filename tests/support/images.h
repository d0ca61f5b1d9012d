// Images and EXIF data made to order.
#pragma once

#include <random>

#include "util/kit.h"

struct TestTag {
  guint16 id;
  guint16 type;
  guint32 count;
  std::string value;  // more than four bytes are stored behind the directory
};

// Writes TIFF data in either byte order.
struct TestTiff {
  std::string u16(guint16 number) const;
  std::string u32(guint32 number) const;

  TestTag short_tag(guint16 id, guint16 number) const { return {id, 3, 1, u16(number)}; }
  TestTag long_tag(guint16 id, guint32 number) const { return {id, 4, 1, u32(number)}; }
  TestTag text_tag(guint16 id, std::string text) const {
    return {id, 2, guint32(text.size() + 1), text + '\0'};
  }

  // The first directory is expected right behind the header, at kFirstDirectory.
  static constexpr guint32 kFirstDirectory = 8;
  std::string header() const;
  std::string directory(guint32 own_offset, const std::vector<TestTag> &tags, guint32 next = 0) const;

  bool big_endian = false;
};

// Blue, with a red quarter at the top left.
Ref<GdkPixbuf> test_picture(int width, int height);
std::string encode_image(GdkPixbuf *pixbuf, const char *format);
// Of one colour, 0xRRGGBBAA.
Ref<GdkPixbuf> plain_picture(int width, int height, guint32 color);

// A black PNG image of any size that takes little room on disk, as a hostile one may be: one bit a pixel, and
// every row alike, so that it compresses about a thousand to one. Decoded whole, it takes three bytes a
// pixel.
std::string vast_png(int width, int height);

// `png` as the one image of an icon file of the Apple format.
std::string icns_around(const std::string &png);
// An icon file of the Apple format with these elements, each of a kind such as "ic08" and its data.
std::string icns_of(const std::vector<std::pair<std::string, std::string>> &elements);

// A GIF image of one colour, or an animation of such frames, each of which compresses about a thousand to
// one.
std::string test_gif(int width, int height, int frames = 1);
// An X bitmap, every other pixel set.
std::string test_xbm(int width, int height);
// An animated cursor whose frames are copies of `ico`, an icon file of the Windows format.
std::string test_ani(const std::string &ico, int frames);
// `image` as the pixels of a QuickTime image.
std::string qtif_around(const std::string &image);
// A drawing of a square, drawn through `depth` levels of groups each of which draws the one below `fan_out`
// times by reference: fan_out to the power of depth squares.
std::string nested_use_svg(int depth, int fan_out);
// A drawing that holds each of `images`, of the type `type`, in its text, as a link.
std::string drawing_holding(const Strings &images, const char *type = "image/png");

// Makes the file `length` bytes long, what it gained a hole that takes no room on disk: a small image with a
// vast tail. Gives the whole name.
std::string with_sparse_tail(const std::string &name, guint64 length);

// An XPM image of one colour, of which only the first `rows` rows are written, so that a vast one may take
// little room: a header that claims more than the file holds.
std::string test_xpm(int width, int height, int rows);

// `png` with a chunk of text between its header and its pixels.
std::string with_text_chunk(const std::string &png, size_t length);

// `jpeg` with a segment right behind its start marker.
std::string with_segment(std::string jpeg, guchar marker, const std::string &payload);
std::string with_exif(std::string jpeg, const std::string &tiff);

// `jpeg` with its frame header claiming another size, as a damaged or hostile file may.
std::string with_frame_size(std::string jpeg, guint16 width, guint16 height);

// A grey progressive JPEG image of `side` × `side` whose one scan of all coefficients after the first is
// given `scans` times: each costs the decoder a pass over every block, and takes a few bytes of the file.
std::string rescanned_jpeg(int side, int scans);

// "128x96", or "none".
std::string size_text(const Ref<GdkPixbuf> &pixbuf);

// As 0xRRGGBBAA.
guint32 pixel_at(const Ref<GdkPixbuf> &pixbuf, int x, int y);

// `webp`, a still WebP image of `width` × `height` as the toolkit's encoder writes it, as the one frame of
// an animation on a canvas of that size.
std::string animated_webp(const std::string &webp, int width, int height);

// An uncompressed BigTIFF image of one colour, in the little-endian byte order.
std::string big_tiff(int width, int height);

// `svg` compressed, followed by blanks that make it inflate to `length` bytes, which may be many
// gigabytes: the compressed blanks are one part repeated, a thousandth of what they inflate to.
std::string svgz_inflating_to(const std::string &svg, guint64 length);

// A drawing with no width, height or view box, whose size only drawing it tells: a marker of `circles` at
// each of the `points` of a path, as a hostile file may draw at little cost to itself.
std::string markers_svg(int points, int circles = 1);

// What the program's icon decoder makes of the image file `name`, once its child has answered: at most `box`
// on a side, or none when it refuses the file.
Ref<GdkPixbuf> decoded_icon(const std::string &name, int box = 64);

// Small files that cost a decoder without end or gigabytes, each with what it does.
struct HostileImage {
  std::string name;
  std::string what;
  std::string data;
};
// One of each kind, written at run time: none takes more than a few MiB on disk.
std::vector<HostileImage> hostile_images();

// A GIF animation of `frames` frames of one pixel each on a screen of `side` × `side`, each of which its
// decoder draws onto the whole screen.
std::string many_frames_gif(int side, int frames);

// `data` damaged at random, as a generator test damages its samples: one to three changes within its first
// `within` bytes, each a byte made anything, a length or size of any magnitude written in either byte order,
// a cut, or a run of up to `longest` bytes inserted, each the same one of `alphabet` (any byte where it is
// empty).
std::string damaged(std::string data, std::mt19937 &random, size_t within, size_t longest,
                    std::string_view alphabet = {});
