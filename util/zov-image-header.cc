#include "util/zov-image-header.h"

#include <algorithm>
#include <cmath>
#include <map>

constexpr size_t kFirstHeaderStep = 256;
constexpr size_t kSniffedLength = 4096;

// How deep images inside images are followed, as an Apple icon holds its largest one in another format.
constexpr int kDeepestInnerImage = 1;

// A JPEG image's frame may lie behind any number of segments of metadata, each of at most 64 KiB; a camera
// writes a few dozen. Beyond this many the walk gives up, having read a few bytes of each.
constexpr int kMostJpegSegments = 4096;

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

// The decimal digits at `at`, which it passes; none when there is no digit. A number larger than any side
// comes out as one more than the largest, however many digits it has.
static std::optional<guint64> read_decimal(std::string_view text, size_t &at) {
  constexpr guint64 kBeyondAnySide = guint64(G_MAXINT32) + 1;
  size_t start = at;
  guint64 value = 0;
  for (; at < text.size() && g_ascii_isdigit(text[at]); ++at)
    value = std::min(value * 10 + (text[at] - '0'), kBeyondAnySide);
  return at == start ? std::nullopt : std::optional(value);
}

static guint32 little_endian(std::string_view bytes, size_t at, int size) {
  guint32 value = 0;
  for (int i = 0; i < size; ++i)
    value |= guint32(guchar(bytes[at + i])) << 8 * i;
  return value;
}

static std::optional<ZovImageSize> valid_size(guint64 width, guint64 height) {
  return is_valid_size(width, height) ? std::optional(ZovImageSize{int(width), int(height)}) : std::nullopt;
}

// The logical screen, which every frame is drawn on.
static std::optional<ZovImageSize> gif_size(std::string_view head) {
  constexpr size_t kScreenSizeEnd = 10;
  if (head.size() < kScreenSizeEnd || (!head.starts_with("GIF87a") && !head.starts_with("GIF89a")))
    return std::nullopt;
  return valid_size(little_endian(head, 6, 2), little_endian(head, 8, 2));
}

// The file header, then an information header of one of a few lengths; a negative height stands for rows
// from the top down. Only a whole information header counts.
static std::optional<ZovImageSize> bmp_size(std::string_view head) {
  constexpr size_t kFileHeader = 14;
  constexpr guint32 kCoreHeader = 12, kLargestHeader = 124;
  if (head.size() < kFileHeader + 4 || !head.starts_with("BM"))
    return std::nullopt;
  guint32 length = little_endian(head, kFileHeader, 4);
  if (length < kCoreHeader || length > kLargestHeader || head.size() < kFileHeader + length)
    return std::nullopt;
  if (length == kCoreHeader)
    return valid_size(little_endian(head, 18, 2), little_endian(head, 20, 2));
  if (length < 16 + 4 + 4)  // up to the width and height of the longer headers
    return std::nullopt;
  auto width = gint32(little_endian(head, 18, 4)), height = gint32(little_endian(head, 22, 4));
  return valid_size(std::max(width, 0), height == G_MININT32 ? 0 : std::abs(height));
}

// A fixed header without a signature, which the file's name tells; its kind of image must be one of those
// that its decoder knows.
static std::optional<ZovImageSize> tga_size(std::string_view head) {
  constexpr size_t kHeader = 18;
  constexpr guchar kKinds[] = {1, 2, 3, 9, 10, 11};
  if (head.size() < kHeader || guchar(head[1]) > 1 ||
      std::ranges::find(kKinds, guchar(head[2])) == std::end(kKinds))
    return std::nullopt;
  return valid_size(little_endian(head, 12, 2), little_endian(head, 14, 2));
}

// "P1" to "P6", then the width and the height in decimal, between blanks and comments to the end of their
// lines. A number counts once a blank ends it.
static std::optional<ZovImageSize> pnm_size(std::string_view head) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  if (head.size() < 3 || head[0] != 'P' || head[1] < '1' || head[1] > '6')
    return std::nullopt;
  guint64 sides[2] = {};
  size_t at = 2;
  for (guint64 &side : sides) {
    while (at < head.size() && (kBlanks.find(head[at]) != std::string_view::npos || head[at] == '#')) {
      if (head[at] == '#')
        at = head.find_first_of("\r\n", at);
      else
        ++at;
      if (at == std::string_view::npos)
        return std::nullopt;
    }
    auto number = read_decimal(head, at);
    if (!number)
      return std::nullopt;
    side = *number;
    if (at >= head.size() || (kBlanks.find(head[at]) == std::string_view::npos && head[at] != '#'))
      return std::nullopt;
  }
  return valid_size(sides[0], sides[1]);
}

