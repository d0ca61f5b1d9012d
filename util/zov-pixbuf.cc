#include "util/zov-pixbuf.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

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
                                            GError **error) {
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
    set_file_error(error, _("Failed to open file \"%s\": %s"), filename, examined ? EINVAL : errno);
    return Fd();
  }
  return file;
}

Ref<GdkPixbuf> zov_gdk_pixbuf_new_from_file_at_max_size(const char *filename, int max_width, int max_height,
                                                        bool preserve_aspect_ratio, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(max_width > 0, nullptr);
  g_return_val_if_fail(max_height > 0, nullptr);
  _zov_i18n_init();
  struct stat status;
  Fd file = open_regular_file(filename, status, error);
  if (!file)
    return nullptr;
  return decode_no_larger_than(file, filename, {max_width, max_height}, preserve_aspect_ratio, G_MAXINT,
                               nullptr, error);
}

// The most of an image file that is worked through before its pixels: its header must tell the size within
// it, and a PNG image must begin its pixels within it, since the decoder keeps every chunk before them.
constexpr guint64 kLargestImageHeader = 1 << 20;
constexpr size_t kFirstHeaderStep = 256;
constexpr size_t kSniffedLength = 4096;

// How deep images inside images are followed, as an Apple icon holds its largest one in another format.
constexpr int kDeepestInnerImage = 1;

// A JPEG image's frame may lie behind any number of segments of metadata, each of at most 64 KiB; a camera
// writes a few dozen. Beyond this many the walk gives up, having read a few bytes of each.
constexpr int kMostJpegSegments = 4096;

// The decoders of these formats tell the size as soon as they have read the header, and are asked for it.
// The others keep the whole file and tell nothing until it has all been given, so that a small file may
// take a gigabyte to be measured; their sizes are read here.
constexpr std::string_view kFormatsSizedByDecoder[] = {"gif", "bmp", "tga", "pnm",
                                                       "ico", "svg", "ani", "webp"};

namespace {

struct Header {
  GdkPixbufFormat *format = nullptr;
  Size size{};
  // Whether a decoder would work through more than kLargestImageHeader before the pixels.
  bool decoding_is_unbounded = false;
  // Whether its decoder decodes more than one image of that size, as one of an animated cursor's formats
  // does.
  bool holds_many_images = false;
};

// The bytes of an image: of an open file, read only as far as they are asked for, or of one read whole, or
// a part of either, such as an image inside another.
class ImageBytes {
 public:
  ImageBytes(int file, guint64 length) : file_(file), length_(length) {}
  explicit ImageBytes(std::string_view data) : data_(data), whole_(true), length_(data.size()) {}

  guint64 length() const { return length_; }

  // At most `length` bytes from the start, fewer at the end.
  std::string_view first(size_t length) {
    length = std::min<guint64>(length, length_);
    if (whole_)
      return data_.substr(base_, length);
    while (head_.size() < length && !ended_) {
      size_t had = head_.size();
      head_.resize(std::min<guint64>(std::max(length, had + kSniffedLength), length_));
      ssize_t count = TEMP_FAILURE_RETRY(pread(file_, head_.data() + had, head_.size() - had, base_ + had));
      head_.resize(had + std::max<ssize_t>(count, 0));
      ended_ = count <= 0;
    }
    return std::string_view(head_).substr(0, std::min(length, head_.size()));
  }

  // `length` bytes at `offset`, which need not have been read: the bytes in between are skipped.
  std::optional<std::string> at(guint64 offset, size_t length) const {
    if (offset > length_ || length > length_ - offset)
      return std::nullopt;
    if (whole_)
      return std::string(data_.substr(base_ + offset, length));
    if (offset + length <= head_.size())
      return head_.substr(offset, length);
    std::string bytes(length, '\0');
    ssize_t count = TEMP_FAILURE_RETRY(pread(file_, bytes.data(), length, off_t(base_ + offset)));
    return count == ssize_t(length) ? std::optional(bytes) : std::nullopt;
  }

  // The bytes from `offset` on, at most `length` of them.
  ImageBytes part(guint64 offset, guint64 length) const {
    ImageBytes part = whole_ ? ImageBytes(data_) : ImageBytes(file_, 0);
    part.base_ = base_ + std::min(offset, length_);
    part.length_ = std::min(length, length_ - std::min(offset, length_));
    return part;
  }

