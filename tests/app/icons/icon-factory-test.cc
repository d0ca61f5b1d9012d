/*
 * Asks the icon factory for themed icons, thumbnails and launchers' icon files, and tells the
 * results apart by size, by colour and by pointer. Slow pictures arrive in two steps: a first
 * request returns a placeholder or nothing and starts the work, and a later one returns the
 * result. The load helpers below wrap that order. Stored thumbnails are green where the pictures
 * they belong to are blue, so the colour shows which source was used.
 */
#include "tests/app/icons/icons-fixture.h"
#include "tests/support/applications.h"
#include "tests/support/sandbox.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "util/zov-pixbuf.h"

constexpr guint32 kGreen = 0x00ff00ff;
constexpr guint32 kBlue = 0x0000ffff;
constexpr LorvanIconBox kSmall = {160, 120};
// As the queue limit this stands for a crowded view, where a thumbnail is not waited for; tests of
// a sparse view pass 8.
constexpr int kManyCells = 50;

class IconFactory : public IconsFixture {
 protected:
  Ref<GdkPixbuf> load(LorvanFile *file, LorvanIconBox box = kSmall, int queue_limit = kManyCells) {
    return lorvan_icon_factory_load_file_icon_full(factory, file, LORVAN_FILE_ICON_STATE_DEFAULT, box.width,
                                                   box.height, queue_limit, true);
  }

  // What a view shows once the icon decoder has answered, at whose "decoded" a view draws again.
  Ref<GdkPixbuf> load_decoded(LorvanFile *file, LorvanIconBox box = kSmall) {
    // The first result is dropped, as this call only starts the decoding. The factory is asked
    // again once the decoder is idle.
    load(file, box);
    EXPECT_TRUE(wait_until(zov_icon_decoder_is_idle));
    return load(file, box);
  }

  // What a view shows once it has nothing more to wait for.
  Ref<GdkPixbuf> load_finally(LorvanFile *file, LorvanIconBox box = kSmall) {
    // The image is fetched before the state is looked at, so one fetched during loading is out of
    // date and the loop goes round again. A later round may itself start loading a larger
    // thumbnail. If the wait times out, the last image is returned as it is.
    for (;;) {
      auto image = load(file, box);
      auto loading = [file] { return lorvan_file_get_thumb_state(file) == LORVAN_FILE_THUMB_STATE_LOADING; };
      if (!loading() || !wait_until([&] { return !loading(); }))
        return image;
    }
  }

  static guint32 color_of(const Ref<GdkPixbuf> &image) {
    // Reads a point in the lower right quarter, away from the frame: 126, 96 in a picture of
    // 169x129.
    return pixel_at(image, gdk_pixbuf_get_width(image) * 3 / 4, gdk_pixbuf_get_height(image) * 3 / 4);
  }

  Ref<GdkPixbuf> icon(const char *name, int size = 48, bool fallback = false) {
    return lorvan_icon_factory_load_icon(factory, name, size, fallback);
  }

  // Read in full, as a view has it read before it draws the launcher.
  static Ref<LorvanFile> launcher(const std::string &name, const std::string &icon) {
    auto entry = file(write_desktop_entry(name, "Type=Application\nName=Tool\nExec=true\nIcon=" + icon));
    lorvan_file_get_info(entry);
    return entry;
  }
};

TEST_F(IconFactory, CachesIconsUntilAThemeChanges) {
  auto first = icon("folder");
  // Equal pointers mean the cached pixbuf was handed out again. As "first" keeps the old one
  // alive, a new pixbuf cannot take its address, which makes the inequality below meaningful.
  EXPECT_EQ(icon("folder").get(), first.get());
  EXPECT_EQ(size_text(icon("folder", 16)), "16x16");
  g_signal_emit_by_name(gtk_icon_theme_get_default(), "changed");
  EXPECT_NE(icon("folder").get(), first.get());
}

