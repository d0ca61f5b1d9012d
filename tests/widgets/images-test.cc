// The widgets that show image files and icons: the cache, the preview, the icon cell and the icon chooser.
#include "tests/support/images.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <thread>

#include "tests/support/display.h"
#include "tests/support/leaks.h"
#include "tests/support/modal.h"
#include "tests/support/test.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-md5.h"
#include "widgets/zov-cell-renderer-icon.h"
#include "widgets/zov-icon-chooser-dialog.h"
#include "widgets/zov-icon-chooser-model.h"
#include "widgets/zov-thumbnail-preview.h"
#include "widgets/zov-thumbnail.h"

// Red, green, blue and alpha from the highest byte down, as gdk_pixbuf_fill() reads them.
constexpr guint32 kRed = 0xff0000ff;

// Saves an image of one plain colour under the test's home folder and returns its full path. An
// existing file of that name is overwritten, which the cache test uses to change an image in
// place.
static std::string write_image(const std::string &name, int width, int height, guint32 rgba = kRed) {
  auto image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
  gdk_pixbuf_fill(image, rgba);
  std::string path = write_file(name);
  gdk_pixbuf_save(image, path.c_str(), "png", nullptr, nullptr);
  return path;
}

// Escapes what a URI may not contain, so "a b.png" ends in "a%20b.png". The cache names its files
// by this escaped form.
static std::string uri_of(const std::string &path) {
  return take_string(g_filename_to_uri(path.c_str(), nullptr, nullptr));
}

TEST(ThumbnailCache, KeepsAThumbnailUntilItsFileChanges) {
  std::string path = write_image("a b.png", 400, 200);
  auto height = [&](int size) {
    return gdk_pixbuf_get_height(_zov_thumbnail_lookup_or_create_for_path(path.c_str(), size, nullptr).get());
  };
  // Sets the file's time explicitly: two writes in one test may fall within the same second and
  // would look like no change.
  auto set_time = [&](time_t time) {
    utimbuf times{time, time};
    utime(path.c_str(), &times);
  };
  set_time(1000);
  // The longer side is fitted to the size: 400 by 200 becomes 128 by 64, and 256 by 128 at the
  // large size.
  EXPECT_EQ(height(128), 64);
  EXPECT_EQ(height(256), 128);
  // The name is the MD5 of the URI, so both sizes share it and only the folder differs.
  std::string name = zov_str_get_md5_str(uri_of(path).c_str()) + ".png";
  EXPECT_EQ(list_folder(".thumbnails/normal"), Strings{name});
  EXPECT_EQ(list_folder(".thumbnails/large"), Strings{name});

  write_image("a b.png", 400, 100);
  // The content is new but the time is the old one, so the cached thumbnail still counts. Only the
  // new time below leads to another, 128 * 100 / 400 = 32 high.
  set_time(1000);
  EXPECT_EQ(height(128), 64);
  set_time(2000);
  EXPECT_EQ(height(128), 32);

  Owned<GError> error;
  // The thumbnail exists but was made for another URI, which is reported as if there were no file.
  _zov_thumbnail_load_checked(home_path(".thumbnails/normal/" + name).c_str(), "file:///other", -1,
                              out(error));
  EXPECT_TRUE(g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT));
  // A plain PNG under the right name lacks the URI and time that a thumbnail records about its
  // source, so it cannot be matched to the image and is passed over.
  write_image(".thumbnails/normal/" + name, 10, 10);
  EXPECT_FALSE(_zov_thumbnail_lookup_for_uri(uri_of(path).c_str(), 128, nullptr))
      << "it says nothing of its file";
}

TEST(ThumbnailCache, GivesTheImageEvenIfItCannotBeKept) {
  // A file where the folder should be makes saving impossible, while the thumbnail in memory is
  // still returned.
  write_file(".thumbnails");
  ExpectedLog warning("Failed to save generated thumbnail for");
  EXPECT_TRUE(_zov_thumbnail_lookup_or_create_for_path(write_image("a.png", 9, 9).c_str(), 128, nullptr));
}

