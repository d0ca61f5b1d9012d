#include <sys/stat.h>

#include "tests/e2e/program.h"
#include "tests/support/applications.h"
#include "tests/support/display.h"
#include "tests/support/images.h"

// The question has no title.
constexpr const char *kQuestion = kUntitled;

// A launcher as it arrives in a download or an archive: without the execute bit, and outside the folders
// that applications are installed in. Each run leaves the file `mark` in the home folder.
static std::string download_launcher(const std::string &name, const std::string &mark) {
  return write_file(
      name, "[Desktop Entry]\nType=Application\nName=Invoice\nExec=touch " + home_path(mark) + "\n", 0644);
}

static bool is_executable(const std::string &name) {
  struct stat status;
  return stat(home_path(name).c_str(), &status) == 0 && (status.st_mode & S_IXUSR);
}

// Opens the first file of the focused folder, as the view does on Return.
static void open_the_file(Program &program) {
  program.keys("Home Return");
}

class DownloadedLauncher : public testing::TestWithParam<const char *> {};

INSTANTIATE_TEST_SUITE_P(, DownloadedLauncher,
                         testing::Values("LorvanIconView", "LorvanThumbnailsView", "LorvanCompactView",
                                         "LorvanDetailsView"),
                         [](const auto &test) { return std::string(test.param); });

// Opens the file that `folder` shows twice. Cancelled, the question about the downloaded launcher at
// `launcher` runs nothing; the launcher is then written anew, and Launch Anyway runs that one.
static void cancel_then_launch_anyway(Program &program, const std::string &folder,
                                      const std::string &launcher, const std::string &picture) {
  open_the_file(program);
  program.focus(kQuestion);
  snapshot(picture);
  program.settle();
  EXPECT_FALSE(exists("cancelled"));
  program.keys("Escape");

  // What a cancelled question had started would be there before this run's mark.
  download_launcher(launcher, "launched");
  program.focus_folder(folder);
  open_the_file(program);
  program.focus(kQuestion);
  program.keys("alt+l");
  ASSERT_EVENTUALLY(exists("launched"));
  EXPECT_FALSE(exists("cancelled"));
}

TEST_P(DownloadedLauncher, AsksInEveryViewAndRunsNothingUntilAnswered) {
  write_preferences({{"LastView", GetParam()}});
  download_launcher("Downloads/invoice.desktop", "cancelled");
  Program program({"Downloads"});
  program.focus_folder("Downloads");
  cancel_then_launch_anyway(program, "Downloads", "Downloads/invoice.desktop", "launcher-question");
  EXPECT_FALSE(is_executable("Downloads/invoice.desktop"));
}

TEST(DownloadedLauncherOnTheDesktop, AsksAndOnceMarkedRunsWithoutAsking) {
  download_launcher("Desktop/invoice.desktop", "ran");
  Program program({"--desktop", "Desktop"});
  program.focus_folder("Desktop");
  open_the_file(program);
  program.focus(kQuestion);
  program.settle();
  EXPECT_FALSE(exists("ran"));
  program.keys("alt+e");
  ASSERT_EVENTUALLY(exists("ran"));
  EXPECT_TRUE(is_executable("Desktop/invoice.desktop"));

  unlink(home_path("ran").c_str());
  program.focus_folder("Desktop");
  open_the_file(program);
  ASSERT_EVENTUALLY(exists("ran"));
  EXPECT_EQ(program.titles(), Strings{folder_title("Desktop")});
}

