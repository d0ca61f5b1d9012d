/*
 * Recolours, frames and scales pixbufs, and decodes image files into them within limits on their
 * size. Loading opens a regular file, feeds its bytes to a GdkPixbufLoader and settles the output
 * size in the loader's size-prepared signal, before the pixels are decoded. Icon files take a
 * stricter path: they are read whole, and their header is checked before the same decoding
 * function gets the bytes. Loading failures are reported through a GError, and the pixbufs
 * returned are references that the caller owns.
 */
#include "util/zov-pixbuf.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "util/zov-filename.h"
#include "util/zov-image-header.h"
#include "util/zov-setup.h"

constexpr int kColorChannels = 3;
constexpr int kAlphaChannel = 3;
constexpr size_t kReadSize = 64 * 1024;

// Raster loaders fill the whole image before it is scaled, and a header of a few bytes may claim any size:
// beyond this, about a gigabyte, the image is refused instead of taking the memory of the machine.
constexpr guint64 kLargestRasterPixels = guint64(1) << 28;

namespace {

using Size = ZovImageSize;

}  // namespace

static Size size_of(GdkPixbuf *pixbuf) {
  return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
}

// Alters the pixbuf it is given, so callers hand in a fresh copy. Rows are located by rowstride,
// which may exceed width times channels, and the size_t cast keeps the product from overflowing
// int.
static Ref<GdkPixbuf> change_pixels(Ref<GdkPixbuf> pixbuf, auto change) {
  auto [width, height] = size_of(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  for (int y = 0; y < height; ++y) {
    guchar *row = gdk_pixbuf_get_pixels(pixbuf) + size_t(y) * gdk_pixbuf_get_rowstride(pixbuf);
    for (int x = 0; x < width; ++x)
      change(row + x * channels);
  }
  return pixbuf;
}

Ref<GdkPixbuf> zov_gdk_pixbuf_tint(GdkPixbuf *src, const GdkColor *color) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  // A full channel gives the factor 257, which takes white to exactly 255.
  const int factors[] = {color->red / 255, color->green / 255, color->blue / 255};
  // A red of 32896 gives the factor 129, which turns 200 into 129 * 200 / 256 = 100. Alpha is left
  // alone.
  return change_pixels(adopt(gdk_pixbuf_copy(src)), [&](guchar *pixel) {
    for (int i = 0; i < kColorChannels; ++i)
      pixel[i] = factors[i] * pixel[i] >> 8;
  });
}

Ref<GdkPixbuf> zov_gdk_pixbuf_brighten(GdkPixbuf *src) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  return change_pixels(adopt(gdk_pixbuf_copy(src)), [](guchar *pixel) {
    // 100 becomes 100 + 12 + 24 = 136, while 210 would reach 260 and is capped at 255.
    for (int i = 0; i < kColorChannels; ++i)
      pixel[i] = std::min(pixel[i] + pixel[i] / 8 + 24, 255);
  });
}

Ref<GdkPixbuf> zov_gdk_pixbuf_lucent(GdkPixbuf *src, int percent) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  g_return_val_if_fail(percent >= 0 && percent <= 100, nullptr);
  // Adds an opaque alpha channel where there is none and copies the pixbuf either way, so existing
  // transparency is scaled too: at 50 percent, 255 becomes 127.
  return change_pixels(adopt(gdk_pixbuf_add_alpha(src, FALSE, 0, 0, 0)), [percent](guchar *pixel) {
    pixel[kAlphaChannel] = percent * pixel[kAlphaChannel] / 100;
  });
}

// Repeats `part` from the top left of `area`, cutting the last column and row to fit: a part 10
// wide fills 25 as 10, 10 and 5. An empty part would never advance, so it must come with an empty
// area.
static void tile(GdkPixbuf *src, GdkRectangle part, GdkPixbuf *dst, GdkRectangle area) {
  for (int y = 0; y < area.height; y += part.height) {
    for (int x = 0; x < area.width; x += part.width)
      gdk_pixbuf_copy_area(src, part.x, part.y, std::min(part.width, area.width - x),
                           std::min(part.height, area.height - y), dst, area.x + x, area.y + y);
  }
}

