/*
 * Makes pictures for the tests, most of them as encoded bytes put together in a std::string, so
 * that sizes and counts can be ones that an ordinary encoder would not write. TestTiff lends its
 * byte order to the other formats too: its u16 and u32 write the numbers of PNG, ICNS, GIF, RIFF
 * and JPEG data. Lengths stand before what they count, so the builders finish the inner parts
 * first and wrap them with helpers such as png_chunk and riff_chunk. hostile_images collects small
 * files that ask for much work, damaged alters given bytes at random, and decoded_icon waits for
 * what the icon decoder makes of a file.
 */
#include "tests/support/images.h"

#include <unistd.h>

#include <algorithm>

#include "tests/support/sandbox.h"
#include "tests/support/wait.h"
#include "util/zov-icon-decoder.h"

std::string TestTiff::u16(guint16 number) const {
  // Narrowing to char keeps the low eight bits: 0x0102 gives the bytes 01 02 in big-endian order
  // and 02 01 in little-endian order.
  char high = number >> 8, low = number;
  return big_endian ? std::string{high, low} : std::string{low, high};
}

std::string TestTiff::u32(guint32 number) const {
  // u16 takes the low 16 bits of its argument, so the halves need no mask. Little-endian
  // 0x01020304 becomes 04 03 02 01.
  return big_endian ? u16(number >> 16) + u16(number) : u16(number) + u16(number >> 16);
}

std::string TestTiff::header() const {
  return (big_endian ? "MM" : "II") + u16(42) + u32(kFirstDirectory);
}

// Lays out the number of entries, 12 bytes for each entry, the offset of the next directory, and
// last the values too long for their entries. Offsets count from the start of the file, so the
// caller must put the result at exactly own_offset.
std::string TestTiff::directory(guint32 own_offset, const std::vector<TestTag> &tags, guint32 next) const {
  // With own_offset 8 and two tags, the long values begin at 8 + 2 + 24 + 4 = 38.
  guint32 values_offset = own_offset + 2 + 12 * tags.size() + 4;
  std::string entries = u16(tags.size()), values;
  for (const TestTag &tag : tags) {
    entries += u16(tag.id) + u16(tag.type) + u32(tag.count);
    // A value of up to four bytes stands in the entry itself, filled up with zeros behind it. A
    // longer one leaves its offset there and joins the values at the end.
    if (tag.value.size() <= 4) {
      entries += tag.value + std::string(4 - tag.value.size(), '\0');
    } else {
      entries += u32(values_offset + values.size());
      values += tag.value;
    }
  }
  return entries + u32(next) + values;
}

Ref<GdkPixbuf> test_picture(int width, int height) {
  auto picture = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  gdk_pixbuf_fill(picture, 0x0000ffff);
  // The sub-pixbuf shares its pixels with the picture, so this fill paints the top left quarter of
  // the blue picture red.
  gdk_pixbuf_fill(adopt(gdk_pixbuf_new_subpixbuf(picture, 0, 0, width / 2, height / 2)).get(), 0xff0000ff);
  return picture;
}

Ref<GdkPixbuf> plain_picture(int width, int height, guint32 color) {
  auto picture = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  gdk_pixbuf_fill(picture, color);
  return picture;
}

std::string encode_image(GdkPixbuf *pixbuf, const char *format) {
  Owned<char> data;
  gsize length = 0;
  gdk_pixbuf_save_to_bufferv(pixbuf, out(data), &length, format, nullptr, nullptr, nullptr);
  // The length goes along because encoded images hold zero bytes, at which a C string would end.
  return {data.get(), length};
}

// The CRC-32 that PNG and gzip use, worked out bit by bit from the lowest bit up. It starts with
// all bits set and is inverted at the end, so empty input gives 0.
static guint32 crc32_of(const std::string &bytes) {
  guint32 crc = 0xffffffff;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? 0xedb88320 ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// Gives a zlib stream of `count` copies of `row`. Only 256 rows are held uncompressed at a time,
// which lets vast_png describe huge pictures in little memory. The last write is cut to what is
// left: 600 rows go out as 256, 256 and 88.
static std::string compressed(const std::string &row, int count) {
  auto compressor = adopt(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, -1));
  auto memory = adopt(g_memory_output_stream_new_resizable());
  auto stream = adopt(g_converter_output_stream_new(memory, G_CONVERTER(compressor.get())));
  constexpr int kRowsAWrite = 256;
  std::string rows;
  for (int i = 0; i < kRowsAWrite; ++i)
    rows += row;
  for (int written = 0; written < count; written += kRowsAWrite) {
    size_t length = size_t(std::min(kRowsAWrite, count - written)) * row.size();
    g_assert(g_output_stream_write_all(stream, rows.data(), length, nullptr, nullptr, nullptr));
  }
  // Closing makes the compressor write its remaining output and the end of the stream. The memory
  // stream's data is complete only after this.
  g_assert(g_output_stream_close(stream, nullptr, nullptr));
  auto *data = G_MEMORY_OUTPUT_STREAM(memory.get());
  return {static_cast<const char *>(g_memory_output_stream_get_data(data)),
          g_memory_output_stream_get_data_size(data)};
}