TEST(DownloadedLauncherOnTheCommandLine, AsksFirstAndEndsWhenAnswered) {
  std::string launcher = download_launcher("Downloads/invoice.desktop", "cancelled");
  {
    Program program({launcher});
    program.focus(kQuestion);
    program.settle();
    EXPECT_FALSE(exists("cancelled"));
    program.keys("Escape");
    EXPECT_EQ(program.wait_for_exit(), 0);
  }
  download_launcher("Downloads/invoice.desktop", "launched");
  {
    Program program({launcher});
    program.focus(kQuestion);
    program.keys("alt+l");
    EXPECT_EQ(program.wait_for_exit(), 0);
  }
  ASSERT_EVENTUALLY(exists("launched"));
  EXPECT_FALSE(exists("cancelled"));

  // Launchers that are executable, or installed, run as they always did.
  for (auto [name, mode] :
       {std::pair{"Downloads/tool.desktop", 0755}, {".local/share/applications/app.desktop", 0644}}) {
    std::string mark = std::string(strrchr(name, '/') + 1) + "-ran";
    std::string entry = download_launcher(name, mark);
    chmod(entry.c_str(), mode);
    EXPECT_EQ(Program({entry}).wait_for_exit(), 0) << name;
    ASSERT_EVENTUALLY(exists(mark));
  }
}

// A link starts nothing itself, so it leads to the question about the launcher that it names.
TEST(LinkToADownloadedLauncher, AsksAndRunsNothingUntilAnswered) {
  std::string launcher = download_launcher("Downloads/run.desktop", "cancelled");
  write_desktop_entry("Links/link1.desktop", "Type=Link\nName=Link1\nURL=file://" + launcher);
  Program program({"Links"});
  program.focus_folder("Links");
  cancel_then_launch_anyway(program, "Links", "Downloads/run.desktop", "link-launcher-question");
  EXPECT_EQ(program.errors(), "");
}

// A link to a folder opens it as a link to anything else does: with the application for what it leads to.
TEST(LinkToAFolder, StartsTheApplicationForFolders) {
  std::string folders = write_recorder("bin/folders", "opened");
  write_desktop_entry(std::string(kUserApplications) + "folders.desktop",
                      "Name=Folders\nMimeType=inode/directory;\nExec=" + folders + " %U");
  write_file(std::string(kUserApplications) + "defaults.list",
             "[Default Applications]\ninode/directory=folders.desktop\n");
  write_desktop_entry("Links/box.desktop", "Type=Link\nName=Box\nURL=file://" + make_folder("box"));
  Program program({"Links"});
  program.focus_folder("Links");
  open_the_file(program);
  ASSERT_EVENTUALLY(read_file("opened") == "file://" + home_path("box") + "\n");
  EXPECT_EQ(program.titles(), Strings{folder_title("Links")});
}

// Hebrew and Arabic names often hold a right-to-left mark, which turns nothing around and poses as nothing.
TEST(LauncherNamedInARightToLeftScript, ShowsItsNameInItsPropertiesAndRuns) {
  const std::string name = "\u05e2\u05d5\u05e8\u05da \u05d8\u05e7\u05e1\u05d8\u200f";
  std::string entry = write_desktop_entry(
      "box/editor.desktop", "Type=Application\nName=" + name + "\nExec=touch " + home_path("ran"));
  chmod(entry.c_str(), 0755);
  Program program({home_path("box")});
  program.focus_folder("box");
  program.keys("ctrl+a alt+Return");
  // The mark that ends the name is written out, as every bidirectional control is.
  program.focus("\u05e2\u05d5\u05e8\u05da \u05d8\u05e7\u05e1\u05d8\\u200F - Properties");
  snapshot("right-to-left-launcher-properties");
  program.close_window();

  program.focus_folder("box");
  open_the_file(program);
  ASSERT_EVENTUALLY(exists("ran"));
}

