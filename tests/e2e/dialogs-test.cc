#include <sys/stat.h>

#include <regex>

#include "tests/e2e/program.h"
#include "tests/support/applications.h"
#include "tests/support/images.h"
#include "util/zov-string.h"

constexpr char kPreferences[] = "File Manager Preferences";

static mode_t mode_of(const std::string &name) {
  struct stat status {};
  stat(home_path(name).c_str(), &status);
  return status.st_mode & ALLPERMS;
}

// Opens the properties of the only item in the folder "box", at a page counted from zero.
static void open_properties(Program &program, const std::string &name, int page) {
  program.focus_folder("box");
  program.keys("ctrl+a alt+Return");
  program.focus(name + " - Properties");
  for (int i = 0; i < page; ++i)
    program.keys("ctrl+Next");
}

TEST(Dialogs, ACustomCommandBecomesTheDefaultAtOnce) {
  add_test_data_dir();
  std::string recorder = write_recorder("recorder", "log");
  std::string first = write_file("box/a.note"), second = write_file("box/b.note");
  Program program({home_path("box")});
  program.focus_folder("box");
  program.keys("Home Return");
  program.focus("Open With");
  int collapsed_height = program.area().height;
  program.click(90, -92);  // the expander
  ASSERT_EVENTUALLY(program.area().height > collapsed_height);
  program.click(90, -100);  // the entry that it has uncovered
  program.type(recorder + " --flag\n");
  program.wait_until_closed("Open With");
  ASSERT_EVENTUALLY(read_file("log") == "--flag\n" + first + "\n");

  program.focus_folder("box");
  program.keys("End Return");
  ASSERT_EVENTUALLY(read_file("log") == "--flag\n" + first + "\n--flag\n" + second + "\n");
}

TEST(Dialogs, APreferenceReachesAnotherProcess) {
  make_folder("box/inner");
  write_preferences({{"LastView", "LorvanDetailsView"}});
  Program browser({home_path("box")});
  browser.focus_folder("box");
  Program settings({"--settings"});
  settings.focus(kPreferences);
  settings.keys("ctrl+Next ctrl+Next alt+s");
  ASSERT_EVENTUALLY(read_preference("MiscSingleClick") == "TRUE");
  browser.focus_folder("box");
  ASSERT_EVENTUALLY(browser.has_window(folder_title("inner")) || (browser.click(228, 102), false));
}

TEST(Dialogs, PermissionsAreAppliedRecursively) {
  write_file("box/tree/deep/file", "", 0644);
  Program program({home_path("box")});
  open_properties(program, "tree", 2);
  program.keys("Tab Tab Tab Home");
  program.focus("Question");
  program.keys("alt+y");
  ASSERT_EVENTUALLY(mode_of("box/tree") == 0750 && mode_of("box/tree/deep") == 0750 &&
                    mode_of("box/tree/deep/file") == 0640);
}

TEST(Dialogs, AnEmblemSurvivesARestart) {
  write_file("box/a.txt");
  // The second run stores its emblem together with the one that it found.
  for (int button_y : {80, 150}) {
    Program program({home_path("box")});
    open_properties(program, "a.txt", 1);
    program.click(100, button_y);
  }
  EXPECT_TRUE(
      std::regex_search(read_file(".cache/Lorvan/metafile.tdb"), std::regex("emblem-[a-z-]+;emblem-")));
}

TEST(Dialogs, ALauncherIsEditedInItsProperties) {
  std::string entry = write_desktop_entry("box/tool.desktop", "Type=Application\nName=Tool\nExec=true");
  Program program({home_path("box")});
  open_properties(program, "Tool", 3);
  program.type("Handy\tfalse --now\n");
  program.keys("alt+t");
  EXPECT_EQ(
      read_file(entry),
      "[Desktop Entry]\nType=Application\nName=Tool\nExec=false --now\nGenericName=Handy\nTerminal=true\n");
}