// The length counts the data alone, while the checksum covers the type and the data. A chunk is
// thus 12 bytes longer than its data.
static std::string png_chunk(const std::string &type, const std::string &data) {
  TestTiff big_endian{true};
  return big_endian.u32(data.size()) + type + data + big_endian.u32(crc32_of(type + data));
}

std::string vast_png(int width, int height) {
  TestTiff big_endian{true};
  auto chunk = png_chunk;
  // Bit depth 1, grey, no interlacing; each row is a filter byte and its bits.
  std::string header = big_endian.u32(width) + big_endian.u32(height) + std::string("\1\0\0\0\0", 5);
  // A row of 16,000 pixels takes 1 + 2000 bytes. All are zero, which means no filter and black
  // pixels, and so the rows compress to very little.
  std::string row(1 + (width + 7) / 8, '\0');
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", compressed(row, height)) + chunk("IEND", "");
}

// Each length counts its own head as well: a single image of 100 bytes gives an element of 108 and
// a file of 116. The first string of a pair must be a type of four bytes.
std::string icns_of(const std::vector<std::pair<std::string, std::string>> &elements) {
  TestTiff big_endian{true};
  constexpr size_t kHeadLength = 8;  // type and length, of the file and of each image
  std::string body;
  for (auto &[kind, data] : elements)
    body += kind + big_endian.u32(kHeadLength + data.size()) + data;
  return "icns" + big_endian.u32(kHeadLength + body.size()) + body;
}

std::string icns_around(const std::string &png) {
  return icns_of({{"ic09", png}});
}

// The codes of LZW for `count` pixels of colour 0, which are runs of ever greater length.
static std::string lzw_of_one_colour(long count) {
  constexpr guint32 kClear = 4, kEnd = 5, kFirstCode = 6, kCodes = 4096;  // with two bits a colour
  std::string codes;
  guint32 bits = 0;
  int pending = 0, size = 3;
  // Packs codes from the lowest bit up. Fewer than 8 bits stay pending between calls, so even a
  // code of 12 bits needs at most 19 of the 32 in `bits`.
  auto put = [&](guint32 code) {
    bits |= code << pending;
    for (pending += size; pending >= 8; pending -= 8, bits >>= 8)
      codes += char(bits & 0xff);
  };
  // The table holds the runs of 2 to `longest` pixels after the colour itself, in that order.
  long longest = 1;
  guint32 next = kFirstCode;
  put(kClear);
  for (long done = 0; done < count;) {
    long run = std::min(longest, count - done);
    // After the first, a code names the entry that the reader is just about to add: its previous
    // run and one pixel more. Runs of 1, 2, 3 and 4 pixels go out as the codes 0, 6, 7 and 8, so
    // ten pixels take four codes.
    put(run == 1 ? 0 : kFirstCode + guint32(run - 2));
    done += run;
    if (next < kCodes) {
      ++next;
      longest = run + 1;
      // The width must change at the same code as in the reader. After the run of 3 pixels `next`
      // is 9, which is above 8, so code 8 is the first to be written with four bits.
      if (next > (1u << size) && size < 12)
        ++size;
    } else {
      // The table is full once a run of 4091 pixels has gone out as code 4095. The clear code is
      // still written with 12 bits, and only then does the width fall back to three, as it does
      // for the reader.
      put(kClear);
      size = 3;
      next = kFirstCode;
      longest = 1;
    }
  }
  put(kEnd);
  if (pending > 0)
    codes += char(bits & 0xff);
  return codes;
}