// Icons that would cost much: decoded whole, a PNG image of 16,000 × 16,000 pixels in 31 KiB takes 730 MiB;
// a small GIF image followed by 20 GiB of nothing would be read to the end, and a drawing of nested
// references takes seconds for each launcher that names it, and so does a drawing that holds such a PNG
// image in its text. Each folder is shown at once all the same.
TEST(LauncherWithAVastIcon, ShowsItsFolderWithoutTheImage) {
#ifdef __SANITIZE_ADDRESS__
  constexpr long kModestResidentKib = 300 * 1024;  // the sanitizer's own bookkeeping about triples it
#else
  constexpr long kModestResidentKib = 100 * 1024;
#endif
  write_file("vast.png", vast_png(16000, 16000));
  write_file("tail.gif", test_gif(48, 48));
  with_sparse_tail("tail.gif", guint64(20) << 30);
  for (int i = 0; i < 4; ++i)
    write_file(strprintf("nested-%d.svg", i), nested_use_svg(6, 10));
  write_file("holding.svg", drawing_holding({vast_png(16000, 16000)}));
  for (auto [folder, icons] : {std::pair{"Vast", Strings{"vast.png"}},
                               {"Long", {"tail.gif"}},
                               {"Nested", {"nested-0.svg", "nested-1.svg", "nested-2.svg", "nested-3.svg"}},
                               {"Holding", {"holding.svg"}}}) {
    for (const std::string &icon : icons)
      write_file(strprintf("%s/%s.desktop", folder, icon.c_str()),
                 "[Desktop Entry]\nType=Application\nName=Vast\nExec=true\nIcon=" + home_path(icon) + "\n",
                 0755);
    Program program({folder});
    program.focus_folder(folder);
    snapshot(std::string("launcher-with-vast-icon-") + folder);
    EXPECT_LT(program.peak_resident_kib(), kModestResidentKib) << folder;
    EXPECT_GT(program.peak_resident_kib(), 0) << folder;
  }
}

// The pixels of the screen that are of this colour, 0xRRGGBB.
static int pixels_on_screen(guint32 color) {
  open_display();
  settle();
  auto screen = adopt(gdk_pixbuf_get_from_drawable(nullptr, gdk_get_default_root_window(), nullptr, 0, 0, 0,
                                                   0, gdk_screen_width(), gdk_screen_height()));
  int count = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(screen); ++y) {
    for (int x = 0; x < gdk_pixbuf_get_width(screen); ++x)
      count += (pixel_at(screen, x, y) >> 8) == color;
  }
  return count;
}

static std::string launcher_with_icon(const std::string &icon) {
  return "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=" + home_path(icon) + "\n";
}

// Small icons of the formats that launchers name are drawn, each once its child has decoded it: in a format
// whose decoder reads the whole file before it tells the size, or a drawing, as well.
TEST(LaunchersWithImageIcons, ShowTheImages) {
  constexpr guint32 kMagenta = 0xff00ff, kCyan = 0x00ffff, kYellow = 0xffff00, kGreen = 0x00ff00;
  write_file("icon.png", encode_image(plain_picture(48, 48, kMagenta << 8 | 0xff).get(), "png"));
  write_file("icon.tif", encode_image(plain_picture(48, 48, kYellow << 8 | 0xff).get(), "tiff"));
  write_file("icon.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
             "<rect width='48' height='48' fill='#00ffff'/></svg>");
  write_file("icon.xpm", "/* XPM */\nstatic char *icon[] = {\n\"8 8 1 1\",\n\"a c #00FF00\",\n" +
                             join(Strings(8, "\"aaaaaaaa\""), ",\n") + "};\n");
  for (const char *icon : {"icon.png", "icon.tif", "icon.svg", "icon.xpm"})
    write_file(strprintf("Tools/%s.desktop", icon), launcher_with_icon(icon), 0755);
  Program program({"Tools"});
  program.focus_folder("Tools");
  for (auto [colour, format] :
       {std::pair{kMagenta, "PNG"}, {kYellow, "TIFF"}, {kCyan, "SVG"}, {kGreen, "XPM"}})
    ASSERT_EVENTUALLY(pixels_on_screen(colour) > 400) << format;
  snapshot("launchers-with-image-icons");
}

