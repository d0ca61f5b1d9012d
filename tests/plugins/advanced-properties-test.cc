/*
 * Tests the property page that the provider factory offers for a desktop entry or an image. The
 * fixture wraps a file's URI and MIME type in a PageFile, collects the pages for it and puts the
 * one it gets into a window. Tests then compare the texts that the page shows, or edit through its
 * widgets and read the file back. A test that rewrites the file under an open page announces this
 * with lorvanx_file_info_changed before it looks at the page again.
 */
#include <sys/stat.h>

#include "extension/lorvanx-provider-factory.h"
#include "tests/support/applications.h"
#include "tests/support/display.h"
#include "tests/support/images.h"
#include "tests/support/test.h"
#include "tests/support/widget-tree.h"
#include "util/zov-jpeg.h"

using testing::IsSupersetOf;

// A file that is nothing but a URI and a type.
ZOV_DECLARE_TYPE(PageFile, page_file, PAGE, FILE, GObject)

struct PageFilePrivate {
  std::string uri;
  std::string type;
};

static void file_info_init(LorvanxFileInfoIface *iface) {
  iface->get_uri = [](LorvanxFileInfo *file) { return g_strdup(priv(PAGE_FILE(file)).uri.c_str()); };
  iface->get_uri_scheme = [](LorvanxFileInfo *file) {
    return g_uri_parse_scheme(priv(PAGE_FILE(file)).uri.c_str());
  };
  iface->has_mime_type = [](LorvanxFileInfo *file, const char *type) -> gboolean {
    // An exact comparison, without parent types or aliases, so a test must name the very type that
    // the page should see.
    return priv(PAGE_FILE(file)).type == type;
  };
}

ZOV_DEFINE_TYPE(PageFile, page_file, G_TYPE_OBJECT, implements<file_info_init>(lorvanx_file_info_get_type()))
static void page_file_class_init(PageFileClass *) {}
static void page_file_init(PageFile *) {}

class AdvancedProperties : public testing::Test {
 protected:
  AdvancedProperties() {
    // Makes GenericName[de] the key that is read and edited, since de_DE falls back to de. TRUE
    // replaces a value inherited from the environment.
    g_setenv("LANGUAGE", "de_DE", TRUE);
    open_display();
  }

  ~AdvancedProperties() override {
    // The page sits in the window, so it goes before the factory whose provider made it is
    // released.
    window.reset();
    lorvanx_provider_factory_release_default();
  }

  static Ref<PageFile> file_of(const std::string &uri, const char *type) {
    auto file = make_object<PageFile>(page_file_get_type());
    priv(file) = {uri, type};
    return file;
  }

  // Can be called repeatedly in one test: the old window goes first, then file, page and window
  // are replaced together. It returns void because ASSERT_EQ needs that, and page holds no
  // reference of its own.
  void open(const std::string &path, const char *type) {
    window.reset();
    file = file_of("file://" + path, type);
    auto pages = lorvanx_collect_property_pages(List<PageFile *>::of(file).get());
    ASSERT_EQ(pages.size(), 1u);
    page = pages.front();
    window.emplace(GTK_WIDGET(page));
  }

  void open_entry(const std::string &lines) {
    open(write_desktop_entry("a.desktop", lines), "application/x-desktop");
  }

  // The directory is built for the offset kFirstDirectory and so has to follow the header
  // directly. The picture's 40 by 30 pixels are what the summaries expect.
  void open_photo(const TestTiff &tiff, const std::vector<TestTag> &tags) {
    std::string exif = tiff.header() + tiff.directory(TestTiff::kFirstDirectory, tags);
    open(write_file("a.jpg", with_exif(encode_image(test_picture(40, 30).get(), "jpeg"), exif)),
         "image/jpeg");
  }

  // Gives "label|text|text", or "Unknown|" for a page that shows no texts. The parentheses build a
  // std::string first, so that the label may be a plain C string.
  std::string summary() {
    return lorvanx_property_page_get_label(page) + ("|" + join(shown_texts(page), "|"));
  }
  GtkEntry *entry(const char *caption) { return GTK_ENTRY(widget_labelled(page, caption)); }

  // Setting the text is followed by an activation, which is what the Enter key causes in an entry.
  void enter(const char *caption, const char *text) {
    gtk_entry_set_text(entry(caption), text);
    gtk_widget_activate(GTK_WIDGET(entry(caption)));
  }

  Ref<PageFile> file;
  LorvanxPropertyPage *page = nullptr;
  std::optional<TestWindow> window;
};

TEST_F(AdvancedProperties, OnlyASingleLocalEntryOrImageGetsAPage) {
  auto image = file_of("file:///a.png", "image/png");
  auto two = List<PageFile *>::of(image);
  // The same file twice still counts as a selection of two, which gets no page although one image
  // alone would.
  two.push_back(image);
  EXPECT_TRUE(lorvanx_collect_property_pages(two).empty());
  for (auto other : {file_of("trash:///0-a.png", "image/png"), file_of("file:///a.txt", "text/plain")})
    EXPECT_TRUE(lorvanx_collect_property_pages(List<PageFile *>::of(other).get()).empty());
}