TEST(Dialogs, APhotographsPageShowsItsCamera) {
  TestTiff tiff;
  std::string exif =
      tiff.header() + tiff.directory(TestTiff::kFirstDirectory, {tiff.text_tag(0x0110, "Snapper 9")});
  write_file("box/a.jpg", with_exif(encode_image(test_picture(40, 30).get(), "jpeg"), exif));
  Program program({home_path("box")});
  open_properties(program, "a.jpg", 3);
  program.keys("Tab Tab ctrl+c");
  open_display();
  EXPECT_EQ(take_string(gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD))),
            "Snapper 9");
}

// A word move forward where no word end follows, in a text that can be selected and copied, made the toolkit
// put the cursor past the text; the next arrow key then set off a critical message, and at times a crash.
// Each key here is one step, handled before the next.
class SelectableTexts : public testing::Test {
 protected:
  SelectableTexts() { g_setenv("G_DEBUG", "fatal-criticals", TRUE); }

  // Copies the whole text that has the focus, and gives it.
  static std::string copy_all(Program &program) {
    program.keys("End shift+Home ctrl+c");
    open_display();
    return take_string(gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)));
  }
};

TEST_F(SelectableTexts, InAnErrorMessageKeepTheCursorInTheText) {
  become_unprivileged();
  chmod(make_folder("locked").c_str(), 0);
  Program program({home_path("locked")});
  program.focus(kUntitled);
  // The first text takes the focus, all of it selected: "Failed to open directory "locked"."
  program.keys("Tab End Left ctrl+Right Left Right Left");
  program.keys("End Left ctrl+Right Right Left");
  EXPECT_EQ(copy_all(program), "Failed to open directory \"locked\".");
  EXPECT_EQ(program.errors(), "");
}

TEST_F(SelectableTexts, InThePropertiesKeepTheCursorInTheText) {
  // Above 1,024 bytes the size ends in "Bytes)".
  write_file("box/a.txt", std::string(2000, 'a'));
  Program program({home_path("box")});
  open_properties(program, "a.txt", 0);
  program.click(150, 264);  // on the size
  program.keys("End Left ctrl+Right Left Left");
  program.keys("End Left ctrl+Right Right Left");
  snapshot("properties-size-cursor");
  EXPECT_EQ(copy_all(program), "2.0 kB (2000 Bytes)");
  EXPECT_EQ(program.errors(), "");
}

// The about dialog's texts are the toolkit's own labels, which it makes selectable itself.
TEST_F(SelectableTexts, InTheAboutDialogKeepTheCursorInTheText) {
  Program program;
  program.focus_folder("home");
  program.keys("alt+h a");
  program.focus("About Varnholt");
  program.double_click(212, 207);  // on the final "." of the comments
  program.keys("Left Right Left");
  program.keys("End Left ctrl+Right Left Right");
  snapshot("about-comments-cursor");
  EXPECT_EQ(program.errors(), "");
}

// The toolkit's file dialogs show what they could not read in a message of their own, whose texts the
// toolkit makes selectable itself. Each opens here from a dialog of the program, on a folder that only root
// could read.
TEST_F(SelectableTexts, InTheToolkitsFileDialogsKeepTheCursorInTheText) {
  // The toolkit's file dialogs leak by themselves; what this looks for is a critical message or a crash.
  const char *options = g_getenv("ASAN_OPTIONS");
  g_setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), TRUE);
  become_unprivileged();
  chmod(make_folder("secret (old)").c_str(), 0);
  add_test_data_dir();
  write_file("box/a.note");
  const struct {
    Strings arguments;
    const char *opener, *keys, *chooser;
  } kOpeners[] = {
      {{"--bulk-rename"}, "Bulk Rename - Rename Multiple Files", "", "Select files to rename"},
      {{home_path("box")}, "Open With", "alt+c space alt+b", "Select an Application"},
  };
  for (const auto &opener : kOpeners) {
    SCOPED_TRACE(opener.chooser);
    Program program(opener.arguments);
    if (opener.arguments.front() == home_path("box")) {
      program.focus_folder("box");
      program.keys("Home Return");
    }
    program.focus(opener.opener);
    if (*opener.keys)
      program.keys(opener.keys);
    else
      program.click(40, 40);  // the toolbar's Add Files
    snapshot(std::string("toolkit-dialog-opener-") + opener.chooser);
    program.focus(opener.chooser);
    program.keys("ctrl+l");
    program.type(home_path("secret (old)") + "\n");
    program.focus(kUntitled);
    snapshot(std::string("toolkit-dialog-error-") + opener.chooser);
    program.keys("Tab End Left ctrl+Right");
    program.keys("Left Right Left");
    program.keys("End Left ctrl+Right Right Left");
    EXPECT_EQ(copy_all(program), "Could not read the contents of secret (old)");
    EXPECT_EQ(program.errors(), "");
  }
}