std::string test_gif(int width, int height, int frames) {
  TestTiff little_endian;
  // Two colours, the first red.
  std::string gif = "GIF89a" + little_endian.u16(width) + little_endian.u16(height) +
                    std::string("\x80\0\0", 3) + std::string("\xff\0\0\0\0\0", 6);
  std::string codes = lzw_of_one_colour(long(width) * height), blocks;
  // A block's length is a single byte, so 600 bytes of codes become blocks of 255, 255 and 90. The
  // zero byte written after them in each frame ends the list.
  for (size_t block = 0; block < codes.size(); block += 255) {
    std::string part = codes.substr(block, 255);
    blocks += char(part.size()) + part;
  }
  // The frames share the same blocks, compressed once. In each frame u32(0) is the left and top
  // position, and the 2 before the blocks is the code size, which must fit the clear code of
  // lzw_of_one_colour: 1 << 2 = 4.
  for (int frame = 0; frame < frames; ++frame)
    gif += "," + little_endian.u32(0) + little_endian.u16(width) + little_endian.u16(height) +
           std::string("\0\2", 2) + blocks + std::string(1, '\0');
  return gif + ";";
}

std::string test_xbm(int width, int height) {
  std::string text = strprintf(
      "#define test_width %d\n#define test_height %d\nstatic unsigned char test_bits[] = {\n", width, height);
  // Rows are filled up to whole bytes, so 10 × 3 pixels take 2 * 3 = 6 bytes.
  for (int i = 0; i < (width + 7) / 8 * height; ++i)
    text += i == 0 ? "0x55" : ", 0x55";
  return text + "};\n";
}

static std::string riff_chunk(const std::string &kind, std::string data) {
  if (data.size() % 2)
    data += '\0';
  return kind + TestTiff{}.u32(data.size()) + data;
}

std::string test_ani(const std::string &ico, int frames) {
  TestTiff little_endian;
  // The header's size, frames, steps, width, height, bits, planes, rate, flags (its frames are icons).
  std::string header = little_endian.u32(36) + little_endian.u32(frames) + little_endian.u32(frames);
  // These six and the three above are nine numbers of four bytes, the 36 given as the header's
  // size. The rate counts sixtieths of a second, so 10 shows a frame for a sixth of a second.
  for (guint32 value : {0, 0, 0, 0, 10, 1})
    header += little_endian.u32(value);
  std::string list = "fram";
  for (int i = 0; i < frames; ++i)
    list += riff_chunk("icon", ico);
  return riff_chunk("RIFF", "ACON" + riff_chunk("anih", header) + riff_chunk("LIST", list));
}

std::string qtif_around(const std::string &image) {
  TestTiff big_endian{true};
  // The description's length includes itself and the format's name: 4 + 4 + 78 = 86. The atoms
  // count their heads of 8 bytes in the same way, which makes the one around the description 94.
  std::string description = big_endian.u32(86) + "jpeg" + std::string(78, '\0');
  return big_endian.u32(8 + description.size()) + "idsc" + description + big_endian.u32(8 + image.size()) +
         "idat" + image;
}

// Each level draws the one below it `fan_out` times, so the drawing work grows as a power while
// the text grows by a product. A depth of 3 with a fan-out of 10 draws 1000 rectangles from 31
// <use> elements. At depth 0 the rectangle is drawn once.
std::string nested_use_svg(int depth, int fan_out) {
  std::string text =
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='48' "
      "height='48'><defs><rect id='level0' width='48' height='48' fill='red'/>";
  for (int level = 1; level <= depth; ++level) {
    text += strprintf("<g id='level%d'>", level);
    for (int i = 0; i < fan_out; ++i)
      text += strprintf("<use xlink:href='#level%d'/>", level - 1);
    text += "</g>";
  }
  return text + strprintf("</defs><use xlink:href='#level%d'/></svg>", depth);
}

std::string drawing_holding(const Strings &images, const char *type) {
  std::string text =
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='48' "
      "height='48'>";
  // The images lie on top of each other at the origin, and all are announced as the one `type`.
  for (const std::string &image : images) {
    auto encoded = own(g_base64_encode(reinterpret_cast<const guchar *>(image.data()), image.size()));
    text += strprintf("<image width='48' height='48' xlink:href='data:%s;base64,%s'/>", type, encoded.get());
  }
  return text + "</svg>";
}

// Sets the length of a file that must already exist in the home folder. Added bytes read as zeros
// and take no space where the file system has holes, so the file can be far larger than the disk's
// free space. A length below the present one cuts the file.
std::string with_sparse_tail(const std::string &name, guint64 length) {
  std::string path = home_path(name);
  g_assert(truncate(path.c_str(), off_t(length)) == 0);
  return path;
}

