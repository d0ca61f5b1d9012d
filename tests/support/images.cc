#include "tests/support/images.h"

#include <algorithm>

std::string TestTiff::u16(guint16 number) const {
  char high = number >> 8, low = number;
  return big_endian ? std::string{high, low} : std::string{low, high};
}

std::string TestTiff::u32(guint32 number) const {
  return big_endian ? u16(number >> 16) + u16(number) : u16(number) + u16(number >> 16);
}

std::string TestTiff::header() const {
  return (big_endian ? "MM" : "II") + u16(42) + u32(kFirstDirectory);
}

std::string TestTiff::directory(guint32 own_offset, const std::vector<TestTag> &tags, guint32 next) const {
  guint32 values_offset = own_offset + 2 + 12 * tags.size() + 4;
  std::string entries = u16(tags.size()), values;
  for (const TestTag &tag : tags) {
    entries += u16(tag.id) + u16(tag.type) + u32(tag.count);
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
  return {data.get(), length};
}

static guint32 crc32_of(const std::string &bytes) {
  guint32 crc = 0xffffffff;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? 0xedb88320 ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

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
  g_assert(g_output_stream_close(stream, nullptr, nullptr));
  auto *data = G_MEMORY_OUTPUT_STREAM(memory.get());
  return {static_cast<const char *>(g_memory_output_stream_get_data(data)),
          g_memory_output_stream_get_data_size(data)};
}

static std::string png_chunk(const std::string &type, const std::string &data) {
  TestTiff big_endian{true};
  return big_endian.u32(data.size()) + type + data + big_endian.u32(crc32_of(type + data));
}

std::string vast_png(int width, int height) {
  TestTiff big_endian{true};
  auto chunk = png_chunk;
  // Bit depth 1, grey, no interlacing; each row is a filter byte and its bits.
  std::string header = big_endian.u32(width) + big_endian.u32(height) + std::string("\1\0\0\0\0", 5);
  std::string row(1 + (width + 7) / 8, '\0');
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", compressed(row, height)) + chunk("IEND", "");
}

std::string icns_around(const std::string &png) {
  TestTiff big_endian{true};
  constexpr size_t kHeadLength = 8;  // type and length, of the file and of each image
  std::string image = "ic09" + big_endian.u32(kHeadLength + png.size()) + png;
  return "icns" + big_endian.u32(kHeadLength + image.size()) + image;
}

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
  constexpr size_t kSignatureAndHeader = 8 + 25;
  return std::string(png).insert(
      kSignatureAndHeader, png_chunk("tEXt", "Comment" + std::string(1, '\0') + std::string(length, 'x')));
}

std::string with_segment(std::string jpeg, guchar marker, const std::string &payload) {
  return jpeg.insert(2, std::string{'\xFF', char(marker)} + TestTiff{true}.u16(payload.size() + 2) + payload);
}

std::string with_exif(std::string jpeg, const std::string &tiff) {
  return with_segment(std::move(jpeg), 0xE1, std::string("Exif\0\0", 6) + tiff);
}

std::string with_frame_size(std::string jpeg, guint16 width, guint16 height) {
  size_t frame = jpeg.find("\xFF\xC0");
  g_assert(frame != std::string::npos);
  // Behind the marker: the length, the precision, then the height and the width.
  TestTiff big_endian{true};
  return jpeg.replace(frame + 5, 4, big_endian.u16(height) + big_endian.u16(width));
}

std::string size_text(const Ref<GdkPixbuf> &pixbuf) {
  return pixbuf ? strprintf("%dx%d", gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)) : "none";
}

guint32 pixel_at(const Ref<GdkPixbuf> &pixbuf, int x, int y) {
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar *pixel = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
  return guint32(pixel[0]) << 24 | pixel[1] << 16 | pixel[2] << 8 | (channels == 4 ? pixel[3] : 0xff);
}