TEST(ThumbnailPreview, NamesAndSizesAnythingAndFramesPhotographs) {
  open_display();
  GtkWidget *preview = gtk_widget_new(zov_thumbnail_preview_get_type(), nullptr);
  TestWindow window(preview, 170, 260);
  auto labels = widgets_within(preview, GTK_TYPE_LABEL);
  auto text = [&](int index) { return std::string(gtk_label_get_text(GTK_LABEL(labels[index]))); };
  auto show = [&](const std::string &uri) {
    zov_thumbnail_preview_set_uri(ZOV_THUMBNAIL_PREVIEW(preview), uri.c_str());
  };
  EXPECT_EQ(text(1), "No file selected");

  // Opening a FIFO for reading blocks until someone writes, so the preview must recognise one by
  // its type and not by its content.
  mkfifo(home_path("pipe").c_str(), 0600);
  // Truncating upwards makes a file of 5 GiB that takes hardly any disk space; the size exceeds
  // what 32 bits can hold.
  ASSERT_EQ(truncate(write_file("huge").c_str(), 5LL << 30), 0);
  // Each text is the name label, a colon and the size label. Bytes are used up to 1024 and larger
  // units from 1025. Missing and remote files have no size, and a URI without a last part is shown
  // whole.
  const std::pair<std::string, const char *> cases[] = {
      {uri_of(write_file("a b", std::string(1024, 'x'))), "a b: 1024 B"},
      {uri_of(write_file("more", std::string(1025, 'x'))), "more: 1.0 kB"},
      {uri_of(home_path("huge")), "huge: 5.0 GB"},
      {uri_of(home_path("pipe")), "pipe: FIFO"},
      {uri_of(make_folder("place")), "place: Folder"},
      {uri_of(home_path("missing")), "missing: "},
      {"ftp://host/far", "far: "},
      {"ftp://host/", "ftp://host/: "},
  };
  for (auto &[uri, description] : cases) {
    show(uri);
    EXPECT_EQ(text(1) + ": " + text(2), description);
  }

  GtkImage *image = GTK_IMAGE(widgets_within(preview, GTK_TYPE_IMAGE).front());
  for (const char *special : {"pipe", "place"}) {
    show(uri_of(home_path(special)));
    auto icon = get_property<std::string>(image, "icon-name");
    // The name must exist in the current theme, or the user would see a broken image.
    EXPECT_TRUE(gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), icon.c_str())) << icon;
  }
  // The small image keeps its 100 pixels. The translucent one is scaled to 128 without a frame,
  // and the opaque photograph is scaled to 128 and framed, which adds 9.
  for (auto [path, width] : {std::pair{write_image("small.png", 100, 100), 100},
                             {write_image("lucent.png", 300, 300, 0xff000080), 128},
                             {write_image("photo.png", 300, 200), 137}}) {
    // Decoded apart, and shown once it is.
    show(uri_of(path));
    // The storage type is tested first because GTK complains when a pixbuf is asked of an image
    // that shows something else, as this one does until decoding is done.
    ASSERT_EVENTUALLY(gtk_image_get_storage_type(image) == GTK_IMAGE_PIXBUF &&
                      gdk_pixbuf_get_width(gtk_image_get_pixbuf(image)) == width)
        << path;
  }
  snapshot("thumbnail-preview");

  // What is offered as an icon is previewed as an icon is drawn: not a picture too large to be one.
  std::string vast = write_file("vast.png", vast_png(16000, 16000));
  show(uri_of(vast));
  ASSERT_EVENTUALLY(zov_icon_decoder_is_refused(vast.c_str()));
  // The refused file leaves the stock image standing.
  EXPECT_EQ(gtk_image_get_storage_type(image), GTK_IMAGE_STOCK);
}