Ref<GdkPixbuf> zov_gdk_pixbuf_frame(GdkPixbuf *src, GdkPixbuf *frame, int left, int top, int right,
                                    int bottom) {
  g_return_val_if_fail(GDK_IS_PIXBUF(frame), nullptr);
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  // The frame must keep a middle at least one pixel wide and high, as the edges are tiled from it.
  g_return_val_if_fail(size_of(frame).width > left + right && size_of(frame).height > top + bottom, nullptr);

  auto [width, height] = size_of(src);
  auto framed =
      adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, left + width + right, top + height + bottom));
  // Cuts an image at the border widths, which are the same for frame and result: a frame 30 wide
  // with left 5 and right 7 is cut at 5 and 23. Corners thus match in size and are copied once,
  // while edges repeat.
  auto ninth = [&](GdkPixbuf *image, int column, int row) {
    auto [whole_width, whole_height] = size_of(image);
    const int xs[] = {0, left, whole_width - right, whole_width};
    const int ys[] = {0, top, whole_height - bottom, whole_height};
    return GdkRectangle{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
  };
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row != 1 || column != 1)
        tile(frame, ninth(frame, column, row), framed, ninth(framed, column, row));
    }
  }
  gdk_pixbuf_copy_area(src, 0, 0, width, height, framed, left, top);
  return framed;
}

// Above 1 when a side exceeds the box; dividing both sides by it makes the tighter one fit
// exactly. 400x100 in a box of 100x50 gives max(4, 2) = 4, hence 100x25.
static double ratio_to_box(Size size, Size box) {
  return std::max(double(size.width) / box.width, double(size.height) / box.height);
}

double zov_gdk_pixbuf_ratio_to_box(GdkPixbuf *pixbuf, int width, int height) {
  return ratio_to_box(size_of(pixbuf), {width, height});
}

static Size divided(Size size, double divisor) {
  // No side falls to 0: 1000x2 divided by 10 is 100x1.
  auto side = [divisor](int length) { return std::max<int>(std::lround(length / divisor), 1); };
  return {side(size.width), side(size.height)};
}

static Size fitted(Size size, Size box) {
  return divided(size, ratio_to_box(size, box));
}

static Ref<GdkPixbuf> scaled(GdkPixbuf *src, Size size, GdkInterpType interpolation) {
  return adopt(gdk_pixbuf_scale_simple(src, size.width, size.height, interpolation));
}

Ref<GdkPixbuf> zov_gdk_pixbuf_scale_down(GdkPixbuf *src, bool preserve_aspect_ratio, int dest_width,
                                         int dest_height) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  g_return_val_if_fail(dest_width > 0, nullptr);
  g_return_val_if_fail(dest_height > 0, nullptr);
  Size box{dest_width, dest_height};
  // The source itself comes back with another reference, so a caller that alters the result alters
  // the source as well.
  if (ratio_to_box(size_of(src), box) <= 1)
    return retain(src);
  return scaled(src, preserve_aspect_ratio ? fitted(size_of(src), box) : box, GDK_INTERP_BILINEAR);
}

Ref<GdkPixbuf> zov_gdk_pixbuf_scale_ratio_rect(GdkPixbuf *src, int width, int height) {
  Size isize{width, height};
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  g_return_val_if_fail(isize.width > 0 && isize.height > 0, nullptr);

  double factor = ratio_to_box(size_of(src), isize);
  // Also the case of a source smaller than the box, which is enlarged to fit.
  if (factor < 2)
    return scaled(src, fitted(size_of(src), isize), GDK_INTERP_BILINEAR);
  // Large reductions first pick single pixels, which is cheaper than interpolating, and leave a
  // remaining factor below 2 to the smooth scaling. 3000x2000 into 250x250 has the factor 12: step
  // 8 gives 375x250, and the remaining 1.5 gives 250x167.
  int step = factor >= 8 ? 8 : factor >= 4 ? 4 : 2;
  auto sampled = scaled(src, divided(size_of(src), step), GDK_INTERP_NEAREST);
  // When the step equals the factor, the sample already has the target size; a failed scaling is
  // passed on as null.
  return !sampled || factor == step ? sampled : zov_gdk_pixbuf_scale_ratio_rect(sampled, width, height);
}

// Beyond `largest`, a limit on each side, or beyond the limit of any raster image.
static bool is_too_large(GdkPixbufFormat *format, Size size, int largest) {
  // A drawing is rendered at the size asked for, so its nominal size does not decide the memory it
  // takes.
  if (format && gdk_pixbuf_format_is_scalable(format))
    return false;
  // Negative sides count as 0, since the cast would turn them into huge numbers; the 64-bit
  // product cannot overflow. 16384x16384 is exactly the limit and passes.
  return size.width > largest || size.height > largest ||
         guint64(std::max(size.width, 0)) * guint64(std::max(size.height, 0)) > kLargestRasterPixels;
}