 private:
  int file_ = -1;
  std::string_view data_;
  bool whole_ = false;
  guint64 base_ = 0;
  guint64 length_ = 0;
  std::string head_;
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

static std::string format_name(GdkPixbufFormat *format) {
  return format ? own(gdk_pixbuf_format_get_name(format)).get() : "";
}

static guint32 big_endian_u32(std::string_view bytes) {
  auto byte = [&](int i) { return guint32(guchar(bytes[i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

static guint16 big_endian_u16(std::string_view bytes) {
  return guint16(guchar(bytes[0]) << 8 | guchar(bytes[1]));
}

static bool is_valid_size(guint64 width, guint64 height) {
  return width > 0 && height > 0 && width <= G_MAXINT32 && height <= G_MAXINT32;
}

static Header read_header(ImageBytes &bytes, const char *filename, int depth);

// Read here rather than by the decoder, which keeps every chunk it is given in a buffer that it grows at
// each write: fed a few bytes at a time, a long text before the pixels takes minutes.
static Header read_png_header(const ImageBytes &bytes) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  constexpr size_t kChunkHead = 8;  // length and type
  constexpr size_t kChunkTail = 4;  // checksum
  constexpr guint32 kHeaderLength = 13;
  constexpr guint32 kLargestLength = G_MAXINT32;
  auto start = bytes.at(0, kSignature.size() + kChunkHead + 2 * sizeof(guint32));
  if (!start || !start->starts_with(kSignature) || start->substr(12, 4) != "IHDR" ||
      big_endian_u32(start->substr(8)) != kHeaderLength)
    return {};
  guint32 width = big_endian_u32(start->substr(16)), height = big_endian_u32(start->substr(20));
  if (!is_valid_size(width, height))
    return {};
  Header header{format_named("png"), {int(width), int(height)}};
  // Chunk by chunk, skipping what they hold, to the first one of pixels.
  guint64 offset = kSignature.size();
  while (auto chunk = bytes.at(offset, kChunkHead)) {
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

// The width and length in the first directory, wherever that lies. Its decoder tells the size only once it
// has been given the whole file, though before it decodes the pixels.
static Header read_tiff_header(const ImageBytes &bytes) {
  constexpr size_t kFileHeader = 8;  // byte order, number, offset of the first directory
  constexpr size_t kEntryLength = 12;
  constexpr guint16 kTiffNumber = 42, kWidthTag = 256, kLengthTag = 257;
  constexpr guint16 kShortType = 3, kLongType = 4;
  auto start = bytes.at(0, kFileHeader);
  if (!start || (!start->starts_with("II") && !start->starts_with("MM")))
    return {};
  bool big_endian = start->starts_with("MM");
  auto number = [big_endian](std::string_view data, int size) {
    guint32 value = 0;
    for (int i = 0; i < size; ++i)
      value |= guint32(guchar(data[i])) << 8 * (big_endian ? size - 1 - i : i);
    return value;
  };
  std::optional<std::string> count = number(start->substr(2), 2) == kTiffNumber
                                         ? bytes.at(number(start->substr(4), 4), sizeof(guint16))
                                         : std::nullopt;
  auto entries =
      count ? bytes.at(number(start->substr(4), 4) + sizeof(guint16), number(*count, 2) * kEntryLength)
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
  if (!width || !length || !is_valid_size(*width, *length))
    return {};
  return {format_named("tiff"), {int(*width), int(*length)}};
}

// The frame header, found by walking the segments before it by their lengths, however much metadata they
// hold; the decoder would be handed all of it.
static Header read_jpeg_header(const ImageBytes &bytes) {
  constexpr guchar kMarkerPrefix = 0xFF;
  auto start = bytes.at(0, 2);
  if (!start || *start != "\xFF\xD8")
    return {};
  guint64 position = 2;
  for (int segments = 0; segments < kMostJpegSegments; ++segments) {
    auto head = bytes.at(position, 4);  // the marker, then the length, which counts itself
    if (!head || guchar((*head)[0]) != kMarkerPrefix)
      return {};
    guchar marker = (*head)[1];
    if (marker == kMarkerPrefix) {  // fill
      position += 1;
      continue;
    }
    // Frames of every coding, which differential and lossless ones share; C4, C8 and CC are tables.
    bool is_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (is_frame) {
      auto frame = bytes.at(position + 4, 5);  // precision, height, width
      if (!frame)
        return {};
      guint16 height = big_endian_u16(frame->substr(1)), width = big_endian_u16(frame->substr(3));
      // A height of 0 is told only after the pixels.
      return is_valid_size(width, height) ? Header{format_named("jpeg"), {width, height}} : Header{};
    }
    if (marker == 0xD9 || marker == 0xDA)  // the end, or pixels without a frame
      return {};
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      position += 2;
      continue;
    }
    guint16 length = big_endian_u16(head->substr(2));
    if (length < 2)
      return {};
    position += 2 + length;
  }
  return {};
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

// The two definitions before the bits: "#define NAME_width 16" and "#define NAME_height 16".
static std::optional<Size> xbm_size(std::string_view text) {
  std::optional<guint64> width, height;
  for (size_t position = text.find("#define"); position != std::string_view::npos;
       position = text.find("#define", position + 1)) {
    size_t line_end = text.find('\n', position);
    if (line_end == std::string_view::npos)
      return std::nullopt;
    std::string line(text.substr(position, line_end - position));
    char name[256];
    unsigned long long value = 0;
    if (sscanf(line.c_str(), "#define %255s %llu", name, &value) != 2)
      continue;
    std::string_view defined(name);
    if (defined.ends_with("_width") || defined == "width")
      width = width.value_or(value);
    else if (defined.ends_with("_height") || defined == "height")
      height = height.value_or(value);
    if (width && height)
      return is_valid_size(*width, *height) ? std::optional(Size{int(*width), int(*height)}) : std::nullopt;
  }
  return std::nullopt;
}

// Text formats whose size stands near the top, read in ever larger parts up to kLargestImageHeader.
static Header read_text_header(ImageBytes &bytes, const char *name, auto read_size) {
  for (size_t length = kSniffedLength;; length *= 2) {
    std::string_view text = bytes.first(length);
    if (auto size = read_size(text))
      return {format_named(name), *size};
    if (text.size() < length || length >= kLargestImageHeader)
      return {};
  }
}

// An Apple icon lists its elements by kind and length. Its decoder draws the largest of the kinds that it
// knows, each of one size, except for the two largest kinds, whose elements hold images of other formats,
// of any size.
static Header read_icns_header(const ImageBytes &bytes, const char *filename, int depth) {
  constexpr size_t kElementHead = 8;  // kind and length, which counts the head
  constexpr std::pair<std::string_view, int> kKinds[] = {{"ic09", 0},  {"ic08", 0},  {"it32", 128},
                                                         {"ih32", 48}, {"il32", 32}, {"is32", 16}};
  auto start = bytes.at(0, kElementHead);
  if (!start || !start->starts_with("icns") || depth >= kDeepestInnerImage + 1)
    return {};
  guint64 length = std::min<guint64>(big_endian_u32(start->substr(4)), bytes.length());
  std::optional<std::pair<guint64, guint64>> found[std::size(kKinds)];  // the part of each kind
  for (guint64 offset = kElementHead; offset + kElementHead <= length;) {
    auto element = bytes.at(offset, kElementHead);
    guint32 element_length = element ? big_endian_u32(element->substr(4)) : 0;
    if (element_length < kElementHead)
      break;
    for (size_t i = 0; i < std::size(kKinds); ++i) {
      if (element->starts_with(kKinds[i].first) && !found[i])
        found[i] = {offset + kElementHead, element_length - kElementHead};
    }
    offset += element_length;
  }
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    if (!found[i])
      continue;
    if (int side = kKinds[i].second)
      return {format_named("icns"), {side, side}};
    // The decoder would take any image there, so one that is not known here leaves the size untold.
    ImageBytes inner = bytes.part(found[i]->first, found[i]->second);
    Header header = read_header(inner, filename, depth + 1);
    if (header.format)
      header.format = format_named("icns");
    return header;
  }
  return {};
}

// A QuickTime image holds its pixels, in another format, in an atom of its own.
static Header read_qtif_header(const ImageBytes &bytes, const char *filename, int depth) {
  constexpr size_t kAtomHead = 8;  // length, which counts the head, and kind
  constexpr int kMostAtoms = 64;
  if (depth >= kDeepestInnerImage + 1)
    return {};
  guint64 offset = 0;
  for (int atoms = 0; atoms < kMostAtoms; ++atoms) {
    auto atom = bytes.at(offset, kAtomHead);
    guint32 length = atom ? big_endian_u32(*atom) : 0;
    if (length < kAtomHead)
      return {};
    if (atom->substr(4) == "idat") {
      ImageBytes inner = bytes.part(offset + kAtomHead, length - kAtomHead);
      Header header = read_header(inner, filename, depth + 1);
      if (header.format)
        header.format = format_named("qtif");
      return header;
    }
    offset += length;
  }
  return {};
}

// An animated WebP image holds any number of frames, each decoded whole.
static bool webp_is_animated(const ImageBytes &bytes) {
  constexpr guchar kAnimationFlag = 0x02;
  auto start = bytes.at(0, 21);  // RIFF, length, WEBP, then the first chunk's kind, length and flags
  return start && start->substr(12, 4) == "VP8X" && (guchar((*start)[20]) & kAnimationFlag);
}

// Hands the decoder ever larger parts, so that a decoder that works through all it is given even once it
// knows the size stops soon, and one that keeps what it is given copies it only a few times.
static Header read_header_by_decoder(ImageBytes &bytes, GdkPixbufFormat *format) {
  auto loader = adopt(gdk_pixbuf_loader_new_with_type(format_name(format).c_str(), nullptr));
  if (!loader)
    return {};
  Header header;
  connect_for_life(loader, "size-prepared", [&](int width, int height) {
    if (!header.format)
      header = {format, {width, height}};
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  });
  bool failed = false;
  size_t fed = 0;
  for (size_t step = kFirstHeaderStep; !header.format && !failed && fed < kLargestImageHeader; step *= 2) {
    std::string_view data = bytes.first(std::min<size_t>(fed + step, kLargestImageHeader));
    if (data.size() == fed)
      break;
    failed = !gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar *>(data.data()) + fed,
                                      data.size() - fed, nullptr);
    fed = data.size();
  }
  // A decoder of a small file may wait for its end before it tells the size.
  gdk_pixbuf_loader_close(loader, nullptr);
  if (header.format && format_name(format) == "ani")
    header.holds_many_images = true;
  if (header.format && format_name(format) == "webp")
    header.holds_many_images = webp_is_animated(bytes);
  return header;
}

static GdkPixbufFormat *sniff_format(ImageBytes &bytes, const char *filename, int depth) {
  std::string_view start = bytes.first(kSniffedLength);
  if (start.empty())
    return nullptr;
  gboolean uncertain = false;
  auto type = take_string(g_content_type_guess(nullptr, reinterpret_cast<const guchar *>(start.data()),
                                               start.size(), &uncertain));
  // Some formats begin with nothing to tell them by; an image inside another has no name of its own.
  if (uncertain && depth == 0)
    type = take_string(g_content_type_guess(filename, reinterpret_cast<const guchar *>(start.data()),
                                            start.size(), nullptr));
  auto mime_type = take_optional(g_content_type_get_mime_type(type.c_str()));
  GdkPixbufFormat *format = mime_type ? format_for_mime_type(*mime_type) : nullptr;
  // Others begin like something else, as an X bitmap is C source and a compressed drawing is compressed
  // data; the reader of the format that the name tells checks the bytes anyway.
  if (!format && !uncertain && depth == 0) {
    type = take_string(g_content_type_guess(filename, nullptr, 0, nullptr));
    mime_type = take_optional(g_content_type_get_mime_type(type.c_str()));
    format = mime_type ? format_for_mime_type(*mime_type) : nullptr;
  }
  return format;
}

static Header read_header(ImageBytes &bytes, const char *filename, int depth) {
  GdkPixbufFormat *format = sniff_format(bytes, filename, depth);
  std::string name = format_name(format);
  if (name == "png")
    return read_png_header(bytes);
  if (name == "jpeg")
    return read_jpeg_header(bytes);
  if (name == "tiff")
    return read_tiff_header(bytes);
  if (name == "icns")
    return read_icns_header(bytes, filename, depth);
  if (name == "qtif")
    return read_qtif_header(bytes, filename, depth);
  if (name == "xpm")
    return read_text_header(bytes, "xpm", xpm_size);
  if (name == "xbm")
    return read_text_header(bytes, "xbm", xbm_size);
  if (std::ranges::find(kFormatsSizedByDecoder, name) == std::end(kFormatsSizedByDecoder))
    return {};
  return read_header_by_decoder(bytes, format);
}

GdkPixbufFormat *zov_gdk_pixbuf_get_file_info(const char *filename, int *width, int *height) {
  g_return_val_if_fail(filename != NULL, nullptr);
  struct stat status;
  Fd file = open_regular_file(filename, status, nullptr);
  if (!file)
    return nullptr;
  ImageBytes bytes(file.get(), status.st_size);
  Header header = read_header(bytes, filename, 0);
  if (header.format) {
    if (width)
      *width = header.size.width;
    if (height)
      *height = header.size.height;
  }
  return header.format;
}

// An icon file is read whole, and nothing longer than this is read at all: a tenfold margin over the
// largest real icons, Apple icons that hold every size up to 1024 pixels and drawings of a few MiB, while
// reading and decoding this much takes a few hundredths of a second. A file's length is not told by its
// header: a small picture may be followed by gigabytes that many decoders would work through.
constexpr guint64 kLargestIconFile = 16 << 20;

// A drawing is refused as an icon when drawing it would draw more elements than this, counting each element
// that is drawn again by reference, such as by <use>, as often as it is drawn: a few nested references
// multiply them without end, while detailed icons draw a few hundred. Each takes about ten microseconds.
constexpr guint64 kMostDrawnElements = 10000;

// Icon files that were refused, as they then were, so that one drawn again and again is neither read again
// nor reported again until it changes.
constexpr size_t kMostRememberedRefusals = 256;

namespace {

// What tells a changed file from the one that was refused.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t length = 0;
  struct timespec modified {};
  struct timespec changed {};

  explicit FileStamp(const struct stat *status = nullptr) {
    if (!status)
      return;
    exists = true;
    device = status->st_dev;
    inode = status->st_ino;
    length = status->st_size;
    modified = status->st_mtim;
    changed = status->st_ctim;
  }

  bool operator==(const FileStamp &other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           length == other.length && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

// The most recently refused last; the oldest is forgotten first.
class Refusals {
 public:
  bool contains(const std::string &filename, const FileStamp &stamp) {
    std::lock_guard lock(mutex_);
    auto found = std::ranges::find(refused_, filename, &Refusal::filename);
    return found != refused_.end() && found->stamp == stamp;
  }

  void remember(const std::string &filename, const FileStamp &stamp) {
    std::lock_guard lock(mutex_);
    std::erase_if(refused_, [&](const Refusal &refusal) { return refusal.filename == filename; });
    if (refused_.size() >= kMostRememberedRefusals)
      refused_.erase(refused_.begin());
    refused_.push_back({filename, stamp});
  }

  void forget(const std::string &filename) {
    std::lock_guard lock(mutex_);
    std::erase_if(refused_, [&](const Refusal &refusal) { return refusal.filename == filename; });
  }

 private:
  struct Refusal {
    std::string filename;
    FileStamp stamp;
  };
  std::mutex mutex_;
  std::vector<Refusal> refused_;
};

Refusals &refusals() {
  static Refusals *refusals = new Refusals;
  return *refusals;
}

// An element of a drawing, with what it draws by reference.
struct Element {
  std::vector<size_t> children;
  Strings references;
  guint64 drawn = 0;  // itself, its children and what they refer to, counted once known
  bool counting = false;
};

}  // namespace

static FileStamp stamp_of(const char *filename) {
  struct stat status;
  return FileStamp(stat(filename, &status) == 0 ? &status : nullptr);
}

// The target of a reference in an attribute: "#name" in a link, or each "url(#name)".
static void add_references(std::string_view name, std::string_view value, Strings &references) {
  if ((name == "href" || name.ends_with(":href")) && value.starts_with('#'))
    references.emplace_back(value.substr(1));
  for (size_t position = value.find("url(#"); position != std::string_view::npos;
       position = value.find("url(#", position + 1)) {
    size_t end = value.find(')', position);
    if (end == std::string_view::npos)
      break;
    references.emplace_back(value.substr(position + 5, end - position - 5));
  }
}

// Where a declaration of the document's type ends, past the declarations in its brackets; none when it does
// not end, or when an entity that it declares holds elements or comes from another file, since what those
// would draw cannot be counted here.
static std::optional<size_t> end_of_declaration(std::string_view text, size_t position) {
  size_t end = text.find_first_of("[>", position);
  if (end == std::string_view::npos)
    return std::nullopt;
  if (text[end] == '>')
    return end + 1;
  for (size_t at = end + 1; at < text.size(); ++at) {
    if (text[at] == '"' || text[at] == '\'') {
      size_t closing = text.find(text[at], at + 1);
      if (closing == std::string_view::npos ||
          text.substr(at, closing - at).find('<') != std::string_view::npos)
        return std::nullopt;
      at = closing;
    } else if (text.substr(at).starts_with("SYSTEM") || text.substr(at).starts_with("PUBLIC")) {
      return std::nullopt;
    } else if (text[at] == ']') {
      size_t closing = text.find_first_not_of(" \t\r\n", at + 1);
      return closing != std::string_view::npos && text[closing] == '>' ? std::optional(closing + 1)
                                                                       : std::nullopt;
    }
  }
  return std::nullopt;
}

// How many elements drawing the text draws, at most `most` + 1. Read by the lexical shape of XML alone; what
// cannot be read so counts as too many, and a document that no reader takes is refused by the decoder anyway.
static guint64 count_drawn_elements(std::string_view text, guint64 most) {
  constexpr std::string_view kBlanks = " \t\r\n";
  std::vector<Element> elements(1);  // the document itself
  std::map<std::string, size_t, std::less<>> named;
  std::vector<size_t> open{0};
  size_t position = 0;
  auto skip_past = [&](std::string_view end) {
    size_t found = text.find(end, position);
    position = found == std::string_view::npos ? std::string_view::npos : found + end.size();
    return found != std::string_view::npos;
  };
  while ((position = text.find('<', position)) != std::string_view::npos) {
    std::string_view rest = text.substr(position);
    if (rest.starts_with("<!--")) {
      if (!skip_past("-->"))
        return most + 1;
    } else if (rest.starts_with("<![CDATA[")) {
      if (!skip_past("]]>"))
        return most + 1;
    } else if (rest.starts_with("<?")) {
      if (!skip_past("?>"))
        return most + 1;
    } else if (rest.starts_with("<!")) {
      auto end = end_of_declaration(text, position);
      if (!end)
        return most + 1;
      position = *end;
    } else if (rest.starts_with("</")) {
      if (open.size() > 1)
        open.pop_back();
      if (!skip_past(">"))
        return most + 1;
    } else {
      if (elements.size() > most)
        return most + 1;
      size_t index = elements.size();
      elements.emplace_back();
      elements[open.back()].children.push_back(index);
      // The name, then attributes up to the end of the tag, with values in either quote.
      size_t at = position + 1;
      bool closed = false;
      while (at < text.size() && text[at] != '>') {
        char here = text[at];
        closed = here == '/';
        if (closed || kBlanks.find(here) != std::string_view::npos) {
          ++at;
          continue;
        }
        if (here == '"' || here == '\'') {
          size_t closing = text.find(here, at + 1);
          if (closing == std::string_view::npos)
            return most + 1;
          at = closing + 1;
          continue;
        }
        size_t name_end = text.find_first_of("= \t\r\n/>\"'", at);
        if (name_end == std::string_view::npos)
          return most + 1;
        if (name_end == at) {
          ++at;
          continue;
        }
        std::string_view name = text.substr(at, name_end - at);
        size_t next = text.find_first_not_of(kBlanks, name_end);
        if (next == std::string_view::npos)
          return most + 1;
        if (text[next] != '=') {
          at = next;
          continue;
        }
        size_t quote = text.find_first_not_of(kBlanks, next + 1);
        if (quote == std::string_view::npos)
          return most + 1;
        if (text[quote] != '"' && text[quote] != '\'') {
          at = quote;
          continue;
        }
        size_t value_end = text.find(text[quote], quote + 1);
        if (value_end == std::string_view::npos)
          return most + 1;
        std::string_view value = text.substr(quote + 1, value_end - quote - 1);
        if (name == "id")
          named.emplace(value, index);
        else
          add_references(name, value, elements[index].references);
        at = value_end + 1;
      }
      if (at >= text.size())
        return most + 1;
      position = at + 1;
      if (!closed)
        open.push_back(index);
    }
  }

  // Depth first on a stack of its own, since the nesting is the file's to choose; a reference to an element
  // being counted, which would draw without end, counts nothing, as the decoder draws it not at all.
  std::vector<std::pair<size_t, bool>> stack{{0, false}};
  while (!stack.empty()) {
    auto [index, children_counted] = stack.back();
    Element &element = elements[index];
    std::vector<size_t> parts = element.children;
    for (const std::string &reference : element.references) {
      if (auto found = named.find(reference); found != named.end())
        parts.push_back(found->second);
    }
    if (!children_counted) {
      element.counting = true;
      stack.back().second = true;
      for (size_t part : parts) {
        if (!elements[part].counting && elements[part].drawn == 0)
          stack.push_back({part, false});
      }
      continue;
    }
    // Counting the document itself, which draws nothing.
    guint64 drawn = 1;
    for (size_t part : parts) {
      if (!elements[part].counting)
        drawn = std::min(drawn + elements[part].drawn, most + 2);
    }
    element.drawn = drawn;
    element.counting = false;
    stack.pop_back();
  }
  return elements[0].drawn - 1;
}

// What the frames of an animation may add up to, decoded one by one: about a tenth of a second's work.
constexpr guint64 kMostDecodedPixels = guint64(4) * kLargestIconImageSide * kLargestIconImageSide;

// The pixels of all the frames of a GIF image, each of which its decoder decodes, walked block by block.
static guint64 gif_pixels(const ImageBytes &bytes) {
  constexpr size_t kScreenEnd = 13;  // signature, screen size, flags, background and ratio
  constexpr guchar kColorTable = 0x80;
  auto screen = bytes.at(0, kScreenEnd);
  if (!screen)
    return 0;
  auto table_length = [](guchar flags) { return flags & kColorTable ? 3u << ((flags & 7) + 1) : 0; };
  guint64 position = kScreenEnd + table_length((*screen)[10]);
  auto skip_blocks = [&] {
    while (auto length = bytes.at(position, 1)) {
      position += 1 + guchar((*length)[0]);
      if ((*length)[0] == 0)
        return true;
    }
    return false;
  };
  guint64 pixels = 0;
  while (auto introducer = bytes.at(position, 1)) {
    if ((*introducer)[0] == '!') {  // an extension, by its label
      position += 2;
    } else if (auto image = (*introducer)[0] == ',' ? bytes.at(position, 10) : std::nullopt) {
      auto side = [&](int at) { return guint64(guchar((*image)[at]) | guchar((*image)[at + 1]) << 8); };
      pixels += side(5) * side(7);
      position += 10 + table_length((*image)[9]) + 1;  // and the first code's length
    } else {
      break;
    }
    if (!skip_blocks() || pixels > kMostDecodedPixels)
      break;
  }
  return pixels;
}

// A compressed drawing, inflated as far as kLargestIconFile; none beyond, or for one that is damaged.
static std::optional<std::string> inflated(std::string_view data) {
  auto decompressor = adopt(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP));
  std::string text;
  std::vector<char> buffer(kReadSize);
  for (size_t consumed = 0;;) {
    gsize read = 0, written = 0;
    GConverterResult result =
        g_converter_convert(G_CONVERTER(decompressor.get()), data.data() + consumed, data.size() - consumed,
                            buffer.data(), buffer.size(), G_CONVERTER_INPUT_AT_END, &read, &written, nullptr);
    if (result == G_CONVERTER_ERROR)
      return std::nullopt;
    consumed += read;
    text.append(buffer.data(), written);
    if (text.size() > kLargestIconFile)
      return std::nullopt;
    if (result == G_CONVERTER_FINISHED)
      return text;
  }
}

static void set_icon_error(GError **error, const char *format, const char *filename) {
  g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, format,
              zov_filename_display(filename).c_str());
}

// The format of an icon file's bytes, if a decoder may be given them.
static GdkPixbufFormat *usable_icon_format(ImageBytes &bytes, const char *filename, GError **error) {
  Header header = read_header(bytes, filename, 0);
  if (!header.format) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_UNKNOWN_TYPE,
                _("Failed to load image \"%s\": Unknown image format"),
                zov_filename_display(filename).c_str());
    return nullptr;
  }
  if (header.decoding_is_unbounded || header.holds_many_images ||
      (format_name(header.format) == "gif" && gif_pixels(bytes) > kMostDecodedPixels)) {
    set_icon_error(error, _("Failed to load image \"%s\": It takes too much to be decoded"), filename);
    return nullptr;
  }
  if (is_too_large(header.format, header.size, kLargestIconImageSide)) {
    set_too_large_error(error, filename, header.size);
    return nullptr;
  }
  if (gdk_pixbuf_format_is_scalable(header.format)) {
    std::string_view data = bytes.first(bytes.length());
    std::optional<std::string> text = data.starts_with("\x1f\x8b") ? inflated(data) : std::string(data);
    if (!text || count_drawn_elements(*text, kMostDrawnElements) > kMostDrawnElements) {
      set_icon_error(error, _("Failed to load image \"%s\": It takes too much to be drawn"), filename);
      return nullptr;
    }
  }
  return header.format;
}

// The bytes of an icon file, read once and whole, so that the decoder is given the very bytes that were
// checked, whatever takes the file's place or rewrites it meanwhile. None for a file that was refused before
// and has not changed since, and then no error; a file that is refused now is remembered, with `stamp`.
static std::optional<std::string> read_icon_file(const char *filename, FileStamp &stamp, GError **error) {
  stamp = stamp_of(filename);
  if (refusals().contains(filename, stamp))
    return std::nullopt;
  auto refuse = [&](const FileStamp &now) {
    stamp = now;
    refusals().remember(filename, stamp);
    return std::nullopt;
  };
  struct stat status;
  Fd file = open_regular_file(filename, status, error);
  if (!file)
    return refuse(stamp);
  FileStamp opened(&status);
  std::string data(std::min<guint64>(status.st_size, kLargestIconFile) + 1, '\0');
  size_t length = 0;
  while (length < data.size()) {
    ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), data.data() + length, data.size() - length));
    if (count < 0) {
      set_file_error(error, _("Failed to read file \"%s\": %s"), filename, errno);
      return refuse(opened);
    }
    if (count == 0)
      break;
    length += count;
  }
  if (length > kLargestIconFile) {
    set_icon_error(error, _("Failed to load image \"%s\": It is too long to be an icon"), filename);
    return refuse(opened);
  }
  stamp = opened;
  data.resize(length);
  return data;
}

