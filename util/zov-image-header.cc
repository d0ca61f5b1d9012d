#include "util/zov-image-header.h"

#include <algorithm>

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

std::string_view ZovImageBytes::first(size_t length) {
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

std::optional<std::string> ZovImageBytes::at(guint64 offset, size_t length) {
  if (offset > length_ || length > length_ - offset)
    return std::nullopt;
  if (whole_)
    return std::string(data_.substr(base_ + offset, length));
  // Near the start, where headers follow each other closely, read in large parts rather than each alone.
  if (offset + length <= kLargestImageHeader)
    first(offset + length);
  if (offset + length <= head_.size())
    return head_.substr(offset, length);
  std::string bytes(length, '\0');
  ssize_t count = TEMP_FAILURE_RETRY(pread(file_, bytes.data(), length, off_t(base_ + offset)));
  return count == ssize_t(length) ? std::optional(bytes) : std::nullopt;
}

ZovImageBytes ZovImageBytes::part(guint64 offset, guint64 length) const {
  ZovImageBytes part = whole_ ? ZovImageBytes(data_) : ZovImageBytes(file_, 0);
  part.base_ = base_ + std::min(offset, length_);
  part.length_ = std::min(length, length_ - std::min(offset, length_));
  return part;
}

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

std::string zov_image_format_name(GdkPixbufFormat *format) {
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

static ZovImageHeader read_header(ZovImageBytes &bytes, const char *filename, int depth);

// Read here rather than by the decoder, which keeps every chunk it is given in a buffer that it grows at
// each write: fed a few bytes at a time, a long text before the pixels takes minutes.
static ZovImageHeader read_png_header(ZovImageBytes &bytes) {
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
  ZovImageHeader header{format_named("png"), {int(width), int(height)}};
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
static ZovImageHeader read_tiff_header(ZovImageBytes &bytes) {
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
static ZovImageHeader read_jpeg_header(ZovImageBytes &bytes) {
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
      return is_valid_size(width, height) ? ZovImageHeader{format_named("jpeg"), {width, height}}
                                          : ZovImageHeader{};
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
static std::optional<ZovImageSize> xpm_size(std::string_view text) {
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
  return ZovImageSize{width, height};
}

// The two definitions before the bits: "#define NAME_width 16" and "#define NAME_height 16", each at the
// start of a line, as the decoder takes them. Line by line, so that each byte is looked at once.
static std::optional<ZovImageSize> xbm_size(std::string_view text) {
  constexpr size_t kLongestDefinition = 255;  // no longer than the decoder's own lines
  std::optional<guint64> width, height;
  for (size_t position = 0, line_end; position < text.size(); position = line_end + 1) {
    line_end = text.find('\n', position);
    if (line_end == std::string_view::npos)
      return std::nullopt;
    if (!text.substr(position).starts_with("#define"))
      continue;
    std::string line(text.substr(position, std::min(line_end - position, kLongestDefinition)));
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
      return is_valid_size(*width, *height) ? std::optional(ZovImageSize{int(*width), int(*height)})
                                            : std::nullopt;
  }
  return std::nullopt;
}

// Text formats whose size stands near the top, read in ever larger parts up to kLargestImageHeader.
static ZovImageHeader read_text_header(ZovImageBytes &bytes, const char *name, auto read_size) {
  for (size_t length = kSniffedLength;; length *= 2) {
    std::string_view text = bytes.first(length);
    if (auto size = read_size(text))
      return {format_named(name), *size};
    if (text.size() < length || length >= kLargestImageHeader)
      return {};
  }
}

// The header of the image that `outer` holds at `offset`, the one that its decoder decodes.
static ZovImageHeader inner_image_header(ZovImageBytes &inner, const char *filename, int depth,
                                         std::string_view outer, guint64 offset) {
  ZovImageHeader header = read_header(inner, filename, depth + 1);
  if (header.format) {
    header.format = format_named(outer);
    header.decoded_offset += offset;
    header.decoded_length = std::min(header.decoded_length, inner.length());
  }
  return header;
}

// An Apple icon lists its elements by kind and length. Its decoder draws the largest of the kinds that it
// knows, each of one size, except for the two largest kinds, whose elements hold images of other formats,
// of any size.
static ZovImageHeader read_icns_header(ZovImageBytes &bytes, const char *filename, int depth) {
  constexpr size_t kElementHead = 8;   // kind and length, which counts the head
  constexpr int kMostElements = 1024;  // of some twenty kinds
  constexpr std::pair<std::string_view, int> kKinds[] = {{"ic09", 0},  {"ic08", 0},  {"it32", 128},
                                                         {"ih32", 48}, {"il32", 32}, {"is32", 16}};
  auto start = bytes.at(0, kElementHead);
  if (!start || !start->starts_with("icns") || depth >= kDeepestInnerImage + 1)
    return {};
  guint64 length = std::min<guint64>(big_endian_u32(start->substr(4)), bytes.length());
  std::optional<std::pair<guint64, guint64>> found[std::size(kKinds)];  // the part of each kind
  int elements = 0;
  for (guint64 offset = kElementHead; offset + kElementHead <= length && elements < kMostElements;
       ++elements) {
    auto element = bytes.at(offset, kElementHead);
    guint32 element_length = element ? big_endian_u32(element->substr(4)) : 0;
    if (element_length < kElementHead)
      break;
    // The decoder takes the last element of a kind.
    for (size_t i = 0; i < std::size(kKinds); ++i) {
      if (element->starts_with(kKinds[i].first))
        found[i] = {offset + kElementHead, element_length - kElementHead};
    }
    offset += element_length;
  }
  if (elements == kMostElements)
    return {};
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    if (!found[i])
      continue;
    if (int side = kKinds[i].second)
      return {format_named("icns"), {side, side}};
    // The decoder would take any image there, so one that is not known here leaves the size untold.
    ZovImageBytes inner = bytes.part(found[i]->first, found[i]->second);
    return inner_image_header(inner, filename, depth, "icns", found[i]->first);
  }
  return {};
}

// A QuickTime image holds its pixels, in another format, in an atom of its own.
static ZovImageHeader read_qtif_header(ZovImageBytes &bytes, const char *filename, int depth) {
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
      ZovImageBytes inner = bytes.part(offset + kAtomHead, length - kAtomHead);
      return inner_image_header(inner, filename, depth, "qtif", offset + kAtomHead);
    }
    offset += length;
  }
  return {};
}

// An animated WebP image holds any number of frames, each decoded whole.
static bool webp_is_animated(ZovImageBytes &bytes) {
  constexpr guchar kAnimationFlag = 0x02;
  auto start = bytes.at(0, 21);  // RIFF, length, WEBP, then the first chunk's kind, length and flags
  return start && start->substr(12, 4) == "VP8X" && (guchar((*start)[20]) & kAnimationFlag);
}

// Hands the decoder ever larger parts, so that a decoder that works through all it is given even once it
// knows the size stops soon, and one that keeps what it is given copies it only a few times.
static ZovImageHeader read_header_by_decoder(ZovImageBytes &bytes, GdkPixbufFormat *format) {
  auto loader = adopt(gdk_pixbuf_loader_new_with_type(zov_image_format_name(format).c_str(), nullptr));
  if (!loader)
    return {};
  ZovImageHeader header;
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
  if (header.format && zov_image_format_name(format) == "ani")
    header.holds_many_images = true;
  if (header.format && zov_image_format_name(format) == "webp")
    header.holds_many_images = webp_is_animated(bytes);
  return header;
}

static GdkPixbufFormat *sniff_format(ZovImageBytes &bytes, const char *filename, int depth) {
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

static ZovImageHeader read_format_header(ZovImageBytes &bytes, const char *filename, int depth) {
  GdkPixbufFormat *format = sniff_format(bytes, filename, depth);
  std::string name = zov_image_format_name(format);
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

static ZovImageHeader read_header(ZovImageBytes &bytes, const char *filename, int depth) {
  ZovImageHeader header = read_format_header(bytes, filename, depth);
  if (header.format && !header.decoded_format)
    header.decoded_format = header.format;
  return header;
}

ZovImageHeader zov_image_header_read(ZovImageBytes &bytes, const char *filename) {
  return read_header(bytes, filename, 0);
}

GdkPixbufFormat *zov_image_format_guess(ZovImageBytes &bytes, const char *filename) {
  return sniff_format(bytes, filename, 0);
}