// `rows` is apart from `height`, so the header can promise more rows than the text holds.
std::string test_xpm(int width, int height, int rows) {
  std::string text = strprintf(
      "/* XPM */\nstatic char *test[] = {\n/* width height colours characters */\n"
      "\"%d %d 1 1\",\n\"a c #0000FF\"",
      width, height);
  for (int row = 0; row < rows; ++row)
    text += ",\n\"" + std::string(width, 'a') + "\"";
  return text + "};\n";
}

std::string with_text_chunk(const std::string &png, size_t length) {
  // The signature has 8 bytes, and the IHDR chunk 13 of data and 12 around them. The text goes in
  // at offset 33, since IHDR must stay the first chunk.
  constexpr size_t kSignatureAndHeader = 8 + 25;
  return std::string(png).insert(
      kSignatureAndHeader, png_chunk("tEXt", "Comment" + std::string(1, '\0') + std::string(length, 'x')));
}

std::string with_segment(std::string jpeg, guchar marker, const std::string &payload) {
  // Offset 2 is right behind the marker that starts the image. The length counts its own two bytes
  // but not the marker, so a payload of 10 bytes gives 12, and 65,533 bytes are the most that fit.
  return jpeg.insert(2, std::string{'\xFF', char(marker)} + TestTiff{true}.u16(payload.size() + 2) + payload);
}

std::string with_exif(std::string jpeg, const std::string &tiff) {
  // Offsets inside `tiff` count from its own first byte, behind the six bytes of the Exif mark, so
  // a TIFF made to stand alone needs no change.
  return with_segment(std::move(jpeg), 0xE1, std::string("Exif\0\0", 6) + tiff);
}

std::string with_frame_size(std::string jpeg, guint16 width, guint16 height) {
  // Only the size in the frame header changes. The coded pixels stay as they were, so the header
  // can claim far more than the data holds. An image without the bytes FF C0 ends the test at the
  // assertion.
  size_t frame = jpeg.find("\xFF\xC0");
  g_assert(frame != std::string::npos);
  // Behind the marker: the length, the precision, then the height and the width.
  TestTiff big_endian{true};
  return jpeg.replace(frame + 5, 4, big_endian.u16(height) + big_endian.u16(width));
}

// A null picture becomes "none", so a test can compare a failed load as text, like a size.
std::string size_text(const Ref<GdkPixbuf> &pixbuf) {
  return pixbuf ? strprintf("%dx%d", gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)) : "none";
}

// Gives 0xRRGGBBAA, the order that gdk_pixbuf_fill takes, so the top left pixel of test_picture
// reads 0xff0000ff. The point must lie within the picture, as nothing here checks it.
guint32 pixel_at(const Ref<GdkPixbuf> &pixbuf, int x, int y) {
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar *pixel = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
  // The cast comes first because a byte is promoted to a signed int, in which a shift of 0xff by
  // 24 does not fit. A picture without an alpha channel counts as opaque.
  return guint32(pixel[0]) << 24 | pixel[1] << 16 | pixel[2] << 8 | (channels == 4 ? pixel[3] : 0xff);
}

// Wraps a still image as the single frame of an animation. `webp` must have the given width and
// height; its first 12 bytes, "RIFF", the length and "WEBP", are dropped, and its chunks move into
// the frame.
std::string animated_webp(const std::string &webp, int width, int height) {
  TestTiff little_endian;
  // In little-endian order the three low bytes come first, so cutting off the fourth leaves a
  // number of 24 bits.
  auto u24 = [&](guint32 number) { return little_endian.u32(number).substr(0, 3); };
  constexpr char kAnimation = 0x02;
  // The format stores each side less one: a width of 48 is written as 47.
  std::string canvas = std::string(1, kAnimation) + std::string(3, '\0') + u24(width - 1) + u24(height - 1);
  std::string animation = little_endian.u32(0) + little_endian.u16(0);  // background, loops
  // Its place, size, duration and flags, then the still image's chunks.
  std::string frame =
      u24(0) + u24(0) + u24(width - 1) + u24(height - 1) + u24(100) + std::string(1, '\0') + webp.substr(12);
  return riff_chunk("RIFF", "WEBP" + riff_chunk("VP8X", canvas) + riff_chunk("ANIM", animation) +
                                riff_chunk("ANMF", frame));
}