bool zov_gdk_pixbuf_icon_file_is_usable(const char *filename, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  g_return_val_if_fail(filename != NULL, false);
  _zov_i18n_init();
  FileStamp stamp;
  std::optional<std::string> data = read_icon_file(filename, stamp, error);
  if (!data)
    return false;
  ImageBytes bytes{std::string_view(*data)};
  if (!usable_icon_format(bytes, filename, error)) {
    refusals().remember(filename, stamp);
    return false;
  }
  return true;
}

Ref<GdkPixbuf> zov_gdk_pixbuf_new_for_icon_file(const char *filename, int width, int height, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(width > 0, nullptr);
  g_return_val_if_fail(height > 0, nullptr);
  _zov_i18n_init();
  FileStamp stamp;
  std::optional<std::string> data = read_icon_file(filename, stamp, error);
  if (!data)
    return nullptr;
  ImageBytes bytes{std::string_view(*data)};
  GdkPixbufFormat *format = usable_icon_format(bytes, filename, error);
  auto image = format ? decode_no_larger_than(std::string_view(*data), filename, {width, height}, true,
                                              kLargestIconImageSide, format, error)
                      : nullptr;
  if (!image) {
    refusals().remember(filename, stamp);
    return nullptr;
  }
  refusals().forget(filename);
  return image;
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