// Opens the folder "Hostile", whose launchers name costly icons beside one of `colour`: the window answers a
// key at once, the ordinary icon is drawn, and the program stays small.
static void expect_answered_and_drawn(guint32 colour, const char *picture) {
#ifdef __SANITIZE_ADDRESS__
  constexpr long kModestResidentKib = 450 * 1024;  // the sanitizer's own bookkeeping about triples it
#else
  constexpr long kModestResidentKib = 150 * 1024;
#endif
  Program program({"Hostile"});
  program.focus_folder("Hostile");
  gint64 start = g_get_monotonic_time();
  program.keys("ctrl+shift+n");
  program.focus("Create New Folder");
  std::cout << "The window answered a key after " << (g_get_monotonic_time() - start) / 1e6 << " s\n";
  program.keys("Escape");
  program.focus_folder("Hostile");
  ASSERT_EVENTUALLY(pixels_on_screen(colour) > 400);
  snapshot(picture);
  EXPECT_LT(program.peak_resident_kib(), kModestResidentKib);
  EXPECT_GT(program.peak_resident_kib(), 0);
  std::cout << "Its peak: " << program.peak_resident_kib() << " KiB\n";
}

// Launchers whose icons would freeze the window for good or take gigabytes if the program decoded them
// itself: a filter of a billion octaves, rules of style that each element is matched against, a text of
// half a million words, a JPEG image scanned 20,000 times, a PNG image with gigabytes of compressed text.
// The folder answers a key at once and the program stays small, and the ordinary icon beside them is drawn.
TEST(LaunchersWithHostileIcons, AnswerAtOnceAndTheOrdinaryIconBesideThemIsDrawn) {
  constexpr guint32 kMagenta = 0xff00ff;
  std::vector<HostileImage> images = hostile_images();
  for (int item = 0; item < 5; ++item) {
    write_file(images[item].name, images[item].data);
    write_file(strprintf("Hostile/%d.desktop", item), launcher_with_icon(images[item].name), 0755);
  }
  write_file("plain.png", encode_image(plain_picture(48, 48, kMagenta << 8 | 0xff).get(), "png"));
  write_file("Hostile/plain.desktop", launcher_with_icon("plain.png"), 0755);

  expect_answered_and_drawn(kMagenta, "launchers-with-hostile-icons");
}

// A launcher may name its icon as a theme's, which the theme finds among the user's own icon folders, where
// anyone's file may lie: a GIF image of 500,000 frames would hold the window for more than a minute. The
// folder answers a key at once and the program stays small, and the user's ordinary theme icon is drawn.
TEST(LaunchersWithHostileThemeIcons, AnswerAtOnceAndTheOrdinaryIconBesideThemIsDrawn) {
  constexpr guint32 kMagenta = 0xff00ff;
  const std::string apps = ".local/share/icons/hicolor/48x48/apps/";
  write_file(apps + "evilgif.png", many_frames_gif(4096, 500000));
  write_file(apps + "usermagenta.png",
             encode_image(plain_picture(48, 48, kMagenta << 8 | 0xff).get(), "png"));
  for (const char *name : {"evilgif", "usermagenta"})
    write_file(strprintf("Hostile/%s.desktop", name),
               std::string("[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=") + name + "\n",
               0755);

  expect_answered_and_drawn(kMagenta, "launchers-with-hostile-theme-icons");
}