// A directory of the images that an icon or a cursor holds, each with its size in a byte, where 0 stands
// for 256; the decoder draws the largest. Only a whole directory counts.
static std::optional<ZovImageSize> ico_size(std::string_view head) {
  constexpr size_t kHeader = 6, kEntry = 16;
  constexpr int kFullSide = 256;
  if (head.size() < kHeader || little_endian(head, 0, 2) != 0)
    return std::nullopt;
  guint32 kind = little_endian(head, 2, 2), count = little_endian(head, 4, 2);
  if ((kind != 1 && kind != 2) || count == 0 || head.size() < kHeader + count * kEntry)
    return std::nullopt;
  std::optional<ZovImageSize> largest;
  for (guint32 i = 0; i < count; ++i) {
    auto side = [&](size_t at) { return guchar(head[kHeader + i * kEntry + at]) ?: kFullSide; };
    ZovImageSize size{side(0), side(1)};
    if (!largest || guint64(size.width) * size.height > guint64(largest->width) * largest->height)
      largest = size;
  }
  return largest;
}

// The chunks of a RIFF file, each a kind, a length and the data, padded to an even length: as much of the
// data of the first chunk of `kind` from `offset` on as `head` holds. Lists are entered.
static std::optional<std::string_view> riff_chunk(std::string_view head, size_t offset,
                                                  std::string_view kind) {
  constexpr size_t kChunkHead = 8;
  constexpr int kMostChunks = 1024;
  for (int chunks = 0; chunks < kMostChunks && offset + kChunkHead <= head.size(); ++chunks) {
    std::string_view found = head.substr(offset, 4);
    guint64 length = little_endian(head, offset + 4, 4);
    if (found == kind)
      return head.substr(offset + kChunkHead, length);
    if (found == "LIST") {
      offset += kChunkHead + 4;  // and the list's own kind
      continue;
    }
    offset += kChunkHead + length + (length & 1);
  }
  return std::nullopt;
}

// An animated cursor: a RIFF file whose frames are icons, of which the decoder draws the first.
static std::optional<ZovImageSize> ani_size(std::string_view head) {
  constexpr size_t kRiffHead = 12;
  if (head.size() < kRiffHead || !head.starts_with("RIFF") || head.substr(8, 4) != "ACON")
    return std::nullopt;
  auto frame = riff_chunk(head, kRiffHead, "icon");
  return frame ? ico_size(*frame) : std::nullopt;
}

// A RIFF file of one chunk of pixels, lossy or lossless, or an extended one that tells its canvas, on which
// every frame of an animation is drawn.
static std::optional<ZovImageSize> webp_size(std::string_view head) {
  constexpr size_t kChunk = 12, kData = 20;
  if (head.size() < kData || !head.starts_with("RIFF") || head.substr(8, 4) != "WEBP")
    return std::nullopt;
  std::string_view kind = head.substr(kChunk, 4);
  if (kind == "VP8X" && head.size() >= kData + 10)
    return valid_size(1 + guint64(little_endian(head, kData + 4, 3)),
                      1 + guint64(little_endian(head, kData + 7, 3)));
  if (kind == "VP8 " && head.size() >= kData + 10 && head.substr(kData + 3, 3) == "\x9d\x01\x2a" &&
      !(guchar(head[kData]) & 1))  // a key frame
    return valid_size(little_endian(head, kData + 6, 2) & 0x3fff, little_endian(head, kData + 8, 2) & 0x3fff);
  if (kind == "VP8L" && head.size() >= kData + 5 && guchar(head[kData]) == 0x2f) {
    guint32 bits = little_endian(head, kData + 1, 4);
    return valid_size(1 + (bits & 0x3fff), 1 + (bits >> 14 & 0x3fff));
  }
  return std::nullopt;
}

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

