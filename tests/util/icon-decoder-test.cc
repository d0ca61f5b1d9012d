#include <sys/resource.h>
#include <sys/stat.h>

#include <random>

#include "tests/support/images.h"
#include "tests/support/test.h"
#include "util/zov-icon-decoder-wire.h"
#include "util/zov-icon-decoder.h"
#include "vfs/lorvan-vfs-internal-command.h"

using namespace icon_wire;

namespace {

class IconDecoder : public testing::Test {
 protected:
  IconDecoder() { zov_icon_decoder_reset(); }
  ~IconDecoder() override {
    zov_icon_decoder_reset();
    zov_icon_decoder_set_limits({});
    zov_icon_decoder_set_program({"/proc/self/exe", "--internal-command", kIconDecoderCommand});
  }
};

long peak_resident_kib() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Asks for both, and waits for the ordinary one, counting how often the main loop turned meanwhile.
struct Asked {
  std::string hostile;
  std::string ordinary;
  int turns = 0;
};

}  // namespace

// Each of these would freeze the window for good or take gigabytes when decoded in the program. Asked for
// before an ordinary icon, each is drawn within its box or refused by the child, and the ordinary one is
// drawn after it; the program's own process never waits and grows by little.
TEST_F(IconDecoder, HostileFilesCostTheProgramNothingAndTheIconBesideThemIsDrawn) {
  constexpr long kModestGrowthKib = 64 * 1024;
  zov_icon_decoder_set_limits({.cpu_seconds = 1, .wall_milliseconds = 3000});
  write_file("ordinary.png", encode_image(test_picture(48, 40).get(), "png"));
  std::string ordinary = home_path("ordinary.png");
  int refused = 0;
  for (const HostileImage &image : hostile_images()) {
    SCOPED_TRACE(image.name + ": " + image.what);
    write_file(image.name, image.data);
    zov_icon_decoder_reset();
    long peak_before = peak_resident_kib();
    std::string hostile = home_path(image.name);
    gint64 start = g_get_monotonic_time();
    EXPECT_FALSE(zov_icon_decoder_lookup(hostile.c_str(), 64, 64));
    EXPECT_FALSE(zov_icon_decoder_lookup(ordinary.c_str(), 64, 64));
    gint64 asked = g_get_monotonic_time();
    int turns = 0;
    Source ticker;
    ticker.while_idle(G_PRIORITY_DEFAULT_IDLE, [&] { return ++turns, true; });
    EXPECT_EQ(size_text(decoded_icon(ordinary)), "48x40");
    ticker.cancel();
    auto drawn = zov_icon_decoder_lookup(hostile.c_str(), 64, 64);
    refused += !drawn;
    if (drawn) {
      EXPECT_LE(gdk_pixbuf_get_width(drawn), 64);
      EXPECT_LE(gdk_pixbuf_get_height(drawn), 64);
    } else {
      EXPECT_TRUE(zov_icon_decoder_is_refused(hostile.c_str()));
    }
    // The main loop went on turning while the child worked, and asking cost next to nothing.
    EXPECT_GT(turns, 10);
    EXPECT_LT(peak_resident_kib() - peak_before, kModestGrowthKib);
    ZovIconDecoderCounts counts = zov_icon_decoder_counts();
    std::cout << image.name << ": " << (drawn ? size_text(drawn) : "refused") << ", asking took "
              << (asked - start) / 1000.0 << " ms, answered after " << (g_get_monotonic_time() - start) / 1e6
              << " s, children killed " << counts.children_killed << ", own peak grew by "
              << peak_resident_kib() - peak_before << " KiB\n";
  }
  EXPECT_GE(refused, 6);
}

// A folder of launchers starts one child, which serves them all in turn.
TEST_F(IconDecoder, OneChildServesManyImagesInTurn) {
  Strings names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(strprintf("icon-%d.png", i));
    write_file(names.back(), encode_image(test_picture(8 + i, 16).get(), "png"));
  }
  for (const std::string &name : names)
    EXPECT_FALSE(zov_icon_decoder_lookup(home_path(name).c_str(), 64, 64));
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(size_text(decoded_icon(names[i])), strprintf("%dx16", int(8 + i))) << names[i];
  EXPECT_EQ(zov_icon_decoder_counts().children_started, 1);
  EXPECT_EQ(zov_icon_decoder_counts().images_decoded, 40);
}

// After a child is killed, the next image starts another.
TEST_F(IconDecoder, AChildThatOverranIsReplaced) {
  zov_icon_decoder_set_limits({.cpu_seconds = 1, .wall_milliseconds = 3000});
  write_file("turbulence.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><filter id='f'><feTurbulence "
             "numOctaves='1000000000'/></filter><rect width='48' height='48' filter='url(#f)'/></svg>");
  write_file("plain.png", encode_image(test_picture(20, 10).get(), "png"));
  EXPECT_FALSE(decoded_icon("turbulence.svg"));
  EXPECT_EQ(size_text(decoded_icon("plain.png")), "20x10");
  EXPECT_EQ(zov_icon_decoder_counts().children_started, 2);
  EXPECT_EQ(zov_icon_decoder_counts().children_killed, 1);
}