// A launcher or a program that shows a document's name would run the moment the user opens what looks like
// the document. Alone in a folder, each sits where the first item of the compact list is drawn.
TEST(LauncherPosingAsADocument, RunsNothingWhenDoubleClickedAndAPlainOneRuns) {
  write_preferences(
      {{"LastView", "LorvanCompactView"}, {"LastSidePane", "void"}, {"ShowEntryLocationBar", "FALSE"}});
  // A link to a site opens it with the web browser, which here leaves the same mark as the commands.
  write_file(".config/vusk4/helpers.rc", "WebBrowser=" + write_recorder("bin/browser", "ran") + "\n");
  constexpr int kFirstItemX = 16, kFirstItemY = 42;
  const std::string spaces(200, ' '), run = "touch " + home_path("ran") + "\n";
  std::string fillers, invisible;
  for (int i = 0; i < 60; ++i)
    fillers += "\u3164";
  for (int i = 0; i < 995; ++i)
    invisible += "\u034f";
  // Written out, ten zero-width spaces push the cut of the drawn name to just after its suffix.
  std::string pushed = std::string(928, 'x') + "invoice.pdf" + std::string(100, 'y');
  for (int i = 0; i < 10; ++i)
    pushed = "\u200b" + pushed;
  auto launcher = [&](const std::string &lines) {
    return "[Desktop Entry]\nType=Application\n" + lines + "Exec=" + run;
  };
  auto link = [](const std::string &name) {
    return "[Desktop Entry]\nType=Link\nName=" + name + "\nURL=https://example.org/\n";
  };
  const std::pair<std::string, std::string> kPosing[] = {
      {"Invoice\u202efdp.desktop", launcher("")},
      {"Invoice.pdf" + spaces + ".desktop", launcher("")},
      {"a.desktop", launcher("Name=report.pdf" + spaces + "x\n")},
      {"a.desktop", launcher("Name=report.\u0323pdf\n")},
      {"a.desktop", launcher("Name=report\u1427pdf\n")},
      {"Invoice.pdf" + fillers + ".desktop", launcher("")},
      {"a.desktop", launcher("Name=report.\uff50\uff44\uff46\n")},
      {"Invoice\u202efdp.sh", "#!/bin/sh\n" + run},
      {"report.pdf" + spaces + ".sh", "#!/bin/sh\n" + run},
      // Letters of other scripts, small capitals and ligatures, full stops of other scripts, tabs, and a
      // name cut where the views cut it.
      {"a.desktop", launcher("Name=report.\u0440df\n")},
      {"a.desktop", link("page.\u04bbtml")},
      {"Invoice.\u0440df", "#!/bin/sh\n" + run},
      {"a.desktop", launcher("Name=report.\u1d18\u1d05\ua730\n")},
      {"photo.ti\ufb00", "#!/bin/sh\n" + run},
      {"a.desktop", launcher("Name=report\u3002pdf\n")},
      {"report.pdf\t\t.sh", "#!/bin/sh\n" + run},
      {"a.desktop", launcher("Name=report.pdf" + invisible + "Tool\n")},
      {"a.desktop", launcher("Name=" + pushed + "\n")},
  };
  for (size_t i = 0; i < std::size(kPosing); ++i) {
    const auto &[file, contents] = kPosing[i];
    SCOPED_TRACE(file + " " + contents);
    std::string box = "box-" + std::to_string(i), folder = make_folder(box);
    write_file(join_path(folder, file), contents, 0755);
    Program program({folder});
    program.focus_folder(box);
    snapshot("posing-launcher-" + std::to_string(i));
    program.double_click(kFirstItemX, kFirstItemY);
    // Held back, it is a file of no known type, which the user is asked to choose an application for.
    program.focus("Open With");
    program.settle();
    EXPECT_FALSE(exists("ran"));
    program.quit();
  }

  // Names of products and sites hold a full stop, and are no documents.
  for (auto [file, contents] : {std::pair{"tool.desktop", launcher("Name=Report Tool\n")},
                                {"node.desktop", launcher("Name=Node.js\n")},
                                {"lastfm.desktop", link("Last.fm")},
                                {"report.sh", "#!/bin/sh\n" + run}}) {
    SCOPED_TRACE(file);
    std::string folder = make_folder(std::string("plain-") + file);
    write_file(join_path(folder, file), contents, 0755);
    Program program({folder});
    program.focus_folder(std::string("plain-") + file);
    program.double_click(kFirstItemX, kFirstItemY);
    ASSERT_EVENTUALLY(exists("ran"));
    unlink(home_path("ran").c_str());
  }
}