std::string big_tiff(int width, int height) {
  TestTiff little_endian;
  auto u64 = [&](guint64 number) { return little_endian.u32(number) + little_endian.u32(number >> 32); };
  constexpr guint16 kShort = 3, kLong = 4;
  constexpr guint64 kDirectory = 16;
  const std::vector<std::tuple<guint16, guint16, guint64, std::string>> entries = {
      {256, kShort, 1, little_endian.u16(width)},
      {257, kShort, 1, little_endian.u16(height)},
      {258, kShort, 3, little_endian.u16(8) + little_endian.u16(8) + little_endian.u16(8)},
      {259, kShort, 1, little_endian.u16(1)},  // no compression
      {262, kShort, 1, little_endian.u16(2)},  // RGB
      {273, kLong, 1, ""},                     // where the pixels lie, filled in below
      {277, kShort, 1, little_endian.u16(3)},
      {278, kShort, 1, little_endian.u16(height)},
      {279, kLong, 1, little_endian.u32(width * height * 3)},
      {284, kShort, 1, little_endian.u16(1)}};
  // The header takes 16 bytes, the count of entries 8, the ten entries 20 each and the offset of
  // the next directory 8, so the pixels begin at 16 + 8 + 200 + 8 = 232.
  guint64 pixels = kDirectory + 8 + 20 * entries.size() + 8;
  std::string tiff = "II" + little_endian.u16(43) + little_endian.u16(8) + little_endian.u16(0) +
                     u64(kDirectory) + u64(entries.size());
  // The binding copies each entry, so the pixels' offset can be filled in although the table is
  // const.
  for (auto [tag, type, count, value] : entries) {
    if (tag == 273)
      value = little_endian.u32(pixels);
    // An entry has 8 bytes for its value. The three numbers of tag 258 take 6 and so stand in the
    // entry itself, where a classic TIFF would need an offset.
    tiff += little_endian.u16(tag) + little_endian.u16(type) + u64(count) + value +
            std::string(8 - value.size(), '\0');
  }
  return tiff + u64(0) + std::string(size_t(width) * height * 3, '\x80');
}

std::string svgz_inflating_to(const std::string &svg, guint64 length) {
  constexpr size_t kPart = 1 << 20;
  auto compressor = adopt(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_RAW, 9));
  // Each part ends at a byte's boundary, and refers back only to the blanks in it.
  auto deflated = [&](const std::string &text, GConverterFlags flags) {
    // The converter is called once for each text and must have room for all its output, even if
    // the text does not shrink.
    std::string result(text.size() + 1024, '\0');
    gsize read = 0, written = 0;
    g_converter_convert(G_CONVERTER(compressor.get()), text.data(), text.size(), result.data(), result.size(),
                        flags, &read, &written, nullptr);
    result.resize(written);
    return result;
  };
  // The compressor writes raw deflate data, so the gzip head here and the checksum and size at the
  // end are put around it by hand.
  std::string gzip("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
  gzip += deflated(svg, G_CONVERTER_FLUSH);
  // One MiB of blanks is compressed once and its bytes are appended as often as needed, so a huge
  // length costs little time and memory.
  std::string blanks = deflated(std::string(kPart, ' '), G_CONVERTER_FLUSH);
  // Only whole parts are added, so the blanks never go beyond `length`. A drawing of 1000 bytes
  // and a length of 3 MiB give two parts, as a third would pass the limit by 1000 bytes.
  for (guint64 inflated = svg.size(); inflated + kPart <= length; inflated += kPart)
    gzip += blanks;
  // The end, whose checksum is right only without blanks: what stops early never reaches it.
  TestTiff little_endian;
  return gzip + deflated("", G_CONVERTER_INPUT_AT_END) +
         little_endian.u32(length <= svg.size() ? crc32_of(svg) : 0) + little_endian.u32(svg.size());
}

// With two or more points, marker-start covers the first and marker-mid those between the ends, so
// the circles are drawn (points - 1) * circles times. 1000 points with 50 circles make 49,950 from
// a short text.
std::string markers_svg(int points, int circles) {
  std::string path = "M0 0";
  for (int i = 1; i < points; ++i)
    path += strprintf(" L%d %d", i % 97, i % 89);
  std::string marker;
  for (int i = 0; i < circles; ++i)
    marker += strprintf("<circle cx='%d' cy='2' r='2'/>", i % 4);
  return "<svg xmlns='http://www.w3.org/2000/svg'><defs><marker id='m' markerWidth='4' markerHeight='4'>" +
         marker + "</marker></defs><path d='" + path +
         "' marker-mid='url(#m)' marker-start='url(#m)' stroke='black'/></svg>";
}

