#include "util/zov-pixbuf.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "util/zov-filename.h"
#include "util/zov-setup.h"

constexpr int kColorChannels = 3;
constexpr int kAlphaChannel = 3;
constexpr size_t kReadSize = 64 * 1024;

// Raster loaders fill the whole image before it is scaled, and a header of a few bytes may claim any size:
// beyond this, about a gigabyte, the image is refused instead of taking the memory of the machine.
constexpr guint64 kLargestRasterPixels = guint64(1) << 28;

namespace {

struct Size {
  int width;
  int height;
};

}  // namespace

static Size size_of(GdkPixbuf *pixbuf) {
  return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
}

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
  return change_pixels(adopt(gdk_pixbuf_copy(src)), [&](guchar *pixel) {
    for (int i = 0; i < kColorChannels; ++i)
      pixel[i] = factors[i] * pixel[i] >> 8;
  });
}

Ref<GdkPixbuf> zov_gdk_pixbuf_brighten(GdkPixbuf *src) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  return change_pixels(adopt(gdk_pixbuf_copy(src)), [](guchar *pixel) {
    for (int i = 0; i < kColorChannels; ++i)
      pixel[i] = std::min(pixel[i] + pixel[i] / 8 + 24, 255);
  });
}

Ref<GdkPixbuf> zov_gdk_pixbuf_lucent(GdkPixbuf *src, int percent) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  g_return_val_if_fail(percent >= 0 && percent <= 100, nullptr);
  return change_pixels(adopt(gdk_pixbuf_add_alpha(src, FALSE, 0, 0, 0)), [percent](guchar *pixel) {
    pixel[kAlphaChannel] = percent * pixel[kAlphaChannel] / 100;
  });
}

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
  g_return_val_if_fail(size_of(frame).width > left + right && size_of(frame).height > top + bottom, nullptr);

  auto [width, height] = size_of(src);
  auto framed =
      adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, left + width + right, top + height + bottom));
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

static double ratio_to_box(Size size, Size box) {
  return std::max(double(size.width) / box.width, double(size.height) / box.height);
}

double zov_gdk_pixbuf_ratio_to_box(GdkPixbuf *pixbuf, int width, int height) {
  return ratio_to_box(size_of(pixbuf), {width, height});
}

static Size divided(Size size, double divisor) {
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
  if (ratio_to_box(size_of(src), box) <= 1)
    return retain(src);
  return scaled(src, preserve_aspect_ratio ? fitted(size_of(src), box) : box, GDK_INTERP_BILINEAR);
}

Ref<GdkPixbuf> zov_gdk_pixbuf_scale_ratio_rect(GdkPixbuf *src, int width, int height) {
  Size isize{width, height};
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  g_return_val_if_fail(isize.width > 0 && isize.height > 0, nullptr);

  double factor = ratio_to_box(size_of(src), isize);
  if (factor < 2)
    return scaled(src, fitted(size_of(src), isize), GDK_INTERP_BILINEAR);
  int step = factor >= 8 ? 8 : factor >= 4 ? 4 : 2;
  auto sampled = scaled(src, divided(size_of(src), step), GDK_INTERP_NEAREST);
  return !sampled || factor == step ? sampled : zov_gdk_pixbuf_scale_ratio_rect(sampled, width, height);
}

// Beyond `largest`, a limit on each side, or beyond the limit of any raster image.
static bool is_too_large(GdkPixbufFormat *format, Size size, int largest) {
  if (format && gdk_pixbuf_format_is_scalable(format))
    return false;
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
  if (size.width <= 0 || size.height <= 0 || (!scalable && ratio_to_box(size, box) <= 1))
    return true;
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
    if (count < 0 || !gdk_pixbuf_loader_write(loader, buffer.data(), count, error)) {
      gdk_pixbuf_loader_close(loader, nullptr);
      return false;
    }
  }
  return gdk_pixbuf_loader_close(loader, error);
}

static void set_too_large_error(GError **error, const char *filename, Size size) {
  g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
              _("Failed to load image \"%s\": At %dx%d pixels it is too large"),
              zov_filename_display(filename).c_str(), size.width, size.height);
}