// The width and length in the first directory, wherever that lies, of a classic file or of a BigTIFF one,
// whose offsets and counts take eight bytes. Its decoder tells the size only once it has been given the
// whole file, though before it decodes the pixels.
static ZovImageHeader read_tiff_header(ZovImageBytes &bytes) {
  constexpr guint16 kClassic = 42, kBig = 43;
  constexpr guint16 kWidthTag = 256, kLengthTag = 257;
  constexpr guint16 kShortType = 3, kLongType = 4, kLong8Type = 16;
  constexpr guint64 kMostEntries = G_MAXUINT16;  // as many as a classic directory may hold
  auto start = bytes.at(0, 16);  // byte order, number, and for BigTIFF the offsets' size, a zero, the offset
  if (!start)
    start = bytes.at(0, 8);
  if (!start || (!start->starts_with("II") && !start->starts_with("MM")))
    return {};
  bool big_endian = start->starts_with("MM");
  auto number = [big_endian](std::string_view data, int size) {
    guint64 value = 0;
    for (int i = 0; i < size; ++i)
      value |= guint64(guchar(data[i])) << 8 * (big_endian ? size - 1 - i : i);
    return value;
  };
  guint64 kind = number(start->substr(2), 2);
  bool big = kind == kBig;
  if (kind != kClassic &&
      !(big && start->size() == 16 && number(start->substr(4), 2) == 8 && number(start->substr(6), 2) == 0))
    return {};
  // The sizes of a count, an entry and a value within an entry.
  const int count_size = big ? 8 : 2, entry_size = big ? 20 : 12, value_size = big ? 8 : 4;
  guint64 directory = big ? number(start->substr(8), 8) : number(start->substr(4), 4);
  std::optional<std::string> count = bytes.at(directory, count_size);
  guint64 entry_count = count ? number(*count, count_size) : 0;
  auto entries = count && entry_count <= kMostEntries
                     ? bytes.at(directory + count_size, entry_count * entry_size)
                     : std::nullopt;
  if (!entries)
    return {};
  std::optional<guint64> width, length;
  for (size_t offset = 0; offset < entries->size(); offset += entry_size) {
    std::string_view entry = std::string_view(*entries).substr(offset, entry_size);
    guint64 type = number(entry.substr(2), 2);
    int size = type == kShortType ? 2 : type == kLongType ? 4 : type == kLong8Type && big ? 8 : 0;
    if (!size)
      continue;
    guint64 value = number(entry.substr(entry_size - value_size), size);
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

// A number as XML drawings write it, in decimal digits with an optional point and exponent, after blanks;
// none for anything else, such as a hexadecimal or an infinite one.
static std::optional<double> svg_number(const char *text, const char **end) {
  const char *at = text;
  while (g_ascii_isspace(*at))
    ++at;
  const char *start = at;
  auto digits = [&at] {
    const char *first = at;
    while (g_ascii_isdigit(*at))
      ++at;
    return at > first;
  };
  if (*at == '+' || *at == '-')
    ++at;
  bool whole = digits();
  bool fraction = *at == '.' && (++at, digits());
  if (!whole && !fraction)
    return std::nullopt;
  if ((*at == 'e' || *at == 'E') &&
      (g_ascii_isdigit(at[1]) || ((at[1] == '+' || at[1] == '-') && g_ascii_isdigit(at[2])))) {
    at += at[1] == '+' || at[1] == '-' ? 2 : 1;
    digits();
  }
  double value = g_ascii_strtod(std::string(start, at).c_str(), nullptr);
  if (!std::isfinite(value))
    return std::nullopt;
  *end = at;
  return value;
}

// A length of a drawing's root element, in pixels at 90 to the inch, as its decoder takes it; none for one
// that is relative to what the drawing is put in, as a percentage is.
static std::optional<double> svg_length(std::string_view text) {
  constexpr double kPixelsPerInch = 90;
  constexpr double kFontSize = 12;  // in pixels, of the root element
  constexpr std::pair<std::string_view, double> kUnits[] = {{"px", 1},
                                                            {"in", kPixelsPerInch},
                                                            {"cm", kPixelsPerInch / 2.54},
                                                            {"mm", kPixelsPerInch / 25.4},
                                                            {"pt", kPixelsPerInch / 72},
                                                            {"pc", kPixelsPerInch / 6},
                                                            {"em", kFontSize},
                                                            {"ex", kFontSize / 2},
                                                            {"", 1}};
  std::string number(text);
  const char *end = nullptr;
  std::optional<double> value = svg_number(number.c_str(), &end);
  if (!value)
    return std::nullopt;
  std::string_view unit(end);
  while (!unit.empty() && g_ascii_isspace(unit.back()))
    unit.remove_suffix(1);
  for (auto [name, factor] : kUnits) {
    if (unit == name)
      return *value * factor;
  }
  return std::nullopt;
}

// The four numbers of a view box; its width and height must be positive.
static std::optional<std::pair<double, double>> svg_view_box(std::string_view text) {
  std::string numbers(text);
  double values[4];
  const char *at = numbers.c_str();
  for (double &value : values) {
    while (g_ascii_isspace(*at) || *at == ',')
      ++at;
    std::optional<double> number = svg_number(at, &at);
    if (!number)
      return std::nullopt;
    value = *number;
  }
  while (g_ascii_isspace(*at))
    ++at;
  if (*at || values[2] <= 0 || values[3] <= 0)
    return std::nullopt;
  return std::pair{values[2], values[3]};
}

// Where what precedes the root element of XML text ends: blanks, the declaration, instructions, comments and
// a declaration of the document's type; none when one does not end within `head`, or what follows is no
// element.
static std::optional<size_t> xml_root_start(std::string_view head) {
  size_t at = head.starts_with("\xef\xbb\xbf") ? 3 : 0;
  auto past = [&](std::string_view end) {
    size_t found = head.find(end, at);
    at = found == std::string_view::npos ? found : found + end.size();
    return found != std::string_view::npos;
  };
  for (;;) {
    at = head.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos || head[at] != '<' || at + 1 >= head.size())
      return std::nullopt;
    std::string_view rest = head.substr(at);
    if (rest.starts_with("<?")) {
      if (!past("?>"))
        return std::nullopt;
    } else if (rest.starts_with("<!--")) {
      if (!past("-->"))
        return std::nullopt;
    } else if (rest.starts_with("<!")) {
      // Its declarations in brackets may hold quoted text and comments with any characters in them.
      int depth = 0;
      for (++at;; ++at) {
        if (at >= head.size())
          return std::nullopt;
        char here = head[at];
        if (head.substr(at).starts_with("<!--")) {
          if (!past("-->"))
            return std::nullopt;
          --at;
        } else if (here == '"' || here == '\'') {
          at = head.find(here, at + 1);
          if (at == std::string_view::npos)
            return std::nullopt;
        } else if (here == '[') {
          ++depth;
        } else if (here == ']') {
          --depth;
        } else if (here == '>' && depth <= 0) {
          ++at;
          break;
        }
      }
    } else if (rest[1] == '/' || rest[1] == '!') {
      return std::nullopt;
    } else {
      return at;
    }
  }
}

// The root element's width and height, or its view box where it has none or either is relative, scaled to
// the one that is given; none when neither tells the size, since the decoder would then draw the drawing to
// find it. Only a whole start tag counts.
static std::optional<ZovImageSize> svg_size(std::string_view head) {
  constexpr std::string_view kNameEnd = " \t\r\n/>";
  std::optional<size_t> start = xml_root_start(head);
  if (!start)
    return std::nullopt;
  size_t at = head.find_first_of(kNameEnd, *start + 1);
  if (at == std::string_view::npos)
    return std::nullopt;
  std::string_view name = head.substr(*start + 1, at - *start - 1);
  if (name != "svg" && !name.ends_with(":svg"))
    return std::nullopt;
  // Only those that tell the size are kept; any other may stand there any number of times.
  constexpr std::string_view kSizeAttributes[] = {"width", "height", "viewBox"};
  std::map<std::string_view, std::string_view> attributes;
  for (;;) {
    at = head.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos)
      return std::nullopt;
    if (head[at] == '>' || head.substr(at).starts_with("/>"))
      break;
    size_t name_end = head.find_first_of("= \t\r\n", at);
    size_t equals =
        name_end == std::string_view::npos ? name_end : head.find_first_not_of(" \t\r\n", name_end);
    size_t quote = equals == std::string_view::npos || head[equals] != '='
                       ? std::string_view::npos
                       : head.find_first_not_of(" \t\r\n", equals + 1);
    if (quote == std::string_view::npos || (head[quote] != '"' && head[quote] != '\''))
      return std::nullopt;
    size_t value_end = head.find(head[quote], quote + 1);
    if (value_end == std::string_view::npos)
      return std::nullopt;
    std::string_view value = head.substr(quote + 1, value_end - quote - 1);
    // A value made of entities is not read here, and an attribute given twice is no XML.
    std::string_view attribute = head.substr(at, name_end - at);
    if (std::ranges::find(kSizeAttributes, attribute) != std::end(kSizeAttributes) &&
        (value.find('&') != std::string_view::npos || !attributes.emplace(attribute, value).second))
      return std::nullopt;
    at = value_end + 1;
  }
  auto length = [&](std::string_view key) {
    auto found = attributes.find(key);
    return found == attributes.end() ? std::nullopt : svg_length(found->second);
  };
  auto found_box = attributes.find("viewBox");
  auto box = found_box == attributes.end() ? std::nullopt : svg_view_box(found_box->second);
  std::optional<double> width = length("width"), height = length("height");
  if (box && !width && height)
    width = *height * box->first / box->second;
  else if (box && width && !height)
    height = *width * box->second / box->first;
  else if (box && !width && !height)
    std::tie(width, height) = *box;
  if (!width || !height || !(*width > 0) || !(*height > 0) || *width > G_MAXINT32 || *height > G_MAXINT32)
    return std::nullopt;
  return valid_size(guint64(std::lround(*width)), guint64(std::lround(*height)));
}