TEST_F(IconFactory, OldNamesHaveStandInsAndUnknownOnesTheFallback) {
  for (const char *name :
       {"gnome-fs-directory", "gnome-fs-directory-accept", "gnome-fs-home", "gnome-fs-trash-full",
        "gnome-fs-loading-icon", "emblem-noread", "emblem-nowrite", "emblem-symbolic-link"})
    EXPECT_EQ(size_text(icon(name)), "48x48") << name;

  picture("icon.png", 48, 48);
  // An unknown name, an empty one and a missing file are treated alike: nothing without the
  // fallback, and a picture of the size asked with it.
  for (std::string name : Strings{"no-such-icon", "", home_path("no-such-icon.png")}) {
    EXPECT_FALSE(icon(name.c_str())) << name;
    EXPECT_EQ(size_text(icon(name.c_str(), 24, true)), "24x24") << name;
  }
}

// A drawing of the user's own is decoded apart, at the size asked, and not from its stored thumbnail.
TEST_F(IconFactory, AnSvgIconIsScaledToTheSizeAsked) {
  write_file("icons/drawn.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
             "<rect width='16' height='16' fill='#0000ff'/></svg>");
  gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), home_path("icons").c_str());
  // Were the thumbnail used for the icon, the result would be green instead of the drawing's blue.
  store_thumbnail(file("icons/drawn.svg").get(), {120, 120}, kGreen);
  icon("drawn", 24);
  ASSERT_TRUE(wait_until(zov_icon_decoder_is_idle));
  auto drawn = icon("drawn", 24);
  EXPECT_EQ(size_text(drawn), "24x24");
  EXPECT_EQ(color_of(drawn), kBlue);
}

TEST_F(IconFactory, MakesAFramedThumbnailAndReplacesItWhenTheFileChanges) {
  auto photo = picture("photo.png", 640, 480);
  EXPECT_EQ(load(photo).get(), load(picture("other.png", 8, 8).get()).get()) << "both show the loading icon";
  auto thumbnail = load_finally(photo);
  // The picture is fitted to 160x120 and the frame adds 9 pixels each way.
  EXPECT_EQ(size_text(thumbnail), "169x129");
  EXPECT_EQ(load(photo).get(), thumbnail.get());
  EXPECT_THAT(lorvan_file_get_meta_string(photo), testing::StartsWith("640x480 "));
  EXPECT_EQ(size_text(load(photo, {48, 48})), "64x49");

  picture("photo.png", 240, 480);
  // Both versions may be written within the same second, so the time is set to a clearly different
  // one. It lies in the past, so any difference has to count as a change, not just a newer time.
  set_time("photo.png", 1000);
  lorvan_file_reload(photo);
  // A height of 480 is brought down to 120, which makes the width 60.
  EXPECT_EQ(size_text(load_finally(photo)), "60x120") << "too small for a frame";
  EXPECT_EQ(size_text(load(photo, {48, 48})), "32x64");
  EXPECT_THAT(lorvan_file_get_meta_string(photo), testing::StartsWith("240x480 "));
}

TEST_F(IconFactory, WaitsForAStoredThumbnailOnlyWhenFewCellsAreInSight) {
  auto few = picture("few.png", 64, 48), many = picture("many.png", 64, 48);
  store_thumbnail(few, kSmall, kGreen);
  store_thumbnail(many, kSmall, kGreen);
  // With 8 cells the very first request already returns the stored thumbnail; with the default of
  // 50 it returns something else and the thumbnail follows.
  EXPECT_EQ(color_of(load(few, kSmall, 8)), kGreen);
  EXPECT_NE(color_of(load(many)), kGreen);
  EXPECT_EQ(color_of(load_finally(many)), kGreen);
}