TEST(IconCell, FitsAndCentresItsImageAndFollowsTheState) {
  open_display();
  GtkWidget *widget = gtk_drawing_area_new();
  TestWindow window(widget);
  auto cell = sink(zov_cell_renderer_icon_new());
  auto canvas = adopt(gdk_pixmap_new(zov_widget_get_window(widget), 48, 48, -1));

  // The red of one pixel in the middle column, on black.
  auto red_at = [&](int y, GtkCellRendererState flags = {}) {
    GdkRectangle area{0, 0, 48, 48};
    gdk_draw_rectangle(canvas, zov_widget_get_style(widget)->black_gc, TRUE, 0, 0, 48, 48);
    gtk_cell_renderer_render(cell, canvas, widget, &area, &area, &area, flags);
    return *gdk_pixbuf_get_pixels(
        adopt(gdk_pixbuf_get_from_drawable(nullptr, canvas, nullptr, 24, y, 0, 0, 1, 1)).get());
  };
  // With no icon set, and below with an unknown one, the cell must draw nothing and not fail.
  EXPECT_EQ(red_at(24), 0);
  g_object_set(cell, "icon", "no-such-icon", nullptr);
  EXPECT_EQ(red_at(24), 0);
  g_object_set(cell, "icon", "gnome-fs-directory", nullptr);
  EXPECT_GT(red_at(24), 0);

  // Decoded apart, and drawn once it is.
  g_object_set(cell, "icon", write_image("wide.png", 64, 32).c_str(), nullptr);
  // Each poll draws the cell again, which both asks for the image and sees when it has come.
  ASSERT_EVENTUALLY(red_at(12) == 255);
  // 64 by 32 fits into 48 as 48 by 24, centred with 12 rows above and below: it fills rows 12 to
  // 35, and 11 and 36 stay black.
  for (auto [y, red] : {std::pair{11, 0}, {12, 255}, {35, 255}, {36, 0}})
    EXPECT_EQ(red_at(y), red) << y;
  // The widget has no focus, so a selected cell is tinted with the colour of the active state. The
  // tolerance of 1 allows for rounding.
  EXPECT_NEAR(red_at(24, GTK_CELL_RENDERER_SELECTED),
              zov_widget_get_style(widget)->base[GTK_STATE_ACTIVE].red >> 8, 1);
  g_object_set(cell, "sensitive", FALSE, nullptr);
  EXPECT_LT(red_at(24), 255);
  g_object_set(cell, "sensitive", TRUE, nullptr);

  // Neither a missing file nor a refused one is drawn, and the refused one is refused once, however often
  // the cell is drawn.
  g_object_set(cell, "icon", "/missing.png", nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(red_at(24), 0);
  std::string vast = write_file("vast.png", vast_png(16000, 16000));
  g_object_set(cell, "icon", vast.c_str(), nullptr);
  // Drawn once to ask for the image, since the wait below does not draw by itself.
  red_at(24);
  ASSERT_EVENTUALLY(zov_icon_decoder_is_refused(vast.c_str()));
  // Taken after the first refusal, so that any further attempt during the next drawings would show
  // as a higher number.
  int refused = zov_icon_decoder_counts().images_refused;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(red_at(24), 0);
  run_pending();
  EXPECT_EQ(zov_icon_decoder_counts().images_refused, refused);
}

// A theme icon that the user's own icon folders give is decoded apart, as an image file is: the image
// stand-in until it comes, and a hostile one is never drawn nor asked for twice.
TEST(IconCell, AThemeIconOfTheUsersOwnFoldersIsDecodedApart) {
  open_display();
  GtkWidget *widget = gtk_drawing_area_new();
  TestWindow window(widget);
  auto cell = sink(zov_cell_renderer_icon_new());
  auto canvas = adopt(gdk_pixmap_new(zov_widget_get_window(widget), 48, 48, -1));
  auto red_at = [&](int y) {
    GdkRectangle area{0, 0, 48, 48};
    gdk_draw_rectangle(canvas, zov_widget_get_style(widget)->black_gc, TRUE, 0, 0, 48, 48);
    gtk_cell_renderer_render(cell, canvas, widget, &area, &area, &area, {});
    return *gdk_pixbuf_get_pixels(
        adopt(gdk_pixbuf_get_from_drawable(nullptr, canvas, nullptr, 24, y, 0, 0, 1, 1)).get());
  };
  // Every icon theme falls back to hicolor, so these icons are found whichever theme is current.
  const std::string apps = ".local/share/icons/hicolor/48x48/apps/";
  write_file(apps + "userred.png", encode_image(plain_picture(48, 48, 0xff0000ff).get(), "png"));
  write_file(apps + "evilgif.png", many_frames_gif(4096, 500000));
  // The theme remembers the contents of its folders and has to look again to find the files just
  // written.
  gtk_icon_theme_rescan_if_needed(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));

  g_object_set(cell, "icon", "userred", nullptr);
  EXPECT_LT(red_at(24), 255) << "not decoded here";
  ASSERT_EVENTUALLY(red_at(24) == 255);

  g_object_set(cell, "icon", "evilgif", nullptr);
  // Read before the first drawing, which is what asks for the image, so exactly one refusal must
  // be added.
  int refused = zov_icon_decoder_counts().images_refused;
  red_at(24);
  ASSERT_EVENTUALLY(zov_icon_decoder_counts().images_refused == refused + 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_LT(red_at(24), 255);
  // Lets any repeated request run its course before the count is compared, or a late refusal would
  // go unnoticed.
  run_pending();
  EXPECT_TRUE(zov_icon_decoder_is_idle());
  EXPECT_EQ(zov_icon_decoder_counts().images_refused, refused + 1);
}

// Another program may put a vast image in the place of a small one at any moment: what was checked is what
// is decoded.
TEST(IconCell, AnImageSwappedWhileItIsDrawnIsDecodedOnlyAsItWasChecked) {
  constexpr long kModestGrowthKib = 200 * 1024;  // a vast image decoded once would take 750 MiB
  open_display();
  GtkWidget *widget = gtk_drawing_area_new();
  TestWindow window(widget);
  auto cell = sink(zov_cell_renderer_icon_new());
  auto canvas = adopt(gdk_pixmap_new(zov_widget_get_window(widget), 48, 48, -1));
  std::string small = write_image("small.png", 40, 40), vast = write_file("vast.png", vast_png(16000, 16000));
  // Thumbnails are told apart by the time of their images.
  struct utimbuf long_ago {
    1000000, 1000000
  };
  ASSERT_EQ(utime(vast.c_str(), &long_ago), 0);
  std::string icon = home_path("icon.png"), replacement = home_path("replacement.png");
  // The cell is given a link, so its target can change while the path stays the same.
  make_link("icon.png", small);

  // Atomic, as the main thread writes it while the other one reads it.
  std::atomic<bool> stop = false;
  std::thread swapper([&] {
    for (int i = 0; !stop; ++i) {
      // The new link is made under a second name and renamed over the first. Renaming replaces it
      // in one step, so the icon's path leads to one of the two images at any moment and is never
      // missing. Even turns choose the vast image, odd ones the small.
      unlink(replacement.c_str());
      if (symlink(i % 2 ? small.c_str() : vast.c_str(), replacement.c_str()) == 0)
        rename(replacement.c_str(), icon.c_str());
    }
  });
  struct rusage before, after;
  // Linux gives the peak memory of the process in KiB. A peak never falls, so even a vast image
  // decoded and freed at once between the two readings would show.
  getrusage(RUSAGE_SELF, &before);
  g_object_set(cell, "icon", icon.c_str(), nullptr);
  // Many drawings, so that swaps fall at different points between checking and decoding.
  for (int i = 0; i < 300; ++i) {
    GdkRectangle area{0, 0, 48, 48};
    gtk_cell_renderer_render(cell, canvas, widget, &area, &area, &area, {});
  }
  // Has to come before join(), which would otherwise wait forever; the thread also uses local
  // strings by reference and must end before they do.
  stop = true;
  swapper.join();
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, kModestGrowthKib);
}