std::optional<ZovImageSize> zov_image_size_from_head(std::string_view format, std::string_view head) {
  constexpr std::pair<std::string_view, std::optional<ZovImageSize> (*)(std::string_view)> kReaders[] = {
      {"gif", gif_size}, {"bmp", bmp_size}, {"tga", tga_size},   {"pnm", pnm_size},
      {"ico", ico_size}, {"ani", ani_size}, {"webp", webp_size}, {"svg", svg_size}};
  for (auto [name, reader] : kReaders) {
    if (name == format)
      return reader(head);
  }
  return std::nullopt;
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
  // The width, the height, the number of colours and the characters a pixel, each a positive number.
  std::string_view values = text.substr(position + 1, end - position - 1);
  guint64 numbers[4] = {};
  size_t at = 0;
  for (guint64 &number : numbers) {
    while (at < values.size() && g_ascii_isspace(values[at]))
      ++at;
    number = read_decimal(values, at).value_or(0);
    if (!is_valid_size(number, 1))
      return std::nullopt;
  }
  return valid_size(numbers[0], numbers[1]);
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
    int name_end = 0;
    if (sscanf(line.c_str(), "#define %255s%n", name, &name_end) != 1 || name_end == 0)
      continue;
    size_t at = name_end;
    while (at < line.size() && g_ascii_isspace(line[at]))
      ++at;
    auto number = read_decimal(line, at);
    if (!number)
      continue;
    guint64 value = *number;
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

// Formats whose size stands near the top, read in ever larger parts up to kLargestImageHeader.
static ZovImageHeader read_head(ZovImageBytes &bytes, const char *name, auto read_size) {
  for (size_t length = kSniffedLength;; length *= 2) {
    std::string_view head = bytes.first(length);
    if (auto size = read_size(head))
      return {format_named(name), *size};
    if (head.size() < length || length >= kLargestImageHeader)
      return {};
  }
}

// The start of a compressed drawing, inflated no further than kLargestImageHeader, however far it goes.
static std::string inflated_head(ZovImageBytes &bytes) {
  constexpr size_t kStep = 64 * 1024;
  std::string_view data = bytes.first(kLargestImageHeader);
  auto decompressor = adopt(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP));
  std::string text;
  // Given a little at a time, so that a damaged end costs only what was inflated from it.
  constexpr size_t kInputStep = 16 * 1024;
  for (size_t consumed = 0; text.size() < kLargestImageHeader;) {
    size_t had = text.size();
    text.resize(had + kStep);
    gsize read = 0, written = 0;
    GConverterResult result = g_converter_convert(
        G_CONVERTER(decompressor.get()), data.data() + consumed, std::min(data.size() - consumed, kInputStep),
        text.data() + had, kStep, G_CONVERTER_NO_FLAGS, &read, &written, nullptr);
    consumed += read;
    text.resize(had + written);
    if (result == G_CONVERTER_ERROR || result == G_CONVERTER_FINISHED || (read == 0 && written == 0))
      break;
  }
  return text;
}

static ZovImageHeader read_svg_header(ZovImageBytes &bytes) {
  if (!bytes.first(2).starts_with("\x1f\x8b"))
    return read_head(bytes, "svg", svg_size);
  std::string text = inflated_head(bytes);
  ZovImageBytes inflated{std::string_view(text)};
  return read_head(inflated, "svg", svg_size);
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
    return read_head(bytes, "xpm", xpm_size);
  if (name == "xbm")
    return read_head(bytes, "xbm", xbm_size);
  if (name == "svg")
    return read_svg_header(bytes);
  return read_head(bytes, name.c_str(),
                   [&name](std::string_view head) { return zov_image_size_from_head(name, head); });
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
