/*
 * Checks how thumbnails are made, stored, found again and refused, through a factory for the
 * normal size and through the thumbnailer command run directly. Most tests write an image to the
 * home folder, generate its thumbnail, look it up in .thumbnails/normal, then change the image or
 * the stored file and look again. A thumbnail counts only while its recorded time matches the
 * file's, which is why files are touched between steps. The later tests measure processor time and
 * memory, for this process and for its children apart, to show that costly images burden only the
 * thumbnailer's process and end at its limits.
 */
#include <sys/resource.h>
#include <utime.h>

#include "tests/support/images.h"
#include "tests/support/test.h"
#include "util/zov-md5.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

static std::string picture(int width, int height, const char *format) {
  return encode_image(test_picture(width, height).get(), format);
}

// Puts the preview into an EXIF block of the JPEG image. Both errors are added to the true offset
// and length, so that zeros describe the preview correctly.
static std::string with_preview(const std::string &jpeg, const std::string &preview, guint16 orientation = 1,
                                guint32 offset_error = 0, guint32 length_error = 0) {
  // Counted from the start of the TIFF header: 8 bytes of header, 2 for the number of tags, 4 tags
  // of 12 bytes and 4 for the next directory make 62. Another tag in the directory would move the
  // preview and change this number.
  constexpr guint32 kPreviewOffset = 62;
  TestTiff tiff;
  std::string tags =
      tiff.directory(TestTiff::kFirstDirectory, {tiff.short_tag(0x112, orientation), tiff.short_tag(0x103, 6),
                                                 tiff.long_tag(0x201, kPreviewOffset + offset_error),
                                                 tiff.long_tag(0x202, preview.size() + length_error)});
  return with_exif(jpeg, tiff.header() + tags + preview);
}

// A 4:3 photograph whose embedded preview is 2:1, to tell which of the two was used.
static std::string camera_jpeg(guint16 orientation, guint32 offset_error = 0, guint32 length_error = 0) {
  // Fitted into 128 pixels, the photograph gives 128x96 and the preview 128x64, so the size alone
  // tells them apart.
  return with_preview(picture(1200, 900, "jpeg"), picture(160, 80, "jpeg"), orientation, offset_error,
                      length_error);
}

class Thumbnails : public testing::Test {
 protected:
  Thumbnails() {
    extra_resource_set_self_path("tests");
    lorvan_vfs_init();
    factory = lorvan_vfs_thumb_factory_new(LORVAN_VFS_THUMB_SIZE_NORMAL);
  }

  ~Thumbnails() {
    // Members are destroyed only after this body has run, so the factory is released by hand while
    // the library is still up.
    factory.reset();
    lorvan_vfs_shutdown();
  }

  // Asked for anew at each use, because the tests rewrite and touch files in between and an older
  // result could carry the former modification time.
  static Ref<LorvanVfsInfo> info(const std::string &name) {
    return _lorvan_vfs_info_new_for_path(lorvan_vfs_path_new(home_path(name).c_str(), nullptr).get(),
                                         nullptr);
  }

  static void touch(const std::string &name) {
    // A fixed time long past differs from that of any file just written, so a test need not wait
    // for the clock to move on.
    utimbuf times{1000, 1000};
    ASSERT_EQ(utime(name.c_str(), &times), 0);
  }

  Ref<GdkPixbuf> generate(const std::string &name) {
    return lorvan_vfs_thumb_factory_generate_thumbnail(factory, info(name).get());
  }
  bool can_thumbnail(const std::string &name) {
    return lorvan_vfs_thumb_factory_can_thumbnail(factory, info(name).get());
  }

  // Reads only what the cache holds and makes nothing; the result is null when no valid thumbnail
  // is there.
  Ref<GdkPixbuf> look_up(const std::string &name) {
    Ref<GdkPixbuf> pixbuf;
    lorvan_vfs_thumb_factory_lookup_thumbnail_pixbuf(factory, info(name).get(), &pixbuf);
    return pixbuf;
  }

  Ref<LorvanVfsThumbFactory> factory;
};