TEST(IconChooser, ModelSortsAThemeAndFollowsItsChanges) {
  open_display();
  // A theme with two folders of different contexts, so the model has categories to tell apart.
  write_file("icons/own/index.theme",
             "[Icon Theme]\nName=Own\nDirectories=types,places\n"
             "[types]\nSize=16\nContext=MimeTypes\n[places]\nSize=16\nContext=Places\n");
  for (const char *name :
       {"own/types/zz-B", "own/types/zz-c", "own/places/zz-c", "zz-a", "own/types/zz-c.symbolic"})
    write_image(strprintf("icons/%s.png", name), 16, 16);
  auto theme = adopt(gtk_icon_theme_new());
  auto icons = zov_icon_chooser_model_get_for_theme(theme);
  // Asking again for the same theme must give the same model and not a second one.
  EXPECT_EQ(zov_icon_chooser_model_get_for_theme(theme).get(), icons.get());
  EXPECT_FALSE(zov_icon_chooser_model_find(icons, "zz-a"));

  gtk_icon_theme_prepend_search_path(theme, home_path("icons").c_str());
  gtk_icon_theme_set_custom_theme(theme, "own");
  // The model was made before the theme knew these files and must refill itself on this signal.
  g_signal_emit_by_name(theme, "changed");
  auto iter = zov_icon_chooser_model_find(icons, "zz-a");
  ASSERT_TRUE(iter);
  GtkTreeModel *model = GTK_TREE_MODEL(icons.get());
  Strings rows;
  do
    rows.push_back(get_cell<std::string>(model, &*iter, 2) + " " +
                   std::to_string(get_cell<int>(model, &*iter, 0)));
  while (gtk_tree_model_iter_next(model, &*iter));
  // Sorting ignores case, so "zz-B" comes between "zz-a" and "zz-c". The icon outside the theme's
  // folders gets category 11 and the one in types 8. "zz-c" lies in both folders but is listed
  // once, as 9, so places wins over types; the symbolic variant is left out.
  EXPECT_EQ(rows, (Strings{"zz-a 11", "zz-B 8", "zz-c 9"}));
}