// By the decoder of `format`, or of whatever format the file begins with.
static Ref<GdkPixbuf> load_no_larger_than(const char *filename, Size box, bool preserve_aspect_ratio,
                                          int largest, GdkPixbufFormat *format, GError **error) {
  Fd file(open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  bool examined = file && fstat(file.get(), &status) == 0;
  if (!examined || !S_ISREG(status.st_mode)) {
    int code = examined ? EINVAL : errno;
    set_file_error(error, _("Failed to open file \"%s\": %s"), filename, code);
    return nullptr;
  }

  auto loader =
      format ? adopt(gdk_pixbuf_loader_new_with_type(own(gdk_pixbuf_format_get_name(format)).get(), error))
             : adopt(gdk_pixbuf_loader_new());
  if (!loader)
    return nullptr;
  std::optional<Size> refused;
  connect_for_life(loader, "size-prepared", [&](int width, int height) {
    if (!limit_size(loader, {width, height}, box, preserve_aspect_ratio, largest))
      refused = Size{width, height};
  });
  Owned<GError> failure;
  if (!feed_loader(loader, file, filename, out(failure)) || refused) {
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

Ref<GdkPixbuf> zov_gdk_pixbuf_new_from_file_at_max_size(const char *filename, int max_width, int max_height,
                                                        bool preserve_aspect_ratio, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(max_width > 0, nullptr);
  g_return_val_if_fail(max_height > 0, nullptr);
  _zov_i18n_init();
  return load_no_larger_than(filename, {max_width, max_height}, preserve_aspect_ratio, G_MAXINT, nullptr,
                             error);
}

// The most of an image file that is worked through before its pixels: its header must tell the size within
// it, and a PNG image must begin its pixels within it, since the decoder keeps every chunk before them.
constexpr guint64 kLargestImageHeader = 1 << 20;
constexpr size_t kFirstHeaderStep = 256;
constexpr size_t kSniffedLength = 4096;

// The formats whose decoders tell the size as soon as they have read the header. The others keep the whole
// file and decode it before they tell anything, so that a small file may take a gigabyte to be measured.
constexpr std::string_view kFormatsSizedByHeader[] = {"jpeg", "gif", "bmp", "tga", "pnm", "ico", "svg"};

namespace {

struct Header {
  GdkPixbufFormat *format = nullptr;
  Size size{};
  // Whether a decoder would work through more than kLargestImageHeader before the pixels, or through the
  // whole file before it tells anything.
  bool decoding_is_unbounded = false;
};

// The first bytes of a file, read as far as they are asked for.
class HeadOfFile {
 public:
  explicit HeadOfFile(int file) : file_(file) {}

  // At most `length` bytes, fewer at the end of the file.
  std::string_view first(size_t length) {
    while (data_.size() < length && !ended_) {
      size_t had = data_.size();
      data_.resize(std::max(length, had + kSniffedLength));
      ssize_t count = TEMP_FAILURE_RETRY(read(file_, data_.data() + had, data_.size() - had));
      data_.resize(had + std::max<ssize_t>(count, 0));
      ended_ = count <= 0;
    }
    return std::string_view(data_).substr(0, length);
  }

  // `length` bytes at `offset`, which need not have been read: the bytes in between are skipped.
  std::optional<std::string> at(guint64 offset, size_t length) const {
    if (offset + length <= data_.size())
      return data_.substr(offset, length);
    std::string bytes(length, '\0');
    ssize_t count = TEMP_FAILURE_RETRY(pread(file_, bytes.data(), length, off_t(offset)));
    return count == ssize_t(length) ? std::optional(bytes) : std::nullopt;
  }

 private:
  int file_;
  std::string data_;
  bool ended_ = false;
};

}  // namespace

static GdkPixbufFormat *format_named(std::string_view name) {
  auto formats = own(gdk_pixbuf_get_formats());
  for (GdkPixbufFormat *format : items<GdkPixbufFormat>(formats.get())) {
    if (own(gdk_pixbuf_format_get_name(format)).get() == name)
      return format;
  }
  return nullptr;
}

static GdkPixbufFormat *format_for_mime_type(const std::string &mime_type) {
  auto formats = own(gdk_pixbuf_get_formats());
  for (GdkPixbufFormat *format : items<GdkPixbufFormat>(formats.get())) {
    auto types = take_strings(gdk_pixbuf_format_get_mime_types(format));
    if (std::ranges::find(types, mime_type) != types.end())
      return format;
  }
  return nullptr;
}

static guint32 big_endian_u32(std::string_view bytes) {
  auto byte = [&](int i) { return guint32(guchar(bytes[i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Read here rather than by the decoder, which keeps every chunk it is given in a buffer that it grows at
// each write: fed a few bytes at a time, a long text before the pixels takes minutes.
static Header read_png_header(const HeadOfFile &head) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  constexpr size_t kChunkHead = 8;  // length and type
  constexpr size_t kChunkTail = 4;  // checksum
  constexpr guint32 kHeaderLength = 13;
  constexpr guint32 kLargestLength = G_MAXINT32;
  auto start = head.at(0, kSignature.size() + kChunkHead + 2 * sizeof(guint32));
  if (!start || !start->starts_with(kSignature) || start->substr(12, 4) != "IHDR" ||
      big_endian_u32(start->substr(8)) != kHeaderLength)
    return {};
  guint32 width = big_endian_u32(start->substr(16)), height = big_endian_u32(start->substr(20));
  if (width == 0 || height == 0 || width > kLargestLength || height > kLargestLength)
    return {};
  Header header{format_named("png"), {int(width), int(height)}};
  // Chunk by chunk, skipping what they hold, to the first one of pixels.
  guint64 offset = kSignature.size();
  while (auto chunk = head.at(offset, kChunkHead)) {
    if (chunk->substr(4) == "IDAT")
      break;
    guint32 length = big_endian_u32(*chunk);
    if (length > kLargestLength)
      break;
    offset += kChunkHead + length + kChunkTail;
    if (offset > kLargestImageHeader) {
      header.decoding_is_unbounded = true;
      break;
    }
  }
  return header;
}

// The width and length in the first directory, wherever that lies. Its decoder keeps the whole file and
// decodes it before it tells the size, so that it is not used for an icon.
static Header read_tiff_header(const HeadOfFile &head) {
  constexpr size_t kFileHeader = 8;  // byte order, number, offset of the first directory
  constexpr size_t kEntryLength = 12;
  constexpr guint16 kTiffNumber = 42, kWidthTag = 256, kLengthTag = 257;
  constexpr guint16 kShortType = 3, kLongType = 4;
  auto start = head.at(0, kFileHeader);
  if (!start || (!start->starts_with("II") && !start->starts_with("MM")))
    return {};
  bool big_endian = start->starts_with("MM");
  auto number = [big_endian](std::string_view bytes, int size) {
    guint32 value = 0;
    for (int i = 0; i < size; ++i)
      value |= guint32(guchar(bytes[i])) << 8 * (big_endian ? size - 1 - i : i);
    return value;
  };
  std::optional<std::string> count = number(start->substr(2), 2) == kTiffNumber
                                         ? head.at(number(start->substr(4), 4), sizeof(guint16))
                                         : std::nullopt;
  auto entries =
      count ? head.at(number(start->substr(4), 4) + sizeof(guint16), number(*count, 2) * kEntryLength)
            : std::nullopt;
  if (!entries)
    return {};
  std::optional<guint32> width, length;
  for (size_t offset = 0; offset < entries->size(); offset += kEntryLength) {
    std::string_view entry = std::string_view(*entries).substr(offset, kEntryLength);
    guint32 type = number(entry.substr(2), 2);
    if (type != kShortType && type != kLongType)
      continue;
    guint32 value = number(entry.substr(8), type == kShortType ? 2 : 4);
    if (number(entry, 2) == kWidthTag)
      width = value;
    else if (number(entry, 2) == kLengthTag)
      length = value;
  }
  if (!width || !length || *width == 0 || *length == 0 || *width > G_MAXINT32 || *length > G_MAXINT32)
    return {};
  return {format_named("tiff"), {int(*width), int(*length)}, true};
}

// The values line, the first string of the array: width, height, number of colours and characters a pixel.
static std::optional<Size> xpm_size(std::string_view text) {
  size_t position = text.find('{');
  while (position != std::string_view::npos) {
    position = text.find_first_of("\"/", position + 1);
    if (position == std::string_view::npos || text[position] == '"')
      break;
    // Comments may lie between the declaration and the values.
    if (text.substr(position, 2) == "/*")
      position = text.find("*/", position + 2);
  }
  size_t end = position == std::string_view::npos ? position : text.find('"', position + 1);
  if (end == std::string_view::npos)
    return std::nullopt;
  std::string values(text.substr(position + 1, end - position - 1));
  int width = 0, height = 0, colors = 0, characters = 0;
  if (sscanf(values.c_str(), "%d %d %d %d", &width, &height, &colors, &characters) != 4 || width <= 0 ||
      height <= 0 || colors <= 0 || characters <= 0)
    return std::nullopt;
  return Size{width, height};
}

static Header read_xpm_header(HeadOfFile &head) {
  for (size_t length = kSniffedLength;; length *= 2) {
    std::string_view text = head.first(length);
    if (auto size = xpm_size(text))
      return {format_named("xpm"), *size};
    if (text.size() < length || length >= kLargestImageHeader)
      return {};
  }
}

// Hands the decoder ever larger parts, so that a decoder that works through all it is given even once it
// knows the size stops soon, and one that keeps what it is given copies it only a few times.
static Header read_header_by_decoder(HeadOfFile &head, GdkPixbufFormat *format) {
  auto name = own(gdk_pixbuf_format_get_name(format));
  auto loader = adopt(gdk_pixbuf_loader_new_with_type(name.get(), nullptr));
  if (!loader)
    return {};
  Header header;
  connect_for_life(loader, "size-prepared", [&](int width, int height) {
    header = {format, {width, height}};
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  });
  bool failed = false;
  size_t fed = 0;
  for (size_t step = kFirstHeaderStep; !header.format && !failed && fed < kLargestImageHeader; step *= 2) {
    std::string_view data = head.first(std::min<size_t>(fed + step, kLargestImageHeader));
    if (data.size() == fed)
      break;
    failed = !gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar *>(data.data()) + fed,
                                      data.size() - fed, nullptr);
    fed = data.size();
  }
  // A decoder of a small file may wait for its end before it tells the size.
  gdk_pixbuf_loader_close(loader, nullptr);
  return header;
}

static Header read_header(const char *filename) {
  Fd file(open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return {};
  HeadOfFile head(file.get());
  std::string_view start = head.first(kSniffedLength);
  if (start.empty())
    return {};
  gboolean uncertain = false;
  auto type = take_string(g_content_type_guess(nullptr, reinterpret_cast<const guchar *>(start.data()),
                                               start.size(), &uncertain));
  // Some formats begin with nothing to tell them by.
  if (uncertain)
    type = take_string(g_content_type_guess(filename, reinterpret_cast<const guchar *>(start.data()),
                                            start.size(), nullptr));
  auto mime_type = take_optional(g_content_type_get_mime_type(type.c_str()));
  GdkPixbufFormat *format = mime_type ? format_for_mime_type(*mime_type) : nullptr;
  if (!format)
    return {};
  auto name = own(gdk_pixbuf_format_get_name(format));
  if (name.get() == std::string_view("png"))
    return read_png_header(head);
  if (name.get() == std::string_view("xpm"))
    return read_xpm_header(head);
  if (name.get() == std::string_view("tiff"))
    return read_tiff_header(head);
  if (std::ranges::find(kFormatsSizedByHeader, name.get()) == std::end(kFormatsSizedByHeader))
    return {};
  return read_header_by_decoder(head, format);
}

GdkPixbufFormat *zov_gdk_pixbuf_get_file_info(const char *filename, int *width, int *height) {
  g_return_val_if_fail(filename != NULL, nullptr);
  Header header = read_header(filename);
  if (header.format) {
    if (width)
      *width = header.size.width;
    if (height)
      *height = header.size.height;
  }
  return header.format;
}

static GdkPixbufFormat *usable_icon_format(const char *filename, GError **error) {
  // A FIFO would keep the image loader waiting for ever.
  struct stat status;
  bool examined = stat(filename, &status) == 0;
  if (!examined || !S_ISREG(status.st_mode)) {
    set_file_error(error, _("Failed to open file \"%s\": %s"), filename, examined ? EINVAL : errno);
    return nullptr;
  }
  Header header = read_header(filename);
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
  return header.format;
}

bool zov_gdk_pixbuf_icon_file_is_usable(const char *filename, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  g_return_val_if_fail(filename != NULL, false);
  _zov_i18n_init();
  return usable_icon_format(filename, error);
}

Ref<GdkPixbuf> zov_gdk_pixbuf_new_for_icon_file(const char *filename, int width, int height, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(width > 0, nullptr);
  g_return_val_if_fail(height > 0, nullptr);
  _zov_i18n_init();
  GdkPixbufFormat *format = usable_icon_format(filename, error);
  if (!format)
    return nullptr;
  // By the decoder whose header was read, which refuses another image that has taken the file's place
  // meanwhile; the file may have been replaced since its header was read.
  return load_no_larger_than(filename, {width, height}, true, kLargestIconImageSide, format, error);
}

bool zov_gdk_pixbuf_has_opaque_border(GdkPixbuf *pixbuf) {
  if (!gdk_pixbuf_get_has_alpha(pixbuf))
    return true;
  auto [width, height] = size_of(pixbuf);
  for (int y = 0; y < height; ++y) {
    const guchar *row = gdk_pixbuf_get_pixels(pixbuf) + size_t(y) * gdk_pixbuf_get_rowstride(pixbuf);
    int step = y == 0 || y == height - 1 ? 1 : std::max(width - 1, 1);
    for (int x = 0; x < width; x += step) {
      if (row[x * (kColorChannels + 1) + kAlphaChannel] != G_MAXUINT8)
        return false;
    }
  }
  return true;
}
