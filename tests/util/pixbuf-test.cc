#include <sys/stat.h>

#include <random>

#include "tests/support/images.h"
#include "tests/support/test.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-pixbuf.h"

static Ref<GdkPixbuf> plain(guint32 rgba, int side = 2) {
  auto pixbuf = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, side, side));
  gdk_pixbuf_fill(pixbuf, rgba);
  return pixbuf;
}

TEST(Pixbuf, ColoursChangeChannelByChannel) {
  GdkColor tint{0, 65535, 32768, 0};
  EXPECT_EQ(pixel_at(zov_gdk_pixbuf_tint(plain(0xffffff40).get(), &tint), 1, 1), 0xff7f0040u);
  EXPECT_EQ(pixel_at(zov_gdk_pixbuf_brighten(plain(0xff640040).get()), 1, 1), 0xff881840u);
  EXPECT_EQ(pixel_at(zov_gdk_pixbuf_lucent(test_picture(4, 4).get(), 50), 3, 3), 0x0000ff7fu);
}

TEST(Pixbuf, AFrameIsTiledAroundTheImage) {
  auto framed = zov_gdk_pixbuf_frame(plain(0x00ff00ff, 25).get(), test_picture(16, 16).get(), 3, 3, 6, 6);
  EXPECT_EQ(size_text(framed), "34x34");
  for (auto [x, y, colour] : {std::tuple{0, 0, 0xff0000ffu},
                              {33, 33, 0x0000ffffu},
                              {3, 3, 0x00ff00ffu},
                              {27, 27, 0x00ff00ffu},
                              {9, 0, 0x0000ffffu},
                              {10, 0, 0xff0000ffu}})
    EXPECT_EQ(pixel_at(framed, x, y), colour) << x << "," << y;
}

TEST(Pixbuf, ScalingKeepsTheRatioAndAtLeastOnePixel) {
  for (auto [width, height, fitted] :
       {std::tuple{4000, 3000, "128x96"}, {256, 256, "128x128"}, {2, 5000, "1x128"}, {32, 16, "128x64"}})
    EXPECT_EQ(size_text(zov_gdk_pixbuf_scale_ratio_rect(test_picture(width, height).get(), 128, 128)),
              fitted);

  auto picture = test_picture(100, 50);
  EXPECT_EQ(zov_gdk_pixbuf_scale_down(picture, true, 100, 100).get(), picture);
  EXPECT_EQ(size_text(zov_gdk_pixbuf_scale_down(picture, true, 64, 64)), "64x32");
  EXPECT_EQ(size_text(zov_gdk_pixbuf_scale_down(picture, false, 64, 64)), "64x64");
}

TEST(Pixbuf, LoadsNoLargerThanTheBox) {
  write_file("a.png", encode_image(test_picture(100, 50).get(), "png"));
  write_file("a.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='5'/>");
  write_file("damaged.png", read_file("a.png").substr(0, 20));
  for (auto [name, side, preserve, size] : {std::tuple{"a.png", 64, true, "64x32"},
                                            {"a.png", 64, false, "64x50"},
                                            {"a.png", 200, true, "100x50"},
                                            {"a.svg", 64, false, "64x64"},
                                            {"damaged.png", 64, true, "none"},
                                            {".", 64, true, "none"}}) {
    Owned<GError> error;
    auto pixbuf = zov_gdk_pixbuf_new_from_file_at_max_size(name, side, side, preserve, out(error));
    EXPECT_EQ(size_text(pixbuf), size) << name;
    EXPECT_NE(bool(pixbuf), bool(error));
  }
}

TEST(Pixbuf, RefusesARasterImageThatClaimsAVastSize) {
  write_file("vast.jpg", with_frame_size(encode_image(test_picture(40, 30).get(), "jpeg"), 17000, 16000));

  Owned<GError> error;
  EXPECT_FALSE(zov_gdk_pixbuf_new_from_file_at_max_size("vast.jpg", 128, 128, true, out(error)));
  EXPECT_TRUE(g_error_matches(error.get(), GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY))
      << error->message;
}

