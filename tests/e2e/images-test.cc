// Images that files hold, as anybody may have sent them: measured and thumbnailed without harm to the window.
#include "tests/support/images.h"

#include "tests/e2e/program.h"
#include "tests/support/display.h"
#include "util/zov-md5.h"

#ifdef __SANITIZE_ADDRESS__
constexpr long kModestResidentKib = 300 * 1024;  // the sanitizer's own bookkeeping about triples it
#else
constexpr long kModestResidentKib = 150 * 1024;
#endif

// Selects the one file in the folder, which has its size read for the status bar, and presses a key after.
static void select_the_file(Program &program, const std::string &folder) {
  program.focus_folder(folder);
  gint64 start = g_get_monotonic_time();
  program.keys("ctrl+a");
  program.keys("ctrl+a");
  testing::Test::RecordProperty(folder + " seconds until a key is answered",
                                strprintf("%.2f", double(g_get_monotonic_time() - start) / G_USEC_PER_SEC));
}

// A drawing without a size of its own, which only drawing it would measure: markers along a path, that take
// a minute, or a long text, that takes gigabytes. A compressed drawing that inflates to 16 GiB is measured by
// the first bytes. None is drawn in the program: the window answers at once and stays small.
class ImageInAFolder : public testing::TestWithParam<const char *> {};

INSTANTIATE_TEST_SUITE_P(, ImageInAFolder, testing::Values("Markers", "Words", "Compressed"),
                         [](const auto &test) { return std::string(test.param); });

TEST_P(ImageInAFolder, IsMeasuredWithoutBeingDrawn) {
  std::string folder = GetParam();
  if (folder == "Markers") {
    write_file("Markers/markers.svg", markers_svg(100'000, 120));
  } else if (folder == "Words") {
    std::string words;
    for (int i = 0; i < 480'000; ++i)
      words += "a ";
    write_file("Words/words.svg",
               "<svg xmlns='http://www.w3.org/2000/svg'><text y='20'>" + words + "</text></svg>");
  } else {
    write_file("Compressed/vast.svgz",
               svgz_inflating_to("<svg xmlns='http://www.w3.org/2000/svg' width='48' height='40'>",
                                 guint64(16) << 30));
  }
  write_preferences({{"LastView", "LorvanDetailsView"}});
  Program program({folder});
  select_the_file(program, folder);
  snapshot("image-selected-" + folder);
  EXPECT_LT(program.peak_resident_kib(), kModestResidentKib);
  EXPECT_GT(program.peak_resident_kib(), 0);
  RecordProperty(folder + " peak KiB", std::to_string(program.peak_resident_kib()));
}

// A drawing of 200 bytes that would compute for ever gets a failure marker once its thumbnailer is stopped,
// while the window answers all along, and a plain drawing beside it gets its thumbnail.
TEST(ImageToThumbnail, ThatTakesForEverIsMarkedAsFailed) {
  std::string turbulence = write_file(
      "Drawings/turbulence.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><filter id='f'><feTurbulence "
      "baseFrequency='0.05' numOctaves='1000000000'/></filter><rect width='48' height='48' "
      "filter='url(#f)'/></svg>");
  std::string plain =
      write_file("Drawings/plain.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><rect width='48' "
                 "height='48' fill='red'/></svg>");
  auto cached = [](const char *folder, const std::string &file) {
    std::string uri = take_string(g_filename_to_uri(file.c_str(), nullptr, nullptr));
    return strprintf(".thumbnails/%s/%s.png", folder, zov_str_get_md5_str(uri.c_str()).c_str());
  };
  // Where both are in sight.
  write_preferences(
      {{"LastView", "LorvanThumbnailsView"}, {"LastThumbnailsViewZoomLevel", "LORVAN_ZOOM_LEVEL_NORMAL"}});
  Program program({"Drawings"});
  program.focus_folder("Drawings");
  gint64 start = g_get_monotonic_time();
  ASSERT_EVENTUALLY(exists(cached("normal", plain)));
  program.keys("ctrl+a");
  ASSERT_EVENTUALLY(exists(cached("fail/lorvan-vfs", turbulence)));
  RecordProperty("seconds until the failure marker",
                 strprintf("%.1f", double(g_get_monotonic_time() - start) / G_USEC_PER_SEC));
  program.keys("Home");
  EXPECT_LT(program.peak_resident_kib(), kModestResidentKib);
}