TEST_F(IconFactory, ADialogGetsAThumbnailOfItsSizeOrThePlainIcon) {
  auto stored = picture("stored.png", 64, 48), fresh = picture("fresh.png", 64, 48);
  store_thumbnail(stored, kSmall, kGreen);
  auto for_dialog = [&](LorvanFile *file) {
    return lorvan_icon_factory_load_file_icon(factory, file, LORVAN_FILE_ICON_STATE_DEFAULT, 48);
  };
  // Thumbnails are still switched off here, so this is the plain icon although one is stored. It
  // serves as the reference for the file without a thumbnail at the end.
  auto plain = for_dialog(stored);
  g_object_set(factory, "show-thumbnails", TRUE, nullptr);
  EXPECT_EQ(color_of(for_dialog(stored)), kGreen);
  EXPECT_EQ(gdk_pixbuf_get_width(for_dialog(stored).get()), 48);
  // A dialog does not wait for a thumbnail to be made, so it gets the same plain icon.
  EXPECT_EQ(for_dialog(fresh).get(), plain.get());
}

TEST_F(IconFactory, ALargerThumbnailServesToMakeTheSmallerUnlessItIsOutOfDate) {
  auto current = picture("current.png", 640, 480), edited = picture("edited.png", 640, 480);
  // Only the large size is stored for this one. A green small thumbnail must therefore have been
  // made from it, not from the blue picture.
  store_thumbnail(current, {512, 512}, kGreen);
  store_thumbnail(edited, {512, 512}, kGreen);
  store_thumbnail(edited, kSmall, kGreen);
  // The new time puts both stored sizes of this file out of date, so neither may be shown nor
  // scaled down, and the result is made from the picture itself.
  set_time("edited.png", 1000);
  lorvan_file_reload(edited);
  EXPECT_EQ(color_of(load_finally(current)), kGreen);
  EXPECT_NE(color_of(load(edited, kSmall, 8)), kGreen);
  EXPECT_EQ(color_of(load_finally(edited)), kBlue);
}

TEST_F(IconFactory, APhotographGetsItsSmallThumbnailFirst) {
  auto photo = picture("photo.jpg", 1200, 900);
  auto is_stored = [&](int side) {
    return exists(*lorvan_vfs_get_thumb_path(side, side, false, false, lorvan_file_get_info(photo), nullptr));
  };
  SignalCount changes(photo, "changed");
  load(photo, {384, 288});
  // The first report comes when the small thumbnail is ready. At that moment the large one must
  // not be on disk yet, or the view would have waited for it.
  ASSERT_EVENTUALLY(changes.count == 1);
  EXPECT_TRUE(is_stored(128));
  EXPECT_FALSE(is_stored(512));
  // 1200x900 brought to 512 on its longer side is 512x384, and the frame adds 9 each way.
  EXPECT_EQ(size_text(load_finally(photo, {384, 288})), "521x393");
}

TEST_F(IconFactory, DrawingAFileWithoutAThumbnailComesToRest) {
  write_file("damaged.png", "not a picture");
  write_file("notes.txt", "words");
  for (auto subject : {file("damaged.png"), file("notes.txt")}) {
    // Connected before the first drawing, so even the failed attempt may not report a change. The
    // monitor is counted only from the second drawing on. A report from either would make a view
    // draw again, and so on without end.
    SignalCount changes(subject, "changed");
    load_finally(subject);
    SignalCount reports(monitor, "files-changed");
    load(subject);
    EXPECT_EQ(lorvan_file_get_thumb_state(subject), LORVAN_FILE_THUMB_STATE_NONE);
    EXPECT_EQ(changes.count + reports.count, 0);
  }
}