namespace {

// An icon file, what its header tells and what is drawn of it in a box of 64 pixels, or why it is not.
struct IconCase {
  std::string name;
  std::string told;  // by zov_gdk_pixbuf_get_file_info(), or "none"
  std::string drawn;
  GQuark domain = 0;
  int code = 0;
};

std::string told_size(const std::string &name) {
  int width = 0, height = 0;
  return zov_gdk_pixbuf_get_file_info(name.c_str(), &width, &height) ? strprintf("%dx%d", width, height)
                                                                     : "none";
}

// What costs about as much as the child may spend: drawn within the box on one machine, refused on a slower.
constexpr char kWithinLimits[] = "within the limits";

// Drawn as the program's icon decoder draws it, in its child; one that is refused has a domain.
void expect_drawn(const std::vector<IconCase> &cases) {
  for (const IconCase &icon : cases) {
    const char *name = icon.name.c_str();
    EXPECT_EQ(told_size(icon.name), icon.told) << name;
    if (icon.drawn == kWithinLimits) {
      if (auto image = decoded_icon(icon.name)) {
        EXPECT_EQ(size_text(image), "64x64") << name;
      }
      continue;
    }
    EXPECT_EQ(size_text(decoded_icon(icon.name)), icon.drawn) << name;
    bool regular = g_file_test(name, G_FILE_TEST_IS_REGULAR);
    EXPECT_EQ(regular && zov_icon_decoder_is_refused(home_path(icon.name).c_str()), icon.domain && regular)
        << name;
    EXPECT_EQ(zov_icon_decoder_may_decode(home_path(icon.name).c_str()), !icon.domain) << name;
  }
}

const GQuark kImage = GDK_PIXBUF_ERROR;
constexpr int kTooMuch = GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY;
constexpr int kUnknown = GDK_PIXBUF_ERROR_UNKNOWN_TYPE;

}  // namespace

TEST(Pixbuf, AnIconFileIsDecodedAtTheDrawnSizeUnlessTooLargeToBeAnIcon) {
  write_file("vast.png", vast_png(16000, 16000));
  write_file("long.png", vast_png(kLargestIconImageSide + 1, 1));
  write_file("largest.png", vast_png(kLargestIconImageSide, kLargestIconImageSide));
  std::string photo = encode_image(test_picture(400, 300).get(), "jpeg");
  write_file("photo.jpg", photo);
  // A header that lies beyond the first few KiB, behind a large segment of metadata.
  std::string metadata(10000, 'x');
  write_file("late.jpg", with_segment(photo, 0xE1, metadata));
  write_file("vast-late.jpg", with_segment(with_frame_size(photo, 17000, 16000), 0xE1, metadata));
  // A camera's photo: its frame lies beyond the first megabyte, behind segments of the largest length.
  std::string far = photo;
  for (int i = 0; i < 20; ++i)
    far = with_segment(far, 0xE1, std::string(65000, 'x'));
  write_file("far.jpg", far);
  write_file("small.png", encode_image(test_picture(20, 10).get(), "png"));
  write_file("vast.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='50000'/>");
  write_file("notes.txt", "Not a picture at all.\n");
  write_file("vast.icns", icns_around(vast_png(16000, 16000)));
  write_file("photo.tif", encode_image(test_picture(40, 30).get(), "tiff"));
  write_file("small.xpm", test_xpm(30, 20, 20));
  // Its size is read from its first line, beyond which it holds only one row.
  write_file("vast.xpm", test_xpm(16000, 16000, 1));
  // Numbers beyond any integer's range are no size, not what they wrap around to.
  write_file("overflowing.xpm", "/* XPM */\nstatic char *x[] = {\n\"99999999999 99999999999 1 1\",\n");
  write_file("overflowing-colours.xpm", "/* XPM */\nstatic char *x[] = {\n\"8 8 99999999999 1\",\n");
  write_file("overflowing.xbm", "#define x_width 99999999999999999999999\n#define x_height 8\n");
  std::string png = read_file("small.png");
  write_file("text.png", with_text_chunk(png, 1000));
  write_file("long-text.png", with_text_chunk(png, 2 << 20));
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  expect_drawn({{"vast.png", "16000x16000", "none", kImage, kTooMuch},
                {"long.png", "4097x1", "none", kImage, kTooMuch},
                {"largest.png", "4096x4096", "64x64"},
                {"photo.jpg", "400x300", "64x48"},
                {"late.jpg", "400x300", "64x48"},
                {"vast-late.jpg", "17000x16000", "none", kImage, kTooMuch},
                {"far.jpg", "400x300", "64x48"},
                {"small.png", "20x10", "20x10"},
                {"vast.svg", "100000x50000", "64x32"},
                {"notes.txt", "none", "none", kImage, kUnknown},
                {"vast.icns", "16000x16000", "none", kImage, kTooMuch},
                {"photo.tif", "40x30", "40x30"},
                {"small.xpm", "30x20", "30x20"},
                {"vast.xpm", "16000x16000", "none", kImage, kTooMuch},
                {"overflowing.xpm", "none", "none", kImage, kUnknown},
                {"overflowing-colours.xpm", "none", "none", kImage, kUnknown},
                {"overflowing.xbm", "none", "none", kImage, kUnknown},
                {"text.png", "20x10", "20x10"},
                {"long-text.png", "20x10", "none", kImage, kTooMuch},
                {"pipe", "none", "none", G_FILE_ERROR, G_FILE_ERROR_INVAL},
                {"missing.png", "none", "none", G_FILE_ERROR, G_FILE_ERROR_NOENT}});
}