Ref<GdkPixbuf> decoded_icon(const std::string &name, int box) {
  std::string path = name.starts_with('/') ? name : home_path(name);
  Ref<GdkPixbuf> image;
  // The lookup may have nothing to give yet, so it is repeated until there is an image, a refusal
  // or no regular file at the path. The last two give null. The assertion fails only if none of
  // them comes before wait_until gives up.
  bool answered = wait_until([&] {
    image = zov_icon_decoder_lookup(path.c_str(), box, box);
    return image || zov_icon_decoder_is_refused(path.c_str()) ||
           !g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR);
  });
  g_assert(answered);
  return image;
}

namespace {

// The entropy-coded data of a JPEG image, with a zero after each byte 0xFF.
struct JpegBits {
  std::string bytes;
  guint32 pending = 0;
  int count = 0;

  // Writes the low `length` bits of `value`, the highest of them first: put(2, 2) writes a 1 and
  // then a 0.
  void put(guint32 value, int length) {
    for (int bit = length - 1; bit >= 0; --bit) {
      pending = pending << 1 | (value >> bit & 1);
      if (++count == 8) {
        bytes += char(pending);
        // A decoder takes 0xFF as the start of a marker unless a zero follows it.
        if (pending == 0xff)
          bytes += '\0';
        pending = 0;
        count = 0;
      }
    }
  }

  // Fills the last byte with ones, as JPEG asks, and leaves the writer empty for the next scan.
  // The padding goes through put, so a last byte of 0xFF gets its zero too.
  std::string finish() {
    while (count != 0)
      put(1, 1);
    return std::exchange(bytes, {});
  }
};

}  // namespace

// Builds a grey progressive image with one scan for the blocks' mean values and then `scans`
// copies of a scan that says all other coefficients are zero. Such a scan is a few codes long, yet
// the decoder has to go over the whole image for it.
std::string rescanned_jpeg(int side, int scans) {
  TestTiff big_endian{true};
  auto segment = [&](guchar marker, const std::string &data) {
    return std::string{char(0xff), char(marker)} + big_endian.u16(2 + data.size()) + data;
  };
  // A Huffman table starts with 16 counts, one for each code length from 1 to 16 bits, and its
  // symbols follow in that order. The symbols 0xe0 and 0x30 thus get the codes "0" and "10".
  std::string counts(16, '\0');
  std::string dc_counts = counts, ac_counts = counts;
  dc_counts[0] = 1;  // one code of one bit: no difference
  ac_counts[0] = 1;  // "0": a run of 16384 and more empty blocks; "10": of 8 and more
  ac_counts[1] = 1;
  std::string jpeg = "\xff\xd8" + segment(0xdb, std::string(1, '\0') + std::string(64, '\1')) +
                     segment(0xc2, "\x08" + big_endian.u16(side) + big_endian.u16(side) +
                                       std::string("\x01\x01\x11\x00", 4)) +
                     segment(0xc4, std::string(1, '\0') + dc_counts + std::string(1, '\0')) +
                     segment(0xc4, "\x10" + ac_counts + "\xe0\x30");
  long blocks = long((side + 7) / 8) * ((side + 7) / 8);
  JpegBits bits;
  for (long block = 0; block < blocks; ++block)
    bits.put(0, 1);
  jpeg += segment(0xda, std::string("\x01\x01\x00\x00\x00\x00", 6)) + bits.finish();
  constexpr long kLongestRun = 32767;
  // The long code covers 16384 blocks plus a number of 14 bits, hence at most 32767. For a side of
  // 4096 there are 512 * 512 = 262,144 blocks: eight runs of 32767 leave 8, written as "10" and 8
  // - 8 in three bits. The side must be one that leaves no rest or a rest that one of the two
  // codes can express.
  for (long left = blocks; left > 0;) {
    if (left >= 16384) {
      long run = std::min(left, kLongestRun);
      bits.put(0, 1);
      bits.put(run - 16384, 14);
      left -= run;
    } else {
      // The rest, of 8 to 15 blocks here.
      bits.put(2, 2);
      bits.put(left - 8, 3);
      left = 0;
    }
  }
  // The scan covers the coefficients 1 to 63 (0x3f) and is coded once, as the copies are alike.
  std::string scan = segment(0xda, std::string("\x01\x01\x00\x01\x3f\x00", 6)) + bits.finish();
  for (int i = 0; i < scans; ++i)
    jpeg += scan;
  return jpeg + "\xff\xd9";
}