TEST_F(AdvancedProperties, AnEntrysTypeDecidesItsControls) {
  // The element type is deduced from the spelled-out std::pair, which lets the later rows use bare
  // braces. An entry without a Type is taken for a launcher, while one that cannot be parsed gets
  // a page without controls.
  for (auto [lines, expected] :
       {std::pair{
            "Name=A",
            "Launcher|Description:|Command:|Comment:|Options:|Use startup notification|Run in terminal"},
        {"Type=Link", "Link|Description:|URL:|Comment:"},
        {"Type=Directory", "Directory|Description:|Comment:"},
        {"not a key", "Unknown|"}}) {
    open_entry(lines);
    EXPECT_EQ(summary(), expected);
  }
}

// The German text is shown and replaced, while the plain and French ones, the remark and the order
// of lines stay. Comment had no line yet and is appended; the click flips Terminal from true to
// false.
TEST_F(AdvancedProperties, AnEditChangesOnlyItsOwnKey) {
  open_entry(
      "# mine\nGenericName=Tool\nGenericName[de]=Werkzeug\nGenericName[fr]=Outil\nExec=old\nTerminal=true");
  EXPECT_STREQ(gtk_entry_get_text(entry("Description:")), "Werkzeug");
  enter("Description:", "Gerät");
  enter("Comment:", "new");
  gtk_button_clicked(GTK_BUTTON(button_labelled(page, "Run in terminal")));
  EXPECT_EQ(
      read_file("a.desktop"),
      "[Desktop Entry]\n# mine\nGenericName=Tool\nGenericName[de]=Gerät\nGenericName[fr]=Outil\nExec=old\n"
      "Terminal=false\nComment=new\n");
}

TEST_F(AdvancedProperties, LeavingAFieldSavesItOnlyIfItWasEdited) {
  // The first is longer than an entry holds.
  for (std::string lines : {"GenericName=" + std::string(100000, 'W'), std::string("Exec=caf\xe9")}) {
    // Neither value can be shown unchanged, as a lone \xe9 is not valid UTF-8. Comparing the
    // entry's text with the file would therefore mistake an untouched field for an edited one.
    open_entry(lines);
    std::string before = read_file("a.desktop");
    gtk_widget_grab_focus(GTK_WIDGET(entry("Description:")));
    // Goes from Description through Command to Comment, so two fields are left without an edit.
    xdotool({"key", "Tab", "Tab"});
    EXPECT_EQ(read_file("a.desktop"), before);
  }

  // Focus is still in Comment from the last round. The reload must refresh Command but spare the
  // text half typed here, which the next Tab then saves into the new contents.
  xdotool({"type", "typed"});
  write_desktop_entry("a.desktop", "Exec=other\nTerminal=true");
  lorvanx_file_info_changed(LORVANX_FILE_INFO(file));
  EXPECT_STREQ(gtk_entry_get_text(entry("Command:")), "other");
  xdotool({"key", "Tab"});
  EXPECT_EQ(read_file("a.desktop"), "[Desktop Entry]\nExec=other\nTerminal=true\nComment=typed\n");
}

TEST_F(AdvancedProperties, AFailedSaveIsReportedAndKeepsTheFile) {
  // Root may write to a file of mode 0444, so the second failure would not happen with root's
  // rights.
  become_unprivileged();
  open_entry("Exec=old");
  auto expect_failure = [&](int error_number) {
    GtkWidget *message = shown_toplevel(GTK_TYPE_MESSAGE_DIALOG);
    ASSERT_TRUE(message);
    EXPECT_THAT(shown_texts(message), IsSupersetOf({"Failed to save \"" + home_path("a.desktop") + "\".",
                                                    strprintf("%s.", g_strerror(error_number))}));
    gtk_dialog_response(GTK_DIALOG(message), GTK_RESPONSE_CLOSE);
    EXPECT_EQ(read_file("a.desktop"), "[Desktop Entry]\nExec=old\n");
    EXPECT_STREQ(gtk_entry_get_text(entry("Command:")), "old");
  };
  {
    // The group header with its newline already takes 16 bytes, so a limit of 10 stops the write
    // with EFBIG. The limit ends with this block, before the report is examined.
    FileSizeLimit full(10);
    enter("Command:", "new");
  }
  expect_failure(EFBIG);

  // The file stays readable, so its old value can be shown again. After the refused save the
  // controls are locked.
  chmod(home_path("a.desktop").c_str(), 0444);
  enter("Command:", "new");
  expect_failure(EACCES);
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(entry("Command:"))));
  EXPECT_FALSE(gtk_widget_is_sensitive(button_labelled(page, "Run in terminal")));
}