TEST_F(IconFactory, AnIconFileIsDrawnAtTheSizeAskedUntilItChanges) {
  write_file("icons/drawn.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
             "<rect width='16' height='16' fill='#00ff00'/></svg>");
  // Pictures are scaled to fit the 48 pixel box with their proportions kept, so 100x50 gives
  // 48x24, and small ones are enlarged. The zeros mark the drawing that is already written above.
  for (auto [name, width, height, expected] : {std::tuple{"square.png", 64, 64, "48x48"},
                                               {"wide.jpg", 100, 50, "48x24"},
                                               {"photo.jpg", 4000, 2000, "48x24"},
                                               {"small.png", 16, 16, "48x48"},
                                               {"drawn.svg", 0, 0, "48x48"}}) {
    std::string icon_file = home_path(std::string("icons/") + name);
    if (width > 0)
      write_file(icon_file, encode_image(plain_picture(width, height, kGreen).get(),
                                         g_str_has_suffix(name, ".png") ? "png" : "jpeg"));
    auto tool = launcher(strprintf("%s.desktop", name), icon_file);
    auto drawn = load_decoded(tool, {48, 48});
    EXPECT_EQ(size_text(drawn), expected) << name;
    // Picks the green channel out of an RGBA value, with a tolerance of 2 because JPEG does not
    // keep colours exactly.
    EXPECT_NEAR(int(color_of(drawn) >> 16 & 0xff), 0xff, 2) << name;
    EXPECT_EQ(load(tool, {48, 48}).get(), drawn.get()) << name << " is cached";
    // In a box of 160x120 a picture twice as wide as high is limited by the width, giving 160x80,
    // and a square one by the height. The drawing's zeros count as square.
    EXPECT_EQ(size_text(load_decoded(tool, {160, 120})), width > height ? "160x80" : "120x120") << name;
  }

  auto tool = launcher("tool.desktop", home_path("icons/square.png"));
  auto green = load_decoded(tool, {48, 48});
  // The new picture has the same name and dimensions, so only the modification time can tell the
  // factory that its cached icon is stale.
  write_file("icons/square.png", encode_image(plain_picture(64, 64, kBlue).get(), "png"));
  set_time("icons/square.png", 1000);
  EXPECT_EQ(color_of(load_decoded(tool, {48, 48})), kBlue);
  EXPECT_EQ(color_of(lorvan_icon_factory_load_file_icon(factory, tool, LORVAN_FILE_ICON_STATE_DEFAULT, 48)),
            kBlue);
}

TEST_F(IconFactory, ADialogShowsTheIconFileOfALauncherNotYetRead) {
  write_file("green.png", encode_image(plain_picture(48, 48, kGreen).get(), "png"));
  // Made without the launcher helper, which would read the entry first; here the factory has to
  // find the icon's name for itself.
  auto tool = file(write_desktop_entry(
      "tool.desktop", "Type=Application\nName=Tool\nExec=true\nIcon=" + home_path("green.png")));
  // Its file's own icon first, and the image once it is decoded.
  lorvan_icon_factory_load_file_icon(factory, tool, LORVAN_FILE_ICON_STATE_DEFAULT, 48);
  ASSERT_TRUE(wait_until(zov_icon_decoder_is_idle));
  EXPECT_EQ(color_of(lorvan_icon_factory_load_file_icon(factory, tool, LORVAN_FILE_ICON_STATE_DEFAULT, 48)),
            kGreen);
}

TEST_F(IconFactory, AnIconFileThatCannotBeDrawnLeavesTheThemedIcon) {
  // Root could read closed.png in spite of its mode of 0.
  become_unprivileged();
  std::string png = encode_image(plain_picture(64, 64, kGreen).get(), "png");
  write_file("folder/inside");
  write_file("damaged.png", "not a picture");
  // The first 24 bytes of a PNG end just after the width and height, so the size can be read but
  // no pixels follow.
  write_file("cut-short.png", png.substr(0, 24));
  write_file("vast.jpg",
             with_frame_size(encode_image(plain_picture(40, 30, kGreen).get(), "jpeg"), 17000, 16000));
  write_file("closed.png", png, 0);
  write_file("vast.png", vast_png(16000, 16000));
  // One pixel over the largest side, and only one pixel high: the length alone must be enough to
  // refuse it.
  write_file("long.png", vast_png(kLargestIconImageSide + 1, 1));
  auto plain = launcher("plain.desktop", "");
  auto themed = load(plain, {48, 48});
  for (const char *name : {"missing.png", "folder", "damaged.png", "cut-short.png", "vast.jpg", "closed.png",
                           "vast.png", "long.png"}) {
    auto tool = launcher(strprintf("%s.desktop", name), home_path(name));
    // The same pointer as the plain launcher's icon, so the ordinary themed icon is used and no
    // substitute is made.
    EXPECT_EQ(load_decoded(tool, {48, 48}).get(), themed.get()) << name;
  }

  auto tool = launcher("tool.desktop", home_path("vast.png"));
  EXPECT_EQ(load_decoded(tool, {48, 48}).get(), themed.get());
  write_file("vast.png", png);
  // The refusal just above may be remembered only for as long as the file stays the same; a new
  // time must lead to a new attempt.
  set_time("vast.png", 1000);
  EXPECT_EQ(color_of(load_decoded(tool, {48, 48})), kGreen) << "once it has changed";
}