// False when the image is too large to be decoded at all; the loader then stops.
static bool limit_size(GdkPixbufLoader *loader, Size size, Size box, bool preserve_aspect_ratio,
                       int largest) {
  GdkPixbufFormat *format = gdk_pixbuf_loader_get_format(loader);
  bool scalable = format && gdk_pixbuf_format_is_scalable(format);
  if (is_too_large(format, size, largest)) {
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return false;
  }
  // A raster image that fits keeps its size, whereas a drawing goes on to be sized to the box,
  // upwards too.
  if (size.width <= 0 || size.height <= 0 || (!scalable && ratio_to_box(size, box) <= 1))
    return true;
  // Without the aspect ratio, a raster image shrinks only on the sides that exceed the box: 200x10
  // in 100x100 becomes 100x10.
  Size clipped{std::min(size.width, box.width), std::min(size.height, box.height)};
  auto [width, height] = preserve_aspect_ratio ? fitted(size, box) : scalable ? box : clipped;
  gdk_pixbuf_loader_set_size(loader, width, height);
  return true;
}

static void set_file_error(GError **error, const char *format, const char *filename, int code) {
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(code), format,
              zov_filename_display(filename).c_str(), g_strerror(code));
}

// Reads, since a mapping would kill the program when another one shortens the file meanwhile.
static bool feed_loader(GdkPixbufLoader *loader, const Fd &file, const char *filename, GError **error) {
  std::vector<guchar> buffer(kReadSize);
  while (ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), buffer.data(), buffer.size()))) {
    if (count < 0)
      set_file_error(error, _("Failed to read file \"%s\": %s"), filename, errno);
    // The loader must be closed before it is released; a null error here keeps the one already
    // set.
    if (count < 0 || !gdk_pixbuf_loader_write(loader, buffer.data(), count, error)) {
      gdk_pixbuf_loader_close(loader, nullptr);
      return false;
    }
  }
  return gdk_pixbuf_loader_close(loader, error);
}

// In one write, so that a decoder that keeps what it is given copies it only once.
static bool feed_loader(GdkPixbufLoader *loader, std::string_view data, const char *, GError **error) {
  if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar *>(data.data()), data.size(), error)) {
    gdk_pixbuf_loader_close(loader, nullptr);
    return false;
  }
  return gdk_pixbuf_loader_close(loader, error);
}

static void set_too_large_error(GError **error, const char *filename, Size size) {
  g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
              _("Failed to load image \"%s\": At %dx%d pixels it is too large"),
              zov_filename_display(filename).c_str(), size.width, size.height);
}

// By the decoder of `format`, or of whatever format the data begins with.
static Ref<GdkPixbuf> decode_no_larger_than(const auto &source, const char *filename, Size box,
                                            bool preserve_aspect_ratio, int largest, GdkPixbufFormat *format,
                                            GError **error, std::pair<int, int> *full_size = nullptr) {
  auto loader =
      format ? adopt(gdk_pixbuf_loader_new_with_type(own(gdk_pixbuf_format_get_name(format)).get(), error))
             : adopt(gdk_pixbuf_loader_new());
  if (!loader)
    return nullptr;
  std::optional<Size> refused;
  // Runs inside feed_loader once the header is parsed and before the pixels, and records the size
  // before scaling. A refusal is remembered, as the loader's own error would not tell the reason.
  connect_for_life(loader, "size-prepared", [&](int width, int height) {
    if (full_size)
      *full_size = {width, height};
    if (!limit_size(loader, {width, height}, box, preserve_aspect_ratio, largest))
      refused = Size{width, height};
  });
  // Kept apart so that `error` is set once, by the refusal or by the loader, as a GError must not
  // be overwritten.
  Owned<GError> failure;
  if (!feed_loader(loader, source, filename, out(failure)) || refused) {
    if (refused)
      set_too_large_error(error, filename, *refused);
    else
      g_propagate_error(error, failure.release());
    return nullptr;
  }

  auto pixbuf = retain(gdk_pixbuf_loader_get_pixbuf(loader));
  if (!pixbuf)
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_FAILED,
                _("Failed to load image \"%s\": Unknown reason, probably a corrupt image file"),
                zov_filename_display(filename).c_str());
  return pixbuf;
}

// A regular file, opened without waiting for the writer that a FIFO would need.
static Fd open_regular_file(const char *filename, struct stat &status, GError **error) {
  Fd file(open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  bool examined = file && fstat(file.get(), &status) == 0;
  if (!examined || !S_ISREG(status.st_mode)) {
    // errno says nothing about a file that opened but is no regular one, so EINVAL is reported for
    // it.
    set_file_error(error, _("Failed to open file \"%s\": %s"), filename, examined ? EINVAL : errno);
    return Fd();
  }
  return file;
}

Ref<GdkPixbuf> zov_gdk_pixbuf_new_from_file_at_max_size(const char *filename, int max_width, int max_height,
                                                        bool preserve_aspect_ratio, GError **error,
                                                        std::pair<int, int> *full_size) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(max_width > 0, nullptr);
  g_return_val_if_fail(max_height > 0, nullptr);
  _zov_i18n_init();
  struct stat status;
  Fd file = open_regular_file(filename, status, error);
  if (!file)
    return nullptr;
  // G_MAXINT lifts the limit on each side, leaving the one on the number of pixels.
  return decode_no_larger_than(file, filename, {max_width, max_height}, preserve_aspect_ratio, G_MAXINT,
                               nullptr, error, full_size);
}