TEST(IconChooser, PicksThemedIconsAndImageFiles) {
  open_display();
  LeaksIgnored in_file_chooser;
  // A weak pointer, because the window is closed by a key at the end and the test then has to see
  // that it is gone.
  Weak<GtkWidget> dialog =
      zov_icon_chooser_dialog_new("Icon", nullptr, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
  ZovIconChooserDialog *chooser = ZOV_ICON_CHOOSER_DIALOG(dialog);
  GtkWidget *ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_OK);
  GtkComboBox *combo = GTK_COMBO_BOX(widgets_within(dialog, GTK_TYPE_COMBO_BOX).front());
  // An unknown name is turned down and leaves nothing chosen, so OK cannot be pressed.
  EXPECT_FALSE(zov_icon_chooser_dialog_set_icon(chooser, "no-such-icon"));
  EXPECT_FALSE(zov_widget_get_sensitive(ok));
  EXPECT_TRUE(zov_icon_chooser_dialog_set_icon(chooser, "user-home"));
  show_and_focus(dialog);
  EXPECT_EQ(zov_icon_chooser_dialog_get_icon(chooser), "user-home");
  // The category follows the icon that was set, so that it can be seen in the list.
  EXPECT_EQ(take_string(gtk_combo_box_get_active_text(combo)), "Location Icons");
  EXPECT_TRUE(zov_widget_get_sensitive(ok));
  snapshot("icon-chooser");

  std::string photo = write_image("photo.png", 300, 200);
  EXPECT_TRUE(zov_icon_chooser_dialog_set_icon(chooser, photo.c_str()));
  // Awaited, because the file chooser selects a file only after it has loaded the folder.
  ASSERT_EVENTUALLY(zov_icon_chooser_dialog_get_icon(chooser) == photo);
  EXPECT_THAT(texts_within(dialog), testing::Contains("photo.png")) << "in the preview";
  snapshot("icon-chooser-files");
  write_file("photo.png", "no image after all");
  // The path is still selected, but the content is examined whenever the icon is asked for, so a
  // file replaced after the choice is not returned.
  EXPECT_EQ(zov_icon_chooser_dialog_get_icon(chooser), std::nullopt);
  write_file("photo.png", vast_png(16000, 16000));
  EXPECT_EQ(zov_icon_chooser_dialog_get_icon(chooser), std::nullopt) << "too large to be an icon";

  EXPECT_TRUE(zov_icon_chooser_dialog_set_icon(chooser, "folder"));
  EXPECT_EQ(zov_icon_chooser_dialog_get_icon(chooser), "folder");
  // The owning pointer is dropped at the end of this line. Only users such as the dialog keep the
  // model alive, and it has to go when they do.
  Weak<ZovIconChooserModel> icons = zov_icon_chooser_model_get_for_widget(dialog).get();
  xdotool({"key", "ctrl+w"});
  ASSERT_EVENTUALLY(!dialog && !icons);
}