TEST_F(Thumbnails, AreMadeFoundAgainAndOutdatedByAChange) {
  // The size that generating returns may differ from the size found later: the camera's 160x80
  // preview is returned as it is, but comes out of the cache as 128x64. The tiny picture is not
  // enlarged. The file without a suffix gets a PNG thumbnail although it holds a JPEG image.
  struct {
    std::string name, contents, suffix, made, found;
  } cases[] = {
      {"it's $(a) 50%s.png", picture(400, 300, "png"), ".png", "128x96", "128x96"},
      {"camera.JPG", camera_jpeg(1), ".jpeg", "160x80", "128x64"},
      {"plain.jpeg", picture(1200, 900, "jpeg"), ".jpeg", "128x96", "128x96"},
      {"tiny.jpg", picture(20, 10, "jpeg"), ".jpeg", "20x10", "20x10"},
      {"no suffix", picture(400, 200, "jpeg"), ".png", "128x64", "128x64"},
  };
  for (const auto &[name, contents, suffix, made, found] : cases) {
    SCOPED_TRACE(name);
    write_file(name, contents);
    ASSERT_TRUE(can_thumbnail(name));
    EXPECT_FALSE(look_up(name));
    EXPECT_EQ(size_text(generate(name)), made);
    EXPECT_EQ(size_text(look_up(name)), found);
    // The stored name is the MD5 sum of the file's URI, so the quotes, spaces and percent sign of
    // the first case must be escaped in the same way here and in the factory.
    EXPECT_TRUE(exists(".thumbnails/normal/" +
                       zov_str_get_md5_str(lorvan_vfs_path_dup_uri(info(name)->path).c_str()) + suffix));

    write_file(name, picture(200, 400, suffix == ".png" ? "png" : "jpeg"));
    // Thumbnails record whole seconds, and the rewrite may fall in the same second as the first
    // version; without this the old thumbnail could still pass as current.
    touch(name);
    EXPECT_FALSE(look_up(name));
    generate(name);
    EXPECT_EQ(size_text(look_up(name)), "64x128");
  }
  // Each file was thumbnailed twice, and the second thumbnail took the place of the first.
  EXPECT_THAT(list_folder(".thumbnails/normal"), SizeIs(std::size(cases)));
}

TEST_F(Thumbnails, APreviewIsTurnedUpright) {
  // Where the red corner ends up, for each orientation.
  constexpr std::pair<bool, bool> kRightAndBottom[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1},
                                                       {0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    std::string name = write_file(strprintf("%d.jpg", orientation), camera_jpeg(orientation));
    generate(name);
    auto stored = look_up(name);
    // Orientations 5 to 8 swap width and height, so the 2:1 preview comes out upright as 64x128.
    ASSERT_EQ(size_text(stored), orientation <= 4 ? "128x64" : "64x128");
    auto [right, bottom] = kRightAndBottom[orientation - 1];
    // For orientation 6 the table says right and top, so the pixel at 63, 0 is read.
    guint32 corner = pixel_at(stored, right ? gdk_pixbuf_get_width(stored) - 1 : 0,
                              bottom ? gdk_pixbuf_get_height(stored) - 1 : 0);
    // The top byte is red; the margin below 255 allows for the losses of JPEG.
    EXPECT_GT(corner >> 24, 200u) << orientation;
  }
}

TEST_F(Thumbnails, ASmallPreviewIsKeptForItsOwnSizeAndThePhotographIsDecoded) {
  write_file("camera.jpg", camera_jpeg(1));
  auto larger = lorvan_vfs_thumb_factory_new(LORVAN_VFS_THUMB_SIZE_LARGER);
  LorvanVfsImageMetaData meta;
  // The 160x80 preview is too small for this size, so the photograph itself is scaled: 1200x900
  // fitted into 512 gives 512x384.
  EXPECT_EQ(size_text(lorvan_vfs_thumb_factory_generate_thumbnail_wmeta_at(larger, info("camera.jpg").get(),
                                                                           nullptr, &meta)),
            "512x384");
  // The normal factory has generated nothing here; it finds the preview that the larger one stored
  // on the way.
  EXPECT_EQ(size_text(look_up("camera.jpg")), "128x64");
  // The metadata describes the photograph, not its preview.
  EXPECT_EQ(std::tuple(meta.width, meta.height, meta.components, meta.bits), std::tuple(1200, 900, 3, 8));
}