// A GIF animation of `frames` frames of one pixel each on a screen of `side` × `side`, each of which its
// decoder draws onto the whole screen.
std::string many_frames_gif(int side, int frames) {
  TestTiff little_endian;
  std::string gif = "GIF89a" + little_endian.u16(side) + little_endian.u16(side) +
                    std::string("\x80\0\0", 3) + std::string("\xff\0\0\0\0\0", 6);
  // Delay 0, then one pixel of colour 0: the codes clear, 0 and end in three bits each.
  std::string frame = std::string("\x21\xf9\x04\x00\x00\x00\x00\x00", 8) + "," + little_endian.u32(0) +
                      little_endian.u16(1) + little_endian.u16(1) + std::string("\0\2\2\x44\x01\0", 6);
  // The same bytes serve for each frame. Its codes 4, 0 and 5 pack to 4 + (0 << 3) + (5 << 6) =
  // 0x144, stored with the low byte first.
  for (int i = 0; i < frames; ++i)
    gif += frame;
  return gif + ";";
}

static std::string gzip_of(const std::string &head, size_t spaces, const std::string &tail) {
  auto compressor = adopt(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 9));
  auto memory = adopt(g_memory_output_stream_new_resizable());
  auto stream = adopt(g_converter_output_stream_new(memory, G_CONVERTER(compressor.get())));
  std::string blanks(1 << 20, ' ');
  g_assert(g_output_stream_write_all(stream, head.data(), head.size(), nullptr, nullptr, nullptr));
  // Blanks go out in whole MiB, so a count between two multiples is rounded up; 256 << 20 takes
  // exactly 256 writes. Unlike in svgz_inflating_to they all pass through the compressor, which
  // writes a checksum that fits them.
  for (size_t written = 0; written < spaces; written += blanks.size())
    g_assert(g_output_stream_write_all(stream, blanks.data(), blanks.size(), nullptr, nullptr, nullptr));
  g_assert(g_output_stream_write_all(stream, tail.data(), tail.size(), nullptr, nullptr, nullptr));
  g_assert(g_output_stream_close(stream, nullptr, nullptr));
  auto *data = G_MEMORY_OUTPUT_STREAM(memory.get());
  return {static_cast<const char *>(g_memory_output_stream_get_data(data)),
          g_memory_output_stream_get_data_size(data)};
}