// A theme icon is found among the user's own icon folders too, where anyone's file may lie: a launcher of
// a downloaded folder may name one that a game or an archive put there. Only a theme icon of the system's
// installation is decoded in the program's own; one of the user's is decoded apart like any image file,
// and until it is none is given, as for an unknown name.
TEST_F(IconFactory, AThemeIconOfTheUsersOwnFoldersIsDecodedApart) {
  std::vector<HostileImage> images = hostile_images();
  auto turbulence = std::ranges::find(images, "turbulence.svg", &HostileImage::name);
  // The iterator is dereferenced below, so a missing sample has to end the test here.
  ASSERT_NE(turbulence, images.end());
  const std::string apps = ".local/share/icons/hicolor/48x48/apps/",
                    drawings = ".icons/hicolor/scalable/apps/";
  write_file(apps + "evilgif.png", many_frames_gif(4096, 500000));
  write_file(drawings + "evilsvg.svg", turbulence->data);
  write_file(apps + "usergreen.png", encode_image(plain_picture(48, 48, kGreen).get(), "png"));
  write_file(drawings + "userblue.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
             "<rect width='48' height='48' fill='#0000ff'/></svg>");
  // Makes the theme look at its folders again, as the icons were written after it was set up.
  gtk_icon_theme_rescan_if_needed(gtk_icon_theme_get_default());

  auto system_icon = icon("folder");
  EXPECT_TRUE(system_icon) << "drawn at once, as before";
  EXPECT_FALSE(zov_icon_theme_file_is_installed(home_path(apps + "usergreen.png").c_str()));

  // The counts go on from earlier work, so the check at the end uses the difference from this
  // snapshot.
  ZovIconDecoderCounts before = zov_icon_decoder_counts();
  for (const char *name : {"evilgif", "evilsvg", "usergreen", "userblue"})
    EXPECT_FALSE(icon(name)) << name << " is not decoded here";
  int turns = 0;
  // The first condition is true at every call and is there only to count the turns of the wait.
  // Had the decoding blocked the main loop, there would be very few of them.
  EXPECT_TRUE(wait_until([&] { return ++turns > 0 && zov_icon_decoder_is_idle(); }));
  EXPECT_GT(turns, 10) << "the window kept answering while they were decoded";
  EXPECT_EQ(color_of(icon("usergreen")), kGreen);
  EXPECT_EQ(color_of(icon("userblue")), kBlue);
  for (int again = 0; again < 3; ++again) {
    for (const char *name : {"evilgif", "evilsvg"})
      EXPECT_FALSE(icon(name)) << name;
    // Asking again must leave the decoder with nothing to do, which shows that the refusal is
    // remembered.
    EXPECT_TRUE(zov_icon_decoder_is_idle()) << "a refused file is not asked for again";
  }
  // One refusal for each of the two files, however often they were asked for.
  EXPECT_EQ(zov_icon_decoder_counts().images_refused - before.images_refused, 2);
  EXPECT_EQ(icon("folder").get(), system_icon.get());
}
