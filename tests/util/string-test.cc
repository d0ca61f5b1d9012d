#include <random>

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
  // The menus of folders and bookmarks show names in their own order too.
  EXPECT_EQ(zov_str_shorten_name("Invoice\u202efdp"), "Invoice\\u202Efdp");
  EXPECT_EQ(zov_str_shorten_name("\u05d3\u05d5\u05d7\u200f"), "\u05d3\u05d5\u05d7\u200f");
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

// A name with an override or an isolate would be drawn in another order than it is stored, "Invoice" U+202E
// "fdp.sh" as "Invoicehs.pdf". The marks and joiners of right-to-left and Indic names stay as they are.
TEST(Strings, AShownTextHasItsReorderingControlsWrittenOut) {
  for (auto [text, shown] : {
           std::pair{"Invoice\u202efdp.sh", "Invoice\\u202Efdp.sh"},
           {"\u202a\u202b\u202c\u202d", "\\u202A\\u202B\\u202C\\u202D"},
           {"a\u2066b\u2067c\u2068d\u2069", "a\\u2066b\\u2067c\\u2068d\\u2069"},
           {"\u05e2\u05d5\u05e8\u05da\u200f \u0645\u06cc\u200c \u0915\u094d\u200d\u0937\u200e\u061c",
            "\u05e2\u05d5\u05e8\u05da\u200f \u0645\u06cc\u200c \u0915\u094d\u200d\u0937\u200e\u061c"},
           {"\u2028\u2029\u2030\u2065\u206a", "\u2028\u2029\u2030\u2065\u206a"},
       }) {
    EXPECT_EQ(zov_str_cap_shown(text), shown);
    EXPECT_EQ(zov_str_is_shown_as_is(text), std::string_view(text) == shown);
  }
  // The written-out form counts towards the cap, and a cut never splits it.
  std::string vast(20000, 'x');
  EXPECT_EQ(zov_str_cap_shown("\u202e" + vast), "\\u202E" + vast.substr(0, kLongestShownText - 7) + "…");
}

// For any text: what is shown holds no code point that reorders, and is the text itself exactly when the
// quick test says so.
TEST(Strings, NoShownTextIsReordered) {
  const char *pieces[] = {"a",      ".",      " ",      "\u05d0",   "\u0627", "\u200f", "\u200e",
                          "\u202a", "\u202c", "\u202e", "\u2066",   "\u2069", "\u2028", "\u202f",
                          "\u2065", "\u206a", "\xe2",   "\xe2\x80", "\xff",   "é"};
  std::mt19937 random(26);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int count = std::uniform_int_distribution(0, 12)(random); count > 0; --count)
      text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
    std::string shown = zov_str_cap_shown(text);
    SCOPED_TRACE(text);
    ASSERT_TRUE(g_utf8_validate(shown.c_str(), -1, nullptr) || shown == text);
    for (const char *p = shown.c_str(); g_utf8_validate(shown.c_str(), -1, nullptr) && *p;
         p = g_utf8_next_char(p))
      ASSERT_FALSE(zov_unichar_reorders_text(g_utf8_get_char(p)));
    ASSERT_EQ(zov_str_is_shown_as_is(text), shown == text);
  }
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