// The icon files that users have, of every format that the decoders know, are drawn and measured.
TEST(Pixbuf, AnIconFileOfEveryKnownFormatIsDrawnAndMeasured) {
  auto picture = test_picture(48, 40);
  for (const char *format : {"png", "jpeg", "bmp", "ico", "tiff", "webp"})
    write_file(std::string("small.") + format, encode_image(picture.get(), format));
  write_file("small.gif", test_gif(48, 40));
  write_file("small.xbm", test_xbm(48, 40));
  write_file("small.xpm", test_xpm(48, 40, 40));
  write_file("small.pnm", "P6\n48 40\n255\n" + std::string(48 * 40 * 3, '\x80'));
  // Uncompressed true colour, its first row at the top.
  TestTiff little_endian;
  write_file("small.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0", 12) + little_endian.u16(48) +
                              little_endian.u16(40) + std::string("\x18\x20", 2) +
                              std::string(48 * 40 * 3, '\x40'));
  write_file("small.svg", nested_use_svg(2, 10));
  write_file("small.icns", icns_of({{"ic07", "not looked at"}, {"ic08", read_file("small.png")}}));
  write_file("small.qtif", qtif_around(read_file("small.jpeg")));
  write_file("small.ani", test_ani(read_file("small.ico"), 3));
  write_file("photo.webp", encode_image(test_picture(400, 300).get(), "webp"));
  write_file("picture.svg", drawing_holding({read_file("small.png"), read_file("small.jpeg")}));
  expect_drawn({{"small.png", "48x40", "48x40"},
                {"small.jpeg", "48x40", "48x40"},
                {"small.bmp", "48x40", "48x40"},
                {"small.ico", "48x40", "48x40"},
                {"small.tiff", "48x40", "48x40"},
                {"small.webp", "48x40", "48x40"},
                {"small.gif", "48x40", "48x40"},
                {"small.xbm", "48x40", "48x40"},
                {"small.xpm", "48x40", "48x40"},
                {"small.pnm", "48x40", "48x40"},
                {"small.tga", "48x40", "48x40"},
                {"small.svg", "48x48", "64x64"},
                {"small.icns", "48x40", "48x40"},
                {"small.qtif", "48x40", "48x40"},
                {"picture.svg", "48x48", "64x64"},
                {"small.ani", "48x40", "48x40"},
                {"photo.webp", "400x300", "64x48"}});
}