// Even a preview that needs no scaling is stored as its thumbnailer encodes it, never as the camera's data,
// which would otherwise be decoded again by whoever looks it up.
TEST_F(Thumbnails, APreviewIsStoredEncodedAnew) {
  std::string preview = rescanned_jpeg(160, 2);
  std::string name = write_file("camera.jpg", with_preview(picture(1200, 900, "jpeg"), preview));
  EXPECT_EQ(size_text(generate("camera.jpg")), "160x160");
  std::string stored =
      read_file(".thumbnails/normal/" +
                zov_str_get_md5_str(lorvan_vfs_path_dup_uri(info(name)->path).c_str()) + ".jpeg");
  // The first two bytes are skipped because every JPEG file starts with them; the 200 after them
  // would turn up if the preview had been copied.
  EXPECT_EQ(stored.find(preview.substr(2, 200)), stored.npos);
  EXPECT_EQ(stored.find("\xff\xc2"), stored.npos) << "a progressive frame";
  EXPECT_EQ(size_text(look_up("camera.jpg")), "128x128");
}

TEST_F(Thumbnails, APreviewOutsideTheFileIsNoPreview) {
  // The first pair puts the start far beyond the file, the second the end, and the third gives an
  // offset and a length whose sum does not fit into 32 bits. In each case the photograph is used
  // instead, hence 128x96.
  for (auto [offset, length] : {std::pair{0x7fffffffu, 0u}, {0u, 0x7fffffffu}, {0xffffff00u, 0xffff0000u}})
    EXPECT_EQ(size_text(generate(write_file("crafted.jpg", camera_jpeg(1, offset, length)))), "128x96");
}

TEST_F(Thumbnails, ADamagedImageIsMarkedUntilItChanges) {
  for (auto [name, format] : {std::pair{"damaged.png", "png"}, {"damaged.jpg", "jpeg"}}) {
    // In the PNG file 24 bytes reach just past the width and height: 8 of signature, 8 of chunk
    // length and type, 8 of dimensions. There is no pixel data to decode.
    write_file(name, picture(400, 300, format).substr(0, 24));
    // Generating to a path of the caller's choice leaves neither an output file nor a mark of
    // failure, so the file may still be tried.
    EXPECT_FALSE(lorvan_vfs_thumb_factory_generate_thumbnail_at(factory, info(name).get(),
                                                                home_path("output").c_str()));
    EXPECT_FALSE(exists("output"));
    EXPECT_TRUE(can_thumbnail(name));

    // The ordinary way does leave a mark, which holds for this modification time only; touching
    // the file lifts it.
    EXPECT_FALSE(generate(name));
    EXPECT_FALSE(can_thumbnail(name));
    touch(name);
    EXPECT_TRUE(can_thumbnail(name));
  }
  // The marks of failure are not kept among the thumbnails.
  EXPECT_THAT(list_folder(".thumbnails/normal"), IsEmpty());
}

TEST_F(Thumbnails, AnImageThatClaimsAVastSizeIsMarkedWithoutBeingDecoded) {
  // The header claims 272 million pixels over the data of a 40x30 picture.
  write_file("vast.jpg", with_frame_size(picture(40, 30, "jpeg"), 17000, 16000));
  EXPECT_FALSE(generate("vast.jpg"));
  EXPECT_FALSE(can_thumbnail("vast.jpg"));
}

TEST_F(Thumbnails, AStoredTimeIsReadAsDecimalDigits) {
  std::string name = write_file("photo.png", picture(40, 30, "png"));
  touch(name);
  std::string uri = lorvan_vfs_path_dup_uri(info("photo.png")->path);
  // The file's time is 1000. "0001000" would be 512 if a leading zero meant octal, and "0x3e8"
  // would be 1000 if hexadecimal were taken, so these two tell a strictly decimal reading from one
  // that guesses the base.
  for (auto [stored, valid] :
       {std::pair{"1000", true}, {"0001000", true}, {"0x3e8", false}, {"999", false}}) {
    Owned<char> data;
    gsize length = 0;
    // The thumbnail is written by hand with the right URI, which leaves the time alone to decide
    // whether it is valid.
    ASSERT_TRUE(gdk_pixbuf_save_to_buffer(test_picture(16, 12).get(), out(data), &length, "png", nullptr,
                                          "tEXt::Thumb::URI", uri.c_str(), "tEXt::Thumb::MTime", stored,
                                          nullptr));
    write_file(".thumbnails/normal/" + zov_str_get_md5_str(uri.c_str()) + ".png", {data.get(), length});
    EXPECT_EQ(bool(look_up("photo.png")), valid) << stored;
  }
}