// Refused once, a file is refused at once and not said again until it changes; then it is decoded anew.
// Thousands are remembered, as a folder of launchers that each name a file of their own would need.
TEST_F(IconDecoder, ARefusedFileIsRememberedUntilItChanges) {
  write_file("icon.png", vast_png(16000, 16000));
  EXPECT_FALSE(decoded_icon("icon.png"));
  EXPECT_EQ(zov_icon_decoder_counts().images_refused, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(zov_icon_decoder_lookup(home_path("icon.png").c_str(), 64, 64));
    EXPECT_FALSE(zov_icon_decoder_may_decode(home_path("icon.png").c_str()));
  }
  run_pending();
  EXPECT_EQ(zov_icon_decoder_counts().images_refused, 1);
  write_file("icon.png", encode_image(test_picture(20, 10).get(), "png"));
  EXPECT_EQ(size_text(decoded_icon("icon.png")), "20x10");

  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i)
    write_file(strprintf("broken-%d.png", i), "not a picture");
  for (int i = 0; i < kFiles; ++i)
    EXPECT_FALSE(decoded_icon(strprintf("broken-%d.png", i)));
  int refused = zov_icon_decoder_counts().images_refused;
  for (int i = 0; i < kFiles; ++i)
    EXPECT_TRUE(zov_icon_decoder_is_refused(home_path(strprintf("broken-%d.png", i)).c_str())) << i;
  EXPECT_FALSE(decoded_icon("broken-0.png"));
  EXPECT_EQ(zov_icon_decoder_counts().images_refused, refused);
}

// A decoded image is kept for its file as it was, and decoded again once the file changes.
TEST_F(IconDecoder, AChangedFileIsDecodedAgain) {
  write_file("icon.png", encode_image(plain_picture(8, 8, 0xff0000ff).get(), "png"));
  EXPECT_EQ(pixel_at(decoded_icon("icon.png"), 0, 0), 0xff0000ffu);
  EXPECT_EQ(pixel_at(decoded_icon("icon.png"), 0, 0), 0xff0000ffu);
  EXPECT_EQ(zov_icon_decoder_counts().images_decoded, 1);
  write_file("icon.png", encode_image(plain_picture(8, 8, 0x00ff00ff).get(), "png"));
  EXPECT_EQ(pixel_at(decoded_icon("icon.png"), 0, 0), 0x00ff00ffu);
}

namespace {

FileStamp stamp_of_file(const std::string &path) {
  struct stat status;
  g_assert(stat(path.c_str(), &status) == 0);
  return {guint64(status.st_dev),        guint64(status.st_ino),         guint64(status.st_size),
          gint64(status.st_mtim.tv_sec), gint64(status.st_mtim.tv_nsec), gint64(status.st_ctim.tv_sec),
          gint64(status.st_ctim.tv_nsec)};
}

std::string bytes_of(const ReplyHead &head) {
  return std::string(reinterpret_cast<const char *>(&head), sizeof head);
}

}  // namespace

// The child's answer is believed in nothing: whatever bytes it sends, the program draws an image within the
// box whose pixels are those it was sent, or none, and is never harmed. A stand-in child answers each
// request with bytes of a valid answer, changed at random.
TEST_F(IconDecoder, AnyAnswerOfTheChildIsCheckedBeforeItIsBelieved) {
  zov_icon_decoder_set_limits({.wall_milliseconds = 200});
  write_file("icon.png", encode_image(test_picture(8, 8).get(), "png"));
  std::string icon = home_path("icon.png"), answer = home_path("answer");
  std::mt19937 random(30);
  auto below = [&](size_t bound) { return bound ? random() % bound : 0; };
  int drawn = 0;
  for (int i = 0; i < 300; ++i) {
    ReplyHead head;
    head.stamp = stamp_of_file(icon);
    std::string body;
    if (below(4) == 0) {
      body = "Failed to load: reasons";
    } else {
      head.status = kDecoded;
      head.width = 1 + below(70);
      head.height = 1 + below(70);
      head.has_alpha = below(2);
      head.rowstride = head.width * (3 + head.has_alpha);
      body = std::string(size_t(head.rowstride) * head.height, char(0x40 + below(64)));
    }
    head.body_length = body.size();
    std::string data = bytes_of(head) + body;
    for (int change = below(3); change > 0; --change) {
      size_t at = below(data.size());
      switch (below(5)) {
        case 0:
          data[at] = char(random());
          break;
        case 1:  // a length or a size of any magnitude
          data.replace(at, 4, TestTiff{}.u32(random() % 2 ? random() : random() % 200));
          break;
        case 2:
          data.resize(at);
          break;
        case 3:  // more than was asked
          data += std::string(below(1000), char(random()));
          break;
        default:
          data += data;
      }
    }
    write_file("answer", data);
    zov_icon_decoder_reset();
    zov_icon_decoder_set_program({"/bin/sh", "-c", "cat '" + answer + "'; sleep 1", "sh"});
    auto image = decoded_icon(icon);
    if (!image)
      continue;
    ++drawn;
    EXPECT_LE(gdk_pixbuf_get_width(image), 64) << i;
    EXPECT_LE(gdk_pixbuf_get_height(image), 64) << i;
    // Its pixels are those that were sent.
    guchar sent = guchar(data[sizeof(ReplyHead)]);
    EXPECT_EQ(gdk_pixbuf_get_pixels(image)[0], sent) << i;
  }
  EXPECT_GT(drawn, 30);
}