// The top of the window that has the focus, as pixels, row after row.
static std::string top_of_window(const Program &program, int height) {
  open_display();
  settle();
  GdkRectangle area = program.area();
  auto shot = adopt(gdk_pixbuf_get_from_drawable(nullptr, gdk_get_default_root_window(), nullptr, area.x,
                                                 area.y, 0, 0, area.width, std::min(height, area.height)));
  std::string pixels;
  for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y)
    pixels.append(
        reinterpret_cast<const char *>(gdk_pixbuf_get_pixels(shot)) + y * gdk_pixbuf_get_rowstride(shot),
        gdk_pixbuf_get_width(shot) * gdk_pixbuf_get_n_channels(shot));
  return pixels;
}

// The three entries that hold a name to be edited draw it in the order in which it is stored, a mark where
// its control stands: U+202E turned "Invoice" U+202E "fdp.txt" into "Invoicetxt.pdf" there, and a folder
// "Docs" U+202E "fdp.xyz" into ".../Docs/zyx.pdf". Each entry is drawn as it is for the name with the mark
// in the control's place, and not as for the name that the control would have shown.
TEST(NameEntries, DrawANameInTheOrderInWhichItIsStored) {
  write_file(".gtkrc-2.0", "gtk-cursor-blink = 0\n");  // so that each picture has its cursor
  auto open_in_box = [](const char *keys, const char *title) {
    return [=](const std::string &name) {
      auto program = std::make_unique<Program>(Strings{make_folder("box")});
      write_file("box/" + name);
      program->focus_folder("box");
      program->keys(keys);
      program->focus(title);
      return program;
    };
  };
  const struct {
    const char *entry, *stem, *suffix, *turned;
    std::function<std::unique_ptr<Program>(const std::string &)> open;
    int height;  // of the part of the window that holds the entry
  } kEntries[] = {
      {"properties", "Invoice", "fdp.txt", "txt.pdf", open_in_box("ctrl+a alt+Return", "*- Properties"), 90},
      {"rename", "Invoice", "fdp.txt", "txt.pdf", open_in_box("ctrl+a F2", "Rename \"*"), 1000},
      {"location", "Docs", "fdp.xyz", "zyx.pdf",
       [](const std::string &name) {
         auto program = std::make_unique<Program>(Strings{make_folder(name)});
         program->focus_folder(zov_str_cap_shown(name));
         program->keys("ctrl+l");
         return program;
       },
       70},
  };
  for (const auto &entry : kEntries) {
    SCOPED_TRACE(entry.entry);
    std::string hidden = std::string(entry.stem) + "\u202e" + entry.suffix,
                marked = std::string(entry.stem) + "\ufffd" + entry.suffix,
                turned = std::string(entry.stem) + entry.turned;
    std::map<std::string, std::string> pictures;
    for (const std::string &name : {hidden, marked, turned}) {
      {
        auto program = entry.open(name);
        pictures[name] = top_of_window(*program, entry.height);
        snapshot(std::string("name-entry-") + entry.entry + "-" + zov_str_cap_shown(name));
      }
      run_program({"rm", "-rf", home_path("box"), home_path(name)});
    }
    EXPECT_TRUE(pictures[hidden] == pictures[marked]);
    EXPECT_TRUE(pictures[hidden] != pictures[turned]);
  }
}