// Each entry is a file name, a description and the file's bytes. The files are small against the
// time or memory that drawing them in full takes. Building the list is itself real work, so a
// caller should keep the result instead of asking again.
std::vector<HostileImage> hostile_images() {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='48' "
      "height='48'>";
  std::vector<HostileImage> images;
  images.push_back({"turbulence.svg", "a filter of a billion octaves",
                    svg +
                        "<filter id='f'><feTurbulence baseFrequency='0.1' numOctaves='1000000000'/></filter>"
                        "<rect width='48' height='48' filter='url(#f)'/></svg>"});
  std::string rules, rectangles;
  for (int i = 0; i < 40000; ++i)
    rules += strprintf("rect.c%d{fill:red}\n", i);
  for (int i = 0; i < 8000; ++i)
    rectangles += "<rect class='c1'/>";
  images.push_back({"style-sheet.svg", "40,000 rules of style and 8,000 rectangles",
                    svg + "<style>" + rules + "</style>" + rectangles + "</svg>"});
  std::string words;
  for (int i = 0; i < 480000; ++i)
    words += "w ";
  images.push_back({"long-text.svg", "a text of 480,000 words", svg + "<text>" + words + "</text></svg>"});
  images.push_back({"rescanned.jpg", "a 4096-pixel progressive JPEG image scanned 20,000 times",
                    rescanned_jpeg(4096, 20000)});
  // Each text inflates to 7.8 MB, within what its decoder takes of one.
  std::string png = encode_image(test_picture(48, 48).get(), "png");
  // The second zero behind the keyword names the compression method. 65,536 blanks taken 120 times
  // are 7,864,320 bytes, so the 200 texts come to about 1.6 GB when they are all inflated.
  std::string text =
      png_chunk("zTXt", std::string("Comment\0\0", 9) + compressed(std::string(1 << 16, ' '), 120));
  std::string texts;
  for (int i = 0; i < 200; ++i)
    texts += text;
  // The closing IEND chunk has no data and so takes 12 bytes. The texts go in before it, because a
  // PNG ends there.
  constexpr size_t kEndChunk = 12;
  images.push_back({"inflating.png", "a 48-pixel PNG image followed by 200 texts of 7.8 MB each",
                    png.substr(0, png.size() - kEndChunk) + texts + png.substr(png.size() - kEndChunk)});
  std::string points;
  for (int i = 0; i < 150000; ++i)
    points += strprintf(" L%d %d", i % 48, i % 47);
  images.push_back(
      {"markers.svg", "a marker at each of 150,000 points",
       svg +
           "<marker id='m' markerWidth='1' markerHeight='1'><rect width='1' height='1'/></marker>"
           "<path marker-mid='url(#m)' d='M0 0" +
           points + "'/></svg>"});
  auto encoded = [](const std::string &image) {
    return take_string(g_base64_encode(reinterpret_cast<const guchar *>(image.data()), image.size()));
  };
  std::string vast = encoded(vast_png(16000, 16000));
  images.push_back(
      {"capital-data.svg", "a 16,000-pixel PNG image held as DATA:",
       svg + "<image width='48' height='48' xlink:href='DATA:image/png;base64," + vast + "'/></svg>"});
  // An XML parser turns &#100; into "d", so the address reads data: only after parsing, and a
  // plain search of the text does not find it. DATA: above does the same by its case, as the names
  // of schemes ignore it.
  images.push_back(
      {"escaped-data.svg", "a 16,000-pixel PNG image held as &#100;ata:",
       svg + "<image width='48' height='48' xlink:href='&#100;ata:image/png;base64," + vast + "'/></svg>"});
  std::string nested = svg + "<defs><rect id='l0' width='48' height='48' fill='red'/>";
  // Three uses on each of 11 levels draw the rectangle 3^11 = 177,147 times. &#35; stands for "#",
  // so the references too appear only after parsing.
  for (int level = 1; level <= 11; ++level) {
    nested += strprintf("<g id='l%d'>", level);
    for (int i = 0; i < 3; ++i)
      nested += strprintf("<use xlink:href='&#35;l%d'/>", level - 1);
    nested += "</g>";
  }
  images.push_back({"escaped-references.svg", "11 levels of <use>, each thrice, referred to as &#35;",
                    nested + "</defs><use xlink:href='&#35;l11'/></svg>"});
  images.push_back({"four-pictures.svg", "four 4096-pixel PNG images held in its text",
                    drawing_holding(Strings(4, vast_png(4096, 4096)))});
  images.push_back({"many-frames.gif", "60,000 frames of a pixel each on a 4096-pixel screen",
                    many_frames_gif(4096, 60000)});
  images.push_back({"inflating.svgz", "a compressed drawing that inflates to 256 MiB",
                    gzip_of(svg, size_t(256) << 20, "</svg>")});
  return images;
}

// Makes one to three changes, each working on the result of the one before. All choices come from
// `random`, so the same seed repeats the damage in the same build. `within` keeps the changes near
// the front, where headers lie, and `alphabet` limits inserted characters to those a text format
// may use.
std::string damaged(std::string data, std::mt19937 &random, size_t within, size_t longest,
                    std::string_view alphabet) {
  // A bound of 0 gives 0 without drawing a number, since a remainder by zero is undefined.
  auto below = [&](size_t bound) { return bound ? random() % bound : 0; };
  for (int change = 1 + below(3); change > 0; --change) {
    size_t at = below(std::min(data.size(), within));
    switch (below(4)) {
      case 0:
        data[at] = char(random());
        break;
      case 1:
        // Puts a random number in either byte order over four bytes, as lengths and offsets are
        // stored. Fewer than four bytes are replaced near the end, so the data can grow by up to
        // three.
        data.replace(at, 4, TestTiff{bool(random() % 2)}.u32(random()));
        break;
      case 2:
        // Cuts the data at any place, not only within the first `within` bytes.
        data.resize(below(data.size()));
        break;
      default:
        // Inserts one character repeated up to longest - 1 times, which moves all that follows
        // away from the offsets that point to it.
        data.insert(at, std::string(below(longest),
                                    alphabet.empty() ? char(random()) : alphabet[below(alphabet.size())]));
    }
  }
  return data;
}