GdkPixbufFormat *zov_gdk_pixbuf_get_file_info(const char *filename, int *width, int *height) {
  g_return_val_if_fail(filename != NULL, nullptr);
  struct stat status;
  Fd file = open_regular_file(filename, status, nullptr);
  if (!file)
    return nullptr;
  ZovImageBytes bytes(file.get(), status.st_size);
  ZovImageHeader header = zov_image_header_read(bytes, filename);
  if (header.format) {
    if (width)
      *width = header.size.width;
    if (height)
      *height = header.size.height;
  }
  return header.format;
}

// The bytes of an icon file, read once and whole, so that the decoder is given the very bytes that were
// checked, whatever takes the file's place or rewrites it meanwhile.
static std::optional<std::string> read_icon_file(const char *filename, struct stat &status, GError **error) {
  Fd file = open_regular_file(filename, status, error);
  if (!file)
    return std::nullopt;
  auto too_long = [&] {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                _("Failed to load image \"%s\": It is too long to be an icon"),
                zov_filename_display(filename).c_str());
    return std::nullopt;
  };
  if (guint64(status.st_size) > kLargestIconFile)
    return too_long();
  // To the end, which may have moved since: one that has grown too long is refused too.
  std::string data(status.st_size + 1, '\0');
  size_t length = 0;
  while (length <= kLargestIconFile) {
    // The spare byte lets the read that finds the end happen without growing the buffer. A file
    // that grew meanwhile doubles it, up to one byte past the limit, which is enough to prove it
    // too long. A full buffer would ask for 0 bytes and mistake the answer for the end.
    if (length == data.size())
      data.resize(std::min<guint64>(2 * data.size(), kLargestIconFile + 1));
    ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), data.data() + length, data.size() - length));
    if (count < 0) {
      set_file_error(error, _("Failed to read file \"%s\": %s"), filename, errno);
      return std::nullopt;
    }
    if (count == 0)
      break;
    length += count;
  }
  if (length > kLargestIconFile)
    return too_long();
  data.resize(length);
  return data;
}

Ref<GdkPixbuf> zov_gdk_pixbuf_decode_icon_file(const char *filename, int width, int height,
                                               struct stat *status, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(width > 0, nullptr);
  g_return_val_if_fail(height > 0, nullptr);
  _zov_i18n_init();
  // `status` must not be null; it describes the very file that was opened, not whatever the path
  // names later.
  std::optional<std::string> data = read_icon_file(filename, *status, error);
  if (!data)
    return nullptr;
  // What the header tells spares the decoder: an image whose size it refuses, or that would keep more than
  // an icon's header before its pixels, is not given to it.
  ZovImageBytes bytes{std::string_view(*data)};
  ZovImageHeader header = zov_image_header_read(bytes, filename);
  if (!header.format) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_UNKNOWN_TYPE,
                _("Failed to load image \"%s\": Unknown image format"),
                zov_filename_display(filename).c_str());
    return nullptr;
  }
  if (header.decoding_is_unbounded) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                _("Failed to load image \"%s\": It takes too much to be decoded"),
                zov_filename_display(filename).c_str());
    return nullptr;
  }
  if (is_too_large(header.format, header.size, kLargestIconImageSide)) {
    set_too_large_error(error, filename, header.size);
    return nullptr;
  }
  // The decoder is the one whose format was checked, and the size it finds itself is held to the
  // same limits again.
  return decode_no_larger_than(std::string_view(*data), filename, {width, height}, true,
                               kLargestIconImageSide, header.format, error);
}

bool zov_gdk_pixbuf_has_opaque_border(GdkPixbuf *pixbuf) {
  if (!gdk_pixbuf_get_has_alpha(pixbuf))
    return true;
  auto [width, height] = size_of(pixbuf);
  for (int y = 0; y < height; ++y) {
    const guchar *row = gdk_pixbuf_get_pixels(pixbuf) + size_t(y) * gdk_pixbuf_get_rowstride(pixbuf);
    // The first and last rows are checked at each pixel, the others at both ends: with a width of
    // 5 the step is 4 and visits 0 and 4. For a width of 1 the step stays 1, as 0 would never end
    // the loop.
    int step = y == 0 || y == height - 1 ? 1 : std::max(width - 1, 1);
    for (int x = 0; x < width; x += step) {
      if (row[x * (kColorChannels + 1) + kAlphaChannel] != G_MAXUINT8)
        return false;
    }
  }
  return true;
}
