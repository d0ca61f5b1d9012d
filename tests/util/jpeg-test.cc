/*
 * Checks that a walk over a JPEG's Exif tags follows nested and chained directories, ends on loops
 * and stays inside its data. The tests on bytes build them with sample() or a TestTiff, and
 * tags_of() turns the walk into "id=value" texts to compare. The last two walk by file name, where
 * the file may be unreadable or change meanwhile.
 */
#include <sys/stat.h>

#include "tests/support/images.h"
#include "tests/support/test.h"
#include "util/zov-jpeg.h"

using testing::ElementsAre;

constexpr guint16 kExifDirectory = 0x8769;
const std::string kEmptyJpeg = "\xFF\xD8\xFF\xD9";

// Walks a copy of exactly the data's size, so that the sanitizers see any read beyond it.
static Strings tags_of(const std::string &jpeg) {
  std::vector<guchar> data(jpeg.begin(), jpeg.end());
  Strings tags;
  zov_jpeg_walk_exif_tags(data, kJpegExifMarker, [&](const ZovExifContext &context, const ZovExifTag &tag) {
    auto number = zov_exif_read_number(context, tag);
    tags.push_back(strprintf("%d=", tag.id) +
                   (number ? std::to_string(*number) : std::string(as_text(tag.value)).c_str()));
    return true;
  });
  return tags;
}

// A directory takes 2 + 12 * entries + 4 bytes: the first, at 8 with three entries, ends at 50,
// and the nested one there ends at 68, where the last starts. That one links back to 8, a loop
// that the walk has to break.
static std::string sample(TestTiff tiff) {
  std::string first = tiff.directory(
      8, {tiff.short_tag(1, 258), tiff.long_tag(kExifDirectory, 50), tiff.short_tag(2, 7)}, 68);
  std::string nested = tiff.directory(50, {tiff.long_tag(3, 70000)});
  std::string next = tiff.directory(68, {tiff.text_tag(4, "ends with the data")}, 8);
  return with_segment(with_exif(kEmptyJpeg, tiff.header() + first + nested + next), kJpegExifMarker,
                      "http://ns.adobe.com/xap/1.0/");
}

TEST(JpegWalker, VisitsNestedAndChainedDirectoriesInEitherByteOrder) {
  for (bool big_endian : {false, true})
    EXPECT_THAT(tags_of(sample({big_endian})),
                ElementsAre("1=258", "3=70000", "2=7", "4=ends with the data"));
}

TEST(JpegWalker, PassesOverValuesThatDoNotFit) {
  TestTiff tiff;
  // 0x40000001 values of four bytes are 0x100000004 bytes, which would wrap to a plausible 4 in 32
  // bits.
  std::vector<TestTag> tags{{1, ZOV_EXIF_LONG, 0x40000001, tiff.u32(8)},
                            {2, 13, 1, "?"},
                            tiff.short_tag(3, 1),
                            {4, ZOV_EXIF_ASCII, 7, "short."}};
  EXPECT_THAT(tags_of(with_exif(kEmptyJpeg, tiff.header() + tiff.directory(8, tags))), ElementsAre("3=1"));
  // A segment length of 1 is less than the length field's own two bytes.
  EXPECT_THAT(tags_of(sample(tiff).insert(2, "\xFF\xE0\0\1", 4)), ElementsAre());
}

TEST(JpegWalker, WalksEachOfManyDirectoriesOnce) {
  constexpr size_t kDirectories = 1500, kSize = 42;
  TestTiff tiff;
  std::string data = tiff.header();
  for (size_t i = 0; i < kDirectories; ++i) {
    // Three ways lead to each next directory, so a walk that kept no record of its visits would
    // triple its work at every step.
    TestTag to_next = tiff.long_tag(kExifDirectory, data.size() + kSize);
    data += tiff.directory(data.size(), {to_next, to_next, tiff.short_tag(1, i)}, data.size() + kSize);
  }
  EXPECT_EQ(tags_of(with_exif(kEmptyJpeg, data)).size(), kDirectories);
}

TEST(JpegWalker, StaysInsideTruncatedAndDamagedData) {
  const std::string whole = sample({});
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_THAT(tags_of(whole.substr(0, i)), ElementsAre());
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = whole;
      damaged[i] ^= 1 << bit;
      EXPECT_LE(tags_of(damaged).size(), whole.size());
    }
  }
}

TEST(JpegWalker, RefusesFilesWithoutData) {
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  write_file("empty");
  for (const char *name : {"fifo", "empty", "missing", "."})
    EXPECT_FALSE(zov_jpeg_file_walk(name, kJpegExifMarker, nullptr, nullptr)) << name;
}

TEST(JpegWalker, FindsLateTagsOfAFileThatIsEmptiedMeanwhile) {
  std::string jpeg = sample({});
  for (int i = 0; i < 10; ++i)
    jpeg = with_segment(jpeg, kJpegMultiPictureMarker, std::string(60000, 'x'));
  write_file("a.jpg", jpeg);

  std::vector<int> ids;
  zov_jpeg_file_walk("a.jpg", kJpegExifMarker, nullptr, [&](const ZovExifContext &, const ZovExifTag &tag) {
    ids.push_back(tag.id);
    // Tags must keep coming after the file is emptied, so the walk cannot depend on its contents
    // still being there.
    return truncate("a.jpg", 0) == 0;
  });
  EXPECT_THAT(ids, ElementsAre(1, 3, 2, 4));
}
