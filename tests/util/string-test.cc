#include "tests/support/test.h"
#include "util/zov-alloc.h"
#include "util/zov-md5.h"
#include "util/zov-string.h"

TEST(Strings, ReplaceAndElide) {
  EXPECT_EQ(zov_str_replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(zov_str_replace("aaa", "", "b"), "aaa");
  EXPECT_EQ(zov_str_elide_underscores("_a__b___c_"), "a_b_c");
  EXPECT_EQ(zov_str_camel_case("start-offset-mode"), "StartOffsetMode");
}

TEST(Strings, ANameIsShortenedByCharactersAndKeptOnOneLine) {
  std::string half = zov_str_replace(std::string(24, 'e').c_str(), "e", "é");
  EXPECT_EQ(zov_str_shorten_name((half + "\n" + half).c_str()), half + "↵" + half);
  EXPECT_EQ(zov_str_shorten_name((half + "ab" + half).c_str()), half + "…" + half);
}

TEST(Strings, AShownTextIsCappedByCharactersNotBytes) {
  auto repeated = [](const char *character, long count) {
    std::string text;
    for (long i = 0; i < count; ++i)
      text += character;
    return text;
  };
  // "é" takes two bytes: a text of them that fits in characters is longer than the cap in bytes.
  for (const char *character : {"W", "é", "😀"}) {
    SCOPED_TRACE(character);
    for (long length : {kLongestShownText - 1, kLongestShownText})
      EXPECT_EQ(zov_str_cap_shown(repeated(character, length)), repeated(character, length));
    std::string capped = repeated(character, kLongestShownText - 1) + "…";
    for (long length : {kLongestShownText + 1, 100000L})
      EXPECT_EQ(zov_str_cap_shown(repeated(character, length)), capped);
  }
  EXPECT_EQ(zov_str_cap_shown(""), "");
}

TEST(Strings, TimesAreFormattedWithPaddingFlags) {
  struct tm time = {.tm_min = 0, .tm_hour = 10, .tm_mday = 5, .tm_year = 126};
  EXPECT_EQ(zov_strdup_strftime("%d|%-d|%_d|%-M|%-H|%Ey|%%d|ü", &time), "05|5| 5|0|10|26|%d|ü");
  ExpectedLog warning("Trailing %");
  EXPECT_EQ(zov_strdup_strftime("100%", &time), "100%");
}

TEST(Md5, DigestsAndTheirTextsAgree) {
  const char *text = "900150983cd24fb0d6963f7d28e17f72";
  auto digest = zov_str_get_md5_digest("abc");
  EXPECT_EQ(zov_md5_digest_to_str(&*digest), text);
  EXPECT_EQ(digest->bytes[0], 0x90);
  auto other = zov_str_get_md5_digest("abd");
  EXPECT_FALSE(zov_md5_digest_equal(&*digest, &*other));
}

TEST(Allocation, AnOverflowingSizeIsFatal) {
  EXPECT_EQ(zov_malloc_n(0, G_MAXSIZE), nullptr);
  EXPECT_DEATH(zov_malloc_n(4, 1073741824), "1073741824 objects of size 4");
}
