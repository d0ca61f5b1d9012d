/*
 * Installs the build, renames the whole prefix and checks that the moved program still finds its
 * icons, manual and commands. The first prefix no longer exists by then, so a path fixed at
 * installation would lead nowhere.
 */
#include "tests/e2e/program.h"
#include "tests/support/applications.h"
#include "tests/support/images.h"

using testing::HasSubstr;

// Installs under one prefix, then moves the whole to another.
static std::string install_and_move() {
  ProgramResult result =
      run_program({"cmake", "--install", build_path(""), "--prefix", home_path("first place")});
  EXPECT_EQ(result.status, 0) << result.errors;
  // The space, apostrophe and dollar sign catch a path that reaches a shell unquoted.
  std::string prefix = home_path("Ann's $programs");
  EXPECT_EQ(rename(home_path("first place").c_str(), prefix.c_str()), 0);
  return prefix;
}

TEST(Installation, FindsItsIconsManualAndCommandsAfterAMove) {
  std::string prefix = install_and_move();
  ProgramResult validation =
      run_program({"desktop-file-validate", prefix + "/share/applications/Varnholt.desktop"});
  EXPECT_EQ(validation.status, 0);
  EXPECT_EQ(validation.output + validation.errors, "");
  // The validator does not look for the launcher's icon.
  std::string entry = read_file(prefix + "/share/applications/Varnholt.desktop");
  size_t key = entry.find("\nIcon=");
  ASSERT_NE(key, std::string::npos);
  // The search starts past the newline at key. With "\nIcon=abc\n" at 0 the next newline is at 9,
  // and 9 - 0 - 6 = 3 characters remain.
  std::string launcher_icon = entry.substr(key + 6, entry.find('\n', key + 1) - key - 6);
  EXPECT_TRUE(exists(prefix + "/share/icons/hicolor/48x48/apps/" + launcher_icon + ".png")) << launcher_icon;

  // A shape that the build tree's copy does not have.
  std::string icon = prefix + "/share/icons/hicolor/48x48/apps/vusk-filemanager.png";
  ASSERT_TRUE(exists(icon));
  write_file(icon, encode_image(test_picture(48, 21).get(), "png"));

  write_file(".config/vusk4/helpers.rc", "WebBrowser=" + write_recorder("browser", "opened") + "\n");
  write_file("pictures/blue.png", encode_image(test_picture(400, 300).get(), "png"));
  write_preferences({{"LastView", "LorvanThumbnailsView"}});
  // Started through a link of another name and folder, the program cannot take its prefix from the
  // path it was called by.
  Program program({"pictures"}, make_link("bin/files", prefix + "/bin/Varnholt"));
  program.focus_folder("pictures");
  ASSERT_EVENTUALLY(
      run_program({"find", ".", "-path", "*thumbnails/*.png", "!", "-path", "*/fail/*"}).output != "");

  program.keys("F1");
  std::string manual = take_string(
      g_filename_to_uri((prefix + "/share/doc/Varnholt/html/C/index.html").c_str(), nullptr, nullptr));
  ASSERT_EVENTUALLY(read_file("opened") == manual + "\n");

  program.keys("alt+e e");
  program.focus("File Manager Preferences");
  // Only the icon replaced above measures 48 by 21, so this size tells which file was loaded.
  EXPECT_THAT(program.window_property("_NET_WM_ICON"), HasSubstr("(48 x 21)"));
}
