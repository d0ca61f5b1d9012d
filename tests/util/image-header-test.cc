#include <sys/mman.h>
#include <unistd.h>

#include <random>

#include "tests/support/images.h"
#include "tests/support/test.h"
#include "util/zov-image-header.h"
#include "util/zov-pixbuf.h"

// The bytes placed right before a page that may not be read, so that a reader that reads past them crashes.
class FencedBytes {
 public:
  explicit FencedBytes(std::string_view bytes) {
    size_t page = sysconf(_SC_PAGESIZE);
    length_ = (bytes.size() + page - 1) / page * page + page;
    area_ = static_cast<char *>(
        mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(area_ + length_ - page, page, PROT_NONE);
    char *start = area_ + length_ - page - bytes.size();
    std::copy(bytes.begin(), bytes.end(), start);
    view_ = {start, bytes.size()};
  }
  FencedBytes(const FencedBytes &) = delete;
  ~FencedBytes() { munmap(area_, length_); }

  std::string_view view() const { return view_; }

 private:
  char *area_;
  size_t length_;
  std::string_view view_;
};

static std::string told(std::string_view format, std::string_view head) {
  FencedBytes fenced(head);
  auto size = zov_image_size_from_head(format, fenced.view());
  return size ? strprintf("%dx%d", size->width, size->height) : "none";
}

static std::string told_by_the_decoder(const std::string &name) {
  int width = 0, height = 0;
  return gdk_pixbuf_get_file_info(name.c_str(), &width, &height) ? strprintf("%dx%d", width, height) : "none";
}

static std::string told_by_the_header(const std::string &name) {
  int width = 0, height = 0;
  return zov_gdk_pixbuf_get_file_info(name.c_str(), &width, &height) ? strprintf("%dx%d", width, height)
                                                                     : "none";
}

constexpr char kSvgStart[] = "<svg xmlns='http://www.w3.org/2000/svg' ";

struct Sample {
  const char *format;
  std::string name;
  std::string bytes;
  const char *size;
  size_t header = 0;  // how many bytes tell the size, or 0 where the whole of it is needed
};

// Files from the toolkit's own encoders and written by hand, with the size that their decoder tells.
static std::vector<Sample> samples() {
  auto picture = test_picture(48, 40);
  std::string webp = encode_image(picture.get(), "webp"), ico = encode_image(picture.get(), "ico");
  TestTiff little_endian;
  std::string tga = std::string("\0\0\2\0\0\0\0\0\0\0\0\0", 12) + little_endian.u16(48) +
                    little_endian.u16(40) + std::string("\x18\x20", 2) + std::string(48 * 40 * 3, '\x40');
  std::string markers =
      "<svg xmlns='http://www.w3.org/2000/svg'><defs><marker id='m'><circle r='1'/></marker></defs>"
      "<path marker-mid='url(#m)' d='M0 0 L10 10 L20 0'/></svg>";
  return {
      {"gif", "a.gif", test_gif(48, 40), "48x40", 10},
      {"gif", "b.gif", test_gif(300, 2, 3), "300x2", 10},
      {"bmp", "a.bmp", encode_image(picture.get(), "bmp"), "48x40", 54},
      {"tga", "a.tga", tga, "48x40", 18},
      {"pnm", "a.pnm", "P6\n48 40\n255\n" + std::string(48 * 40 * 3, '\x80'), "48x40", 9},
      {"pnm", "b.pgm", "P5 # a comment\n# another\n 48\t40 255\n" + std::string(48 * 40, '\x80'), "48x40",
       32},
      {"ico", "a.ico", ico, "48x40", 22},
      // The file's head, the header's chunk, the list's head and the first frame's head, then its directory.
      {"ani", "a.ani", test_ani(ico, 3), "48x40", 12 + 44 + 12 + 8 + 22},
      {"webp", "a.webp", webp, "48x40", 30},
      {"webp", "moving.webp", animated_webp(webp, 48, 40), "48x40", 30},
      {"svg", "px.svg", std::string(kSvgStart) + "width='48px' height='40'/>", "48x40", 0},
      {"svg", "units.svg", std::string(kSvgStart) + "width='1in' height='36pt'/>", "90x45", 0},
      {"svg", "em.svg", std::string(kSvgStart) + "width='4em' height=' 8ex '/>", "48x48", 0},
      {"svg", "pc.svg", std::string(kSvgStart) + "width='3pc' height='2e1'/>", "45x20", 0},
      {"svg", "mm.svg", std::string(kSvgStart) + "width='25.4mm' height='2.54cm'/>", "90x90", 0},
      {"svg", "box.svg", std::string(kSvgStart) + "viewBox='0 0 48 40'/>", "48x40", 0},
      {"svg", "box-comma.svg", std::string(kSvgStart) + "viewBox='10,10,48.4,39.6'/>", "48x40", 0},
      {"svg", "width-box.svg", std::string(kSvgStart) + "width='96' viewBox='0 0 48 40'/>", "96x80", 0},
      {"svg", "percent-box.svg", std::string(kSvgStart) + "width='100%' height='100%' viewBox='0 0 48 40'/>",
       "48x40", 0},
      {"svg", "prolog.svg",
       "\xef\xbb\xbf<?xml version='1.0'?>\n<!-- a > b -->\n<!DOCTYPE svg [ <!ENTITY e \"]>\"> ]>\n"
       "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'\n  height=\"40\" width=\"48\"></svg:svg>",
       "48x40", 0},
      {"svg", "markers.svg", markers, "none", 0},
      {"svg", "hexadecimal.svg", std::string(kSvgStart) + "width='0x10' height='16'/>", "none", 0},
      {"svg", "infinite.svg", std::string(kSvgStart) + "width='inf' height='16'/>", "none", 0},
      {"svg", "entity.svg",
       "<!DOCTYPE svg [<!ENTITY w '48'>]>" + std::string(kSvgStart) + "width='&w;' height='40'/>", "none", 0},
      {"svg", "percent.svg",
       std::string(kSvgStart) + "width='100%' height='40'><rect width='1' height='1'/></svg>", "none", 0},
  };
}

// Each sample's size is the decoder's, and the header reader tells it from no fewer bytes than its header.
TEST(ImageHeader, TellsTheSizeOfEachFormatAsItsDecoderDoes) {
  for (const Sample &sample : samples()) {
    write_file(sample.name, sample.bytes);
    EXPECT_EQ(told(sample.format, sample.bytes), sample.size) << sample.name;
    if (std::string_view(sample.size) != "none") {
      EXPECT_EQ(told_by_the_decoder(sample.name), sample.size) << sample.name;
      EXPECT_EQ(told_by_the_header(sample.name), sample.size) << sample.name;
    }
    size_t header = sample.header ? sample.header : sample.bytes.size();
    if (sample.format != std::string_view("svg") || std::string_view(sample.size) == "none") {
      for (size_t length = 0; length < header; ++length)
        ASSERT_EQ(told(sample.format, sample.bytes.substr(0, length)), "none")
            << sample.name << " cut at " << length;
    }
  }
}

// What the decoders of these would tell only after they had drawn or inflated all of it.
TEST(ImageHeader, ADrawingOrABigTiffIsMeasuredByItsHeaderAlone) {
  std::string drawing = std::string(kSvgStart) + "width='48' height='40'>";
  write_file("vast.svgz", svgz_inflating_to(drawing, guint64(16) << 30));
  EXPECT_EQ(told_by_the_header("vast.svgz"), "48x40");
  write_file("small.svgz", svgz_inflating_to(drawing + "</svg>", 0));
  EXPECT_EQ(told_by_the_header("small.svgz"), "48x40");
  EXPECT_EQ(told_by_the_decoder("small.svgz"), "48x40");

  write_file("big.tif", big_tiff(48, 40));
  EXPECT_EQ(told_by_the_header("big.tif"), "48x40");
  EXPECT_EQ(told_by_the_decoder("big.tif"), "48x40");
}

// Whatever the bytes, a reader never reads past them, and once it tells a size, more bytes behind them do not
// change it: so a header that is cut short tells none, or the same. These are the samples, damaged at random.
TEST(ImageHeader, AnyHeaderIsReadWithinItsBytes) {
  std::vector<Sample> originals = samples();
  std::mt19937 random(30);
  auto below = [&](size_t bound) { return bound ? random() % bound : 0; };
  int sized = 0;
  for (int i = 0; i < 20000; ++i) {
    const Sample &original = originals[below(originals.size())];
    std::string data = original.bytes.substr(0, 256 + below(original.bytes.size()));
    data = damaged(data, random, 128, 40, "0 9<>'\"/=#\n");
    std::string size = told(original.format, data);
    if (size == "none")
      continue;
    ++sized;
    int width = 0, height = 0;
    ASSERT_EQ(sscanf(size.c_str(), "%dx%d", &width, &height), 2);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    std::string longer = data + std::string(1 + below(64), char(random()));
    EXPECT_EQ(told(original.format, longer), size) << original.name << " damaged, case " << i;
  }
  EXPECT_GT(sized, 5000);
}