TEST_F(Thumbnails, ADescribedCommandServesAnAliasAndItsOutputIsStamped) {
  write_file("big.png", picture(400, 300, "png"));
  // The script records its size and input arguments, then delivers a 400x300 picture that carries
  // no thumbnail data of its own.
  write_file("bin/make", "#!/bin/sh\necho \"$1|$2\" > ~/arguments; cp ~/big.png \"$3\"", 0755);
  g_setenv("TOOLS", home_path("bin").c_str(), TRUE);
  std::string entry =
      "[Desktop Entry]\nType=X-Thumbnailer\nX-Thumbnailer-Varnholt-Env-Exec=${TOOLS}/make %sx%h \"%i\" %o\n";
  write_file(".local/share/thumbnailers/a.desktop", entry + "MimeType=application/x-gzip;\n");
  // This one would serve text files, but TryExec names a program that does not exist, so a.txt
  // below must find no thumbnailer.
  write_file(".local/share/thumbnailers/b.desktop",
             entry + "MimeType=text/plain;\nTryExec=no-such-program\n");

  // The two bytes are the signature of gzip data. The quote and backquotes would break the command
  // or run another one if the name were pasted in unquoted; the recorded arguments show that it
  // arrives whole.
  std::string name = write_file("\"`touch x`.gz", "\x1f\x8b");
  EXPECT_EQ(size_text(generate(name)), "128x96");
  EXPECT_EQ(read_file("arguments"), "128x128|" + name + "\n");
  // The script's picture has neither URI nor time, so it is found only because both were added
  // after the command ended.
  EXPECT_TRUE(look_up(name));
  touch(name);
  EXPECT_FALSE(look_up(name));

  for (const char *other : {"a.txt", "a.ttf", ".thumbnails/normal/a.png"})
    EXPECT_FALSE(can_thumbnail(write_file(other, "text"))) << other;
}

// A drawing without a size of its own is drawn at the size of what it draws, which only its decoder knows.
TEST_F(Thumbnails, AThumbnailTellsTheSizeOfTheImageItShows) {
  write_file("photo.png", picture(400, 300, "png"));
  write_file("plain.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='50' height='30'/></svg>");
  for (auto [name, size] : {std::pair{"photo.png", std::pair{400, 300}}, {"plain.svg", {50, 30}}}) {
    auto made = generate(name);
    ASSERT_TRUE(made) << name;
    // This is the size of the original, not of the pixels returned: 400x300 for the photograph,
    // whose thumbnail is 128x96. It must survive the way through the cache as well.
    EXPECT_EQ(lorvan_vfs_thumb_get_image_size(made), size) << name;
    auto found = look_up(name);
    EXPECT_EQ(lorvan_vfs_thumb_get_image_size(found), size) << name;
  }
}

// The peak of the largest child waited for so far, not a sum. It never falls, so a difference
// between two readings would not give the peak of one child.
static long children_peak_kib() {
  struct rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  return children.ru_maxrss;
}