// Whatever a hostile file holds, it costs the program nothing: what its length or its header tells to be
// too much is refused before it is decoded, and the rest is decoded in the decoder's child, within its limits
// of time and memory. Its size is still told from its header.
TEST(Pixbuf, AnIconFileThatWouldCostMuchIsRefusedOrDrawnWithinLimits) {
  constexpr guint64 kVastTail = guint64(20) << 30;
  auto picture = test_picture(48, 40);
  std::vector<IconCase> cases;
  for (const char *format : {"png", "jpeg", "bmp", "ico", "tiff", "webp"}) {
    std::string name = std::string("tail.") + format;
    write_file(name, encode_image(picture.get(), format));
    cases.push_back({name, "48x40", "none", kImage, kTooMuch});
  }
  write_file("tail.gif", test_gif(48, 40));
  // Its tail, a line of 20 GiB, is its last row.
  write_file("tail.xpm", test_xpm(48, 40, 40).substr(0, 200));
  write_file("tail.xbm", test_xbm(48, 40));
  write_file("tail.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='40'/>" + std::string(1 << 20, ' '));
  write_file("tail.icns", icns_around(read_file("tail.png")));
  for (const char *name : {"tail.gif", "tail.xpm", "tail.xbm", "tail.svg", "tail.icns"})
    cases.push_back({name, "48x40", "none", kImage, kTooMuch});
  for (const IconCase &icon : cases)
    with_sparse_tail(icon.name, kVastTail);

  write_file("nested.svg", nested_use_svg(6, 10));
  // Drawn by entities, which the decoder expands.
  write_file("entities.svg",
             "<!DOCTYPE svg [<!ENTITY r '<rect width=\"4\" height=\"4\"/>'>]>\n"
             "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>&r;&r;</svg>");
  std::string compressed;
  {
    auto compressor = adopt(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 9));
    std::string text = nested_use_svg(6, 10);
    std::vector<char> buffer(1 << 20);
    gsize read = 0, written = 0;
    g_converter_convert(G_CONVERTER(compressor.get()), text.data(), text.size(), buffer.data(), buffer.size(),
                        G_CONVERTER_INPUT_AT_END, &read, &written, nullptr);
    compressed.assign(buffer.data(), written);
  }
  write_file("nested.svgz", compressed);
  write_file("many-pictures.ani", test_ani(encode_image(picture.get(), "ico"), 2));
  // Its decoder draws the last image of a kind.
  write_file("second.icns",
             icns_of({{"ic09", encode_image(picture.get(), "png")}, {"ic09", vast_png(16000, 16000)}}));
  // Each frame is decoded, and these are as many as the largest icon's pixels, over and over.
  write_file("many-frames.gif", test_gif(kLargestIconImageSide, kLargestIconImageSide, 200));
  write_file("few-frames.gif", test_gif(256, 256, 20));
  write_file("largest.png", vast_png(kLargestIconImageSide, kLargestIconImageSide));
  // Each of the definitions on its first line, a MiB long, would otherwise be read to the end of it.
  std::string definitions;
  for (int i = 0; i < 130000; ++i)
    definitions += "#define ";
  write_file("definitions.xbm", definitions + "\n" + test_xbm(48, 40));
  // Its decoder decodes each image that a drawing holds whole, however small it is drawn.
  write_file("vast-picture.svg", drawing_holding({vast_png(16000, 16000)}));
  write_file("many-pictures.svg", drawing_holding(Strings(5, read_file("largest.png"))));
  write_file("nested-picture.svg", drawing_holding({read_file("nested.svg")}, "image/svg+xml"));
  // Their decoders hand the image inside to whichever decoder its bytes call for.
  write_file("many-frames.icns", icns_of({{"ic09", read_file("many-frames.gif")}}));
  write_file("nested.icns", icns_of({{"ic09", read_file("nested.svg")}}));
  write_file("many-frames.qtif", qtif_around(read_file("many-frames.gif")));
  cases.insert(cases.end(), {{"nested.svg", "48x48", "none", kImage, kTooMuch},
                             {"entities.svg", "48x48", "64x64"},
                             {"nested.svgz", "48x48", "none", kImage, kTooMuch},
                             {"many-pictures.ani", "48x40", "48x40"},
                             {"second.icns", "16000x16000", "none", kImage, kTooMuch},
                             {"many-frames.gif", "4096x4096", kWithinLimits},
                             {"few-frames.gif", "256x256", "64x64"},
                             {"vast-picture.svg", "48x48", kWithinLimits},
                             {"many-pictures.svg", "48x48", kWithinLimits},
                             {"nested-picture.svg", "48x48", "none", kImage, kTooMuch},
                             {"definitions.xbm", "48x40", "none", kImage, GDK_PIXBUF_ERROR_CORRUPT_IMAGE},
                             {"many-frames.icns", "4096x4096", kWithinLimits},
                             {"nested.icns", "48x48", "none", kImage, kTooMuch},
                             {"many-frames.qtif", "4096x4096", kWithinLimits}});
  expect_drawn(cases);
}

// Whatever its bytes, an icon file is measured, and drawn within its box or refused, without a crash; these
// are small images of every format with their headers damaged at random.
TEST(Pixbuf, AnyIconFileIsMeasuredAndDrawnWithinItsBox) {
  auto picture = test_picture(24, 16);
  std::string png = encode_image(picture.get(), "png"), ico = encode_image(picture.get(), "ico");
  std::string jpeg = encode_image(picture.get(), "jpeg");
  const std::vector<std::string> originals = {png,
                                              jpeg,
                                              ico,
                                              encode_image(picture.get(), "bmp"),
                                              encode_image(picture.get(), "tiff"),
                                              encode_image(picture.get(), "webp"),
                                              test_gif(24, 16, 2),
                                              test_xpm(24, 16, 16),
                                              test_xbm(24, 16),
                                              nested_use_svg(2, 3),
                                              drawing_holding({png}),
                                              icns_of({{"ic08", png}, {"is32", std::string(40, '\x7f')}}),
                                              qtif_around(jpeg),
                                              test_ani(ico, 2),
                                              "P5\n24 16\n255\n" + std::string(24 * 16, '\x40')};
  std::mt19937 random(25);
  auto below = [&](size_t bound) { return bound ? random() % bound : 0; };
  for (int i = 0; i < 1500; ++i) {
    std::string data = originals[below(originals.size())];
    data = damaged(data, random, 96, 300);
    std::string name = strprintf("damaged-%d", i);
    write_file(name, data);
    int width = 0, height = 0;
    zov_gdk_pixbuf_get_file_info(name.c_str(), &width, &height);
    if (auto image = decoded_icon(name)) {
      EXPECT_LE(gdk_pixbuf_get_width(image), 64) << name;
      EXPECT_LE(gdk_pixbuf_get_height(image), 64) << name;
    }
  }
}
