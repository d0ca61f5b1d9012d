#include <sys/stat.h>

#include "tests/support/images.h"
#include "tests/support/test.h"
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
  // Its size lies beyond the first megabyte, behind segments of the largest length.
  std::string far = photo;
  for (int i = 0; i < 20; ++i)
    far = with_segment(far, 0xE1, std::string(65000, 'x'));
  write_file("far.jpg", far);
  write_file("small.png", encode_image(test_picture(20, 10).get(), "png"));
  write_file("vast.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='50000'/>");
  write_file("notes.txt", "Not a picture at all.\n");
  // Decoders of these formats tell the size only once they have decoded the whole file.
  write_file("vast.icns", icns_around(vast_png(16000, 16000)));
  write_file("photo.tif", encode_image(test_picture(40, 30).get(), "tiff"));
  write_file("small.xpm", test_xpm(30, 20, 20));
  // Its size is read from its first line, beyond which it holds only one row.
  write_file("vast.xpm", test_xpm(16000, 16000, 1));
  std::string png = read_file("small.png");
  write_file("text.png", with_text_chunk(png, 1000));
  write_file("long-text.png", with_text_chunk(png, 2 << 20));
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  struct Case {
    const char *name;
    const char *size;
    GQuark domain = 0;
    int code = 0;
  };
  for (auto [name, size, domain, code] :
       {Case{"vast.png", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
        {"long.png", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
        {"largest.png", "64x64"},
        {"photo.jpg", "64x48"},
        {"late.jpg", "64x48"},
        {"vast-late.jpg", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
        {"far.jpg", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_UNKNOWN_TYPE},
        {"small.png", "20x10"},
        {"vast.svg", "64x32"},
        {"notes.txt", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_UNKNOWN_TYPE},
        {"vast.icns", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_UNKNOWN_TYPE},
        {"photo.tif", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
        {"small.xpm", "30x20"},
        {"vast.xpm", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
        {"text.png", "20x10"},
        {"long-text.png", "none", GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
        {"pipe", "none", G_FILE_ERROR, G_FILE_ERROR_INVAL},
        {"missing.png", "none", G_FILE_ERROR, G_FILE_ERROR_NOENT}}) {
    Owned<GError> error;
    EXPECT_EQ(size_text(zov_gdk_pixbuf_new_for_icon_file(name, 64, 64, out(error))), size) << name;
    if (domain)
      EXPECT_TRUE(error && g_error_matches(error.get(), domain, code)) << name;
    else
      EXPECT_FALSE(error) << name << ": " << error->message;
    EXPECT_EQ(zov_gdk_pixbuf_icon_file_is_usable(name), !domain) << name;
  }
}