// User and system time of all children waited for so far add up here, so callers subtract an
// earlier reading.
static double children_processor_seconds() {
  struct rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  auto seconds = [](timeval time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(children.ru_utime) + seconds(children.ru_stime);
}

// A billion octaves of noise for each of 48x48 pixels: a few hundred bytes that ask for nearly
// endless work.
static std::string turbulence() {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><filter id='f'><feTurbulence "
         "baseFrequency='0.05' numOctaves='1000000000'/></filter><rect width='48' height='48' "
         "filter='url(#f)'/></svg>";
}

// The image thumbnailer ends by its own limits, which are no measure of speed: without them a drawing is
// computed for as long as it is let, and a text of a megabyte fills gigabytes. That one is drawn as far as
// the limit lets it.
TEST(ImageThumbnailer, StopsWithinItsLimits) {
  std::string words;
  for (int i = 0; i < 480'000; ++i)
    words += "a ";
  write_file("words.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><text>" + words +
                              "</text></svg>");
  write_file("turbulence.svg", turbulence());
  // An ordinary drawing that many threads draw, at the largest size that is asked for, is made all the same.
  write_file(
      "blurred.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000'><filter id='f'><feGaussianBlur "
      "stdDeviation='20'/></filter><g filter='url(#f)'><rect width='1500' height='1500' "
      "fill='red'/></g></svg>");
  // The height comes last, after the output, and may be left out; the drawing must fit into
  // 1920x1080.
  ProgramResult blurred =
      run_program({build_path("bin/Varnholt"), "--internal-command", "varnholt-vfs-pixbuf-thumbnailer-1",
                   "1920", home_path("blurred.svg"), home_path("blurred.png"), "1080"});
  EXPECT_EQ(blurred.status, 0) << blurred.errors;
  for (const char *name : {"turbulence.svg", "words.svg"}) {
#ifdef __SANITIZE_ADDRESS__  // whose thumbnailer has no bound on its memory
    if (name == std::string_view("words.svg"))
      continue;
#endif
    double processor_before = children_processor_seconds();
    // The exit status is not checked, because a drawing may end in failure or be delivered as far
    // as it got; only the cost counts.
    run_program({build_path("bin/Varnholt"), "--internal-command", "varnholt-vfs-pixbuf-thumbnailer-1", "128",
                 home_path(name), home_path("out.png")});
    double processor = children_processor_seconds() - processor_before;
    RecordProperty(std::string(name) + " processor seconds", strprintf("%.1f", processor));
    RecordProperty(std::string(name) + " peak KiB", std::to_string(children_peak_kib()));
    EXPECT_LT(processor, 10) << name;
    // The bound is 1100 MiB. As the peak covers earlier children too, the blurred drawing has to
    // keep within it as well.
    EXPECT_LT(children_peak_kib(), 1100 << 10) << name;
  }
}

static double seconds(timeval time) {
  return time.tv_sec + time.tv_usec / 1e6;
}

// A camera's preview may cost its decoder as much as any image: 40 kB of a progressive one ask for a pass
// over 64 megapixels at each of hundreds of scans. Only the thumbnailer's process decodes it, and its limits
// end it; the file manager's own process only waits, and finds the file marked as failed.
TEST_F(Thumbnails, AHostilePreviewCostsOnlyTheThumbnailersProcess) {
  // 8192x8192 is 64 megapixels, here with 400 scans, while the photograph around it is only 64x48.
  write_file("hostile.jpg", with_preview(picture(64, 48, "jpeg"), rescanned_jpeg(8192, 400)));
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  double children_before = children_processor_seconds();
  EXPECT_FALSE(generate("hostile.jpg"));
  getrusage(RUSAGE_SELF, &after);
  double children = children_processor_seconds() - children_before;
  RecordProperty("own processor seconds",
                 strprintf("%.2f", seconds(after.ru_utime) + seconds(after.ru_stime) -
                                       seconds(before.ru_utime) - seconds(before.ru_stime)));
  RecordProperty("own peak growth KiB", std::to_string(after.ru_maxrss - before.ru_maxrss));
  RecordProperty("thumbnailer processor seconds", strprintf("%.1f", children));
  EXPECT_LT(seconds(after.ru_utime) - seconds(before.ru_utime), 1);
  // The peak is a high-water mark, so growth shows only above what earlier tests in this process
  // reached; the bound is 30 MiB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 30 << 10);
  // A lower bound, to prove that the preview really went to the decoder and was stopped there, not
  // turned down at the start.
  EXPECT_GT(children, 4);
  EXPECT_FALSE(can_thumbnail("hostile.jpg"));
  EXPECT_FALSE(look_up("hostile.jpg"));
}

// The file manager reads the cache in its own process, and other programs write into it too: only what is a
// thumbnail as the thumbnailer writes one is decoded there. Any other file in a thumbnail's place, however
// much it would cost its decoder, costs nothing and is made anew.
TEST_F(Thumbnails, OnlyAThumbnailIsDecodedFromTheCache) {
  std::vector<HostileImage> images = hostile_images();
  images.push_back({"vast.png", "a 16,000-pixel PNG image", vast_png(16000, 16000)});
  images.push_back({"progressive.jpg", "an 8192-pixel progressive JPEG image", rescanned_jpeg(8192, 40)});
  images.push_back({"large.png", "a 3000-pixel PNG image", picture(3000, 100, "png")});
  // Taken around each lookup alone, so that writing the files and generating thumbnails do not
  // count.
  auto own_seconds = [] {
    struct rusage own;
    getrusage(RUSAGE_SELF, &own);
    return seconds(own.ru_utime) + seconds(own.ru_stime);
  };
  double own = 0;
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  for (auto [name, format] : {std::pair{"photo.png", "png"}, {"photo.jpg", "jpeg"}}) {
    write_file(name, picture(400, 300, format));
    ASSERT_EQ(size_text(generate(name)), "128x96") << name;
    ASSERT_EQ(size_text(look_up(name)), "128x96") << name;
    // Asked for while a good thumbnail is in place; the images then overwrite that very file.
    std::string place = *lorvan_vfs_thumb_factory_lookup_thumbnail_path(factory, info(name).get());
    for (const HostileImage &image : images) {
      write_file(place, image.data);
      double start = own_seconds();
      EXPECT_FALSE(look_up(name)) << image.name << " in the place of " << name;
      own += own_seconds() - start;
    }
    // A foreign file in the thumbnail's place is no mark of failure: generating replaces it and
    // the lookup works again.
    EXPECT_EQ(size_text(generate(name)), "128x96") << name;
    EXPECT_EQ(size_text(look_up(name)), "128x96") << name;
  }
  getrusage(RUSAGE_SELF, &after);
  RecordProperty("own processor seconds", strprintf("%.2f", own));
  RecordProperty("own peak growth KiB", std::to_string(after.ru_maxrss - before.ru_maxrss));
  // This covers the lookups of all images under both names together, not each one.
  EXPECT_LT(own, 0.5);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 30 << 10);
}

// Whatever a thumbnail's file is damaged into, reading it back costs little: these are the thumbnailer's own
// files, damaged at random, sizes of any magnitude among the damage.
TEST_F(Thumbnails, ADamagedThumbnailIsReadWithinItsBounds) {
  // A fixed seed gives the same damage at every run, so a failure can be repeated.
  std::mt19937 random(30);
  int found = 0;
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  for (auto [name, format] : {std::pair{"photo.png", "png"}, {"photo.jpg", "jpeg"}}) {
    write_file(name, picture(400, 300, format));
    ASSERT_TRUE(generate(name)) << name;
    std::string place = *lorvan_vfs_thumb_factory_lookup_thumbnail_path(factory, info(name).get());
    std::string stored = read_file(place);
    for (int sample = 0; sample < 1000; ++sample) {
      write_file(place, damaged(stored, random, 400, 4096));
      // Either result is right for a damaged file; the count serves the check at the end.
      found += bool(look_up(name));
    }
  }
  getrusage(RUSAGE_SELF, &after);
  RecordProperty("found", found);
  RecordProperty("own peak growth KiB", std::to_string(after.ru_maxrss - before.ru_maxrss));
  // Far below what one vast image takes decoded, and above what the address sanitizer keeps of freed memory
  // for a while; without the limits these took gigabytes.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 400 << 10);
  EXPECT_LT(seconds(after.ru_utime) - seconds(before.ru_utime), 5);
  // Of 2000 damaged files more than 100 must still be read, or the damage would be turned away too
  // early to put the decoders to the test.
  EXPECT_GT(found, 100);
}

TEST(ImageThumbnailer, RefusesBadArguments) {
  // A single size stands for width and height, so "0" is reported as 0x0. The last case has a
  // valid size and fails only at its input, which does not exist.
  for (auto [arguments, complaint] : {std::pair{Strings{"128"}, "Usage:"},
                                      {{"0", "in", "out"}, "Invalid size 0x0."},
                                      {{"1", "in", "out", "9000"}, "Invalid size 1x9000."},
                                      {{"1", "in", "out"}, "Failed to open file"}}) {
    // The loop takes each pair by value, since the list's own elements are constant and could not
    // be extended.
    arguments.insert(arguments.begin(),
                     {build_path("bin/Varnholt"), "--internal-command", "varnholt-vfs-pixbuf-thumbnailer-1"});
    ProgramResult result = run_program(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr(complaint));
  }
}