TEST_F(AdvancedProperties, AnImageWithoutExifShowsOnlyTypeAndSize) {
  open(write_file("a.png", encode_image(test_picture(40, 30).get(), "png")), "image/png");
  EXPECT_EQ(summary(), "Image|Image Type:|png (PNG)|Image Size:|40x30 pixels");
  // The MIME type in the PageFile is still image/png, so the page remains and both facts turn to
  // Unknown.
  write_file("a.png", "no image");
  lorvanx_file_info_changed(LORVANX_FILE_INFO(file));
  EXPECT_EQ(summary(), "Image|Image Type:|Unknown|Image Size:|Unknown");
}

TEST_F(AdvancedProperties, ExifTagsAreShownInWords) {
  for (TestTiff tiff : {TestTiff{false}, TestTiff{true}}) {
    // A fraction is one value of eight bytes, numerator before denominator. Both are built through
    // tiff, so that they match the header of the round: 1 and 200 show as 0.005, -3 and 2 as -1.5.
    auto fraction = [&](guint16 id, ZovExifType type, int numerator, int denominator) {
      return TestTag{id, guint16(type), 1, tiff.u32(numerator) + tiff.u32(denominator)};
    };
    // Holds odd values on purpose: a zero denominator and a flash tag with two values give
    // Unknown, the metering mode 255 has no words and appears as a number, and 0x9999 is left out.
    // "Brand" has a count of 5 and thus no closing NUL. ISO stands first here but is shown last,
    // so the page has its own order.
    open_photo(tiff, {tiff.short_tag(0x8827, 400),
                      {0x010F, ZOV_EXIF_ASCII, 5, "Brand"},
                      tiff.text_tag(0x0110, "Caf\xe9"),
                      fraction(0x829A, ZOV_EXIF_RATIONAL, 1, 200),
                      tiff.short_tag(0x8822, 2),
                      fraction(0x9202, ZOV_EXIF_RATIONAL, 1, 0),
                      tiff.short_tag(0x9207, 255),
                      {0x9209, ZOV_EXIF_SHORT, 2, tiff.u32(0)},
                      fraction(0x9201, ZOV_EXIF_SRATIONAL, -3, 2),
                      tiff.long_tag(0x9999, 1)});
    snapshot("image-page");
    EXPECT_EQ(
        summary(),
        "Image|Image Type:|jpeg (JPEG)|Image Size:|40x30 pixels|Camera Brand:|Brand|Camera Model:|Caf\uFFFD|"
        "Exposure Time:|0.005 sec.|Exposure Program:|Normal program|Aperture Value:|Unknown|"
        "Metering Mode:|255|Flash Fired:|Unknown|Shutter Speed:|-1.5|ISO Speed Ratings:|400");
  }
}

// A camera's photo may hold a colour profile and maker notes of more than a megabyte before its frame.
TEST_F(AdvancedProperties, APhotoWithMuchMetadataShowsItsSizeAndFacts) {
  TestTiff tiff;
  std::string photo = with_exif(
      encode_image(test_picture(40, 30).get(), "jpeg"),
      tiff.header() + tiff.directory(TestTiff::kFirstDirectory, {{0x010F, ZOV_EXIF_ASCII, 5, "Brand"}}));
  // Behind the EXIF data, as cameras write it.
  size_t frame = photo.find("\xFF\xDB");
  // The length 0xFDEA is 65002: 65000 bytes of filler and the two length bytes themselves. Twenty
  // such segments put about 1.3 million bytes before the tables and the frame.
  for (int i = 0; i < 20; ++i)
    photo.insert(frame, std::string("\xFF\xE2\xFD\xEA", 4) + std::string(65000, 'p'));
  open(write_file("camera.jpg", photo), "image/jpeg");
  EXPECT_EQ(summary(), "Image|Image Type:|jpeg (JPEG)|Image Size:|40x30 pixels|Camera Brand:|Brand");
}

TEST_F(AdvancedProperties, TheFlashBitsAreDecoded) {
  // The bits combine: 0x59 is 0x40 for red eye reduction, 0x18 for automatic mode and 0x01 for
  // fired. Without 0x01, 0x18 reads as not fired in auto mode.
  for (auto [bits, text] : {std::pair{0x00, "Flash didn't fire"},
                            {0x01, "Flash fired"},
                            {0x09, "Compulsory flash firing"},
                            {0x10, "Flash disabled"},
                            {0x18, "Flash didn't fire, auto mode"},
                            {0x30, "No flash on camera"},
                            {0x59, "Flash fired automatically, Red eye reduction"}}) {
    // With this as the sole tag, its text is the last on the page, after type and size.
    open_photo({}, {TestTiff().short_tag(0x9209, bits)});
    EXPECT_EQ(shown_texts(page).back(), text);
  }
}
