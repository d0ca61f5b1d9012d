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
  EXPECT_EQ(zov_str_shorten_name("\u05d3\u05d5\u05d7 2024"), "\u05d3\u05d5\u05d7 2024");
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
// "fdp.sh" as "Invoicehs.pdf"; a mark reorders the runs around it as a letter of its direction does; and a
// format character that draws nothing hides what a name holds. The joiners of Persian, Indic and emoji names,
// where they join, and the tags of a flag stay as they are.
TEST(Strings, AShownTextHasItsHiddenCharactersWrittenOut) {
  for (auto [text, shown] : {
           std::pair{"Invoice\u202efdp.sh", "Invoice\\u202Efdp.sh"},
           {"\u202a\u202b\u202c\u202d", "\\u202A\\u202B\\u202C\\u202D"},
           {"a\u2066b\u2067c\u2068d\u2069", "a\\u2066b\\u2067c\\u2068d\\u2069"},
           {"\u05e2\u05d5\u05e8\u05da\u200f.txt\u200e\u061c",
            "\u05e2\u05d5\u05e8\u05da\\u200F.txt\\u200E\\u061C"},
           {"report\u200b.pdf\u2060\ufeff\u00ad", "report\\u200B.pdf\\u2060\\uFEFF\\u00AD"},
           {"a\u2028b\u2029c\u2030\u2065\u206a", "a\\u2028b\\u2029c\u2030\\u2065\\u206A"},
           {"pdf\u200d.x\u200c", "pdf\\u200D.x\\u200C"},
           {"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
            "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645"},
           {"\u0915\u094d\u200d\u0937", "\u0915\u094d\u200d\u0937"},
           {"\u0628\u064e\u200d\u0628", "\u0628\u064e\u200d\u0628"},
           {"\U0001f468\u200d\U0001f469\u200d\U0001f467 \u2764\ufe0f",
            "\U0001f468\u200d\U0001f469\u200d\U0001f467 \u2764\ufe0f"},
           {"\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f",
            "\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f"},
           {"pdf\U000e0070\U000e0001", "pdf\\U000E0070\\U000E0001"},
           // Tags that spell no region: too long, not ended, not letters, or after the flag's end.
           {"a52-\U0001f3f4\U000e006e\U000e006f\U000e0074\U000e0072\U000e0065\U000e0061\U000e006c\U000e006c"
            "\U000e0079\U000e007f.pdf",
            "a52-\U0001f3f4\\U000E006E\\U000E006F\\U000E0074\\U000E0072\\U000E0065\\U000E0061\\U000E006C"
            "\\U000E006C\\U000E0079\\U000E007F.pdf"},
           {"\U0001f3f4\U000e0067\U000e0062.x", "\U0001f3f4\\U000E0067\\U000E0062.x"},
           {"\U0001f3f4\U000e0047\U000e002e\U000e007f", "\U0001f3f4\\U000E0047\\U000E002E\\U000E007F"},
           {"\U0001f3f4\U000e007f", "\U0001f3f4\\U000E007F"},
           {"\U0001f3f4\U000e0067\U000e0062\U000e0073\U000e0063\U000e0074\U000e007f\U000e0065\U000e007f",
            "\U0001f3f4\U000e0067\U000e0062\U000e0073\U000e0063\U000e0074\U000e007f\\U000E0065\\U000E007F"},
           // A joiner after a virama shapes the consonant before it, at the end of a word too; not after a
           // sign of a script that no joiner shapes, nor after a virama that stands on no letter of its kind.
           {"\u0d05\u0d35\u0d28\u0d4d\u200d \u0d15", "\u0d05\u0d35\u0d28\u0d4d\u200d \u0d15"},
           {"\u09b9\u09a0\u09be\u09a4\u09cd\u200d.txt", "\u09b9\u09a0\u09be\u09a4\u09cd\u200d.txt"},
           {"\u0915\u094d\u200c", "\u0915\u094d\u200c"},
           {"\u0e01\u0e3a\u200d.txt", "\u0e01\u0e3a\\u200D.txt"},
           {"\u0915\u200d.txt", "\u0915\\u200D.txt"},
           {"report\u094d\u200d.pdf", "report\u094d\\u200D.pdf"},
           // Pictures that join are told by their emoji property, not by their category: an arrow joins a
           // face; a letter-like symbol does not.
           {"\U0001f642\u200d\u2194\ufe0f", "\U0001f642\u200d\u2194\ufe0f"},
           {"\U0001f9d1\U0001f3fd\u200d\U0001f4bb", "\U0001f9d1\U0001f3fd\u200d\U0001f4bb"},
           {"\U0001f642\u200d\u2100", "\U0001f642\\u200D\u2100"},
           {"\u0600\u0661\u0662 \u06dd\u0663", "\u0600\u0661\u0662 \u06dd\u0663"},
       }) {
    EXPECT_EQ(zov_str_cap_shown(text), shown);
    EXPECT_EQ(zov_str_write_out_hidden(text), shown);
    EXPECT_EQ(zov_str_is_shown_as_is(text), std::string_view(text) == shown);
    EXPECT_EQ(zov_str_holds_hidden(text), std::string_view(text) != shown);
  }
  // The written-out form counts towards the cap, and a cut never splits it.
  std::string vast(20000, 'x');
  EXPECT_EQ(zov_str_cap_shown("\u202e" + vast), "\\u202E" + vast.substr(0, kLongestShownText - 7) + "…");
  // An entry draws each as a sign of the same length, in the text's own order.
  EXPECT_EQ(zov_str_mark_hidden("Invoice\u202efdp.txt \u00ad\U000e0001"),
            "Invoice\ufffdfdp.txt \u00a6\U0001f6ab");
}

static bool is_bidi_control(gunichar c) {
  return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
         (c >= 0x2066 && c <= 0x2069);
}

static std::vector<gunichar> code_points_of(const std::string &text) {
  std::vector<gunichar> decoded;
  for (const char *p = text.c_str(); *p; p = g_utf8_next_char(p))
    decoded.push_back(g_utf8_get_char(p));
  return decoded;
}

// The places of the tags in a region's flag: after a black flag, one to seven tag letters (lower case) or
// digits, and the cancel tag.
static std::vector<bool> flag_tags(const std::vector<gunichar> &text) {
  std::vector<bool> in_flag(text.size());
  for (size_t flag = 0; flag < text.size(); ++flag) {
    if (text[flag] != 0x1f3f4)
      continue;
    size_t end = flag + 1;
    while (end < text.size() &&
           ((text[end] >= 0xe0061 && text[end] <= 0xe007a) || (text[end] >= 0xe0030 && text[end] <= 0xe0039)))
      ++end;
    if (end < text.size() && text[end] == 0xe007f && end - flag >= 2 && end - flag <= 8)
      std::fill(in_flag.begin() + flag + 1, in_flag.begin() + end + 1, true);
  }
  return in_flag;
}

// What may stay of the format characters, which draw nothing themselves: a joiner after a virama on a letter
// that is not ASCII or between
// two characters that are neither ASCII nor blanks, the tags of a region's flag, and the signs that stand
// before a number.
static void expect_nothing_hidden(const std::string &shown) {
  ASSERT_TRUE(g_utf8_validate(shown.c_str(), -1, nullptr));
  std::vector<gunichar> text = code_points_of(shown);
  std::vector<bool> in_flag = flag_tags(text);
  for (size_t at = 0; at < text.size(); ++at) {
    gunichar c = text[at];
    ASSERT_FALSE(is_bidi_control(c) || c == 0x2028 || c == 0x2029) << std::hex << c;
    if (g_unichar_type(c) != G_UNICODE_FORMAT && !(g_unichar_type(c) == G_UNICODE_UNASSIGNED && c >= 0xe0000))
      continue;
    bool joiner = c == 0x200c || c == 0x200d || c == 0x180e;
    bool after_virama =
        joiner && at > 1 && g_unichar_combining_class(text[at - 1]) == 9 && text[at - 2] >= 0x80;
    bool between = joiner && at > 0 && at + 1 < text.size() && text[at - 1] >= 0x80 && text[at + 1] >= 0x80 &&
                   !g_unichar_isspace(text[at - 1]) && !g_unichar_isspace(text[at + 1]);
    bool sign = (c >= 0x0600 && c <= 0x0605) || c == 0x06dd;
    ASSERT_TRUE(after_virama || between || in_flag[at] || sign) << std::hex << c;
  }
}

// For any text: what is shown holds no bidirectional control and no format character that hides, it is the
// text itself exactly when the quick tests say so, and an entry draws it with as many bytes in each place.
TEST(Strings, NoShownTextIsReorderedOrHidesAnything) {
  const char *pieces[] = {"a",
                          ".",
                          " ",
                          "\u05d0",
                          "\u0627",
                          "\u200f",
                          "\u200e",
                          "\u061c",
                          "\u202a",
                          "\u202c",
                          "\u202e",
                          "\u2066",
                          "\u2069",
                          "\u2028",
                          "\u2029",
                          "\u202f",
                          "\u2065",
                          "\u206a",
                          "\xe2",
                          "\xe2\x80",
                          "\xff",
                          "é",
                          "e\u0301",
                          "\u200b",
                          "\u200c",
                          "\u200d",
                          "\u2060",
                          "\ufeff",
                          "\u00ad",
                          "\u180e",
                          "\u0915\u094d",
                          "\u0645",
                          "\U0001f468",
                          "\ufe0f",
                          "\U0001f3f4",
                          "\U000e0067",
                          "\U000e007f",
                          "\U000e0001",
                          "\U000e0030",
                          "\U000e0047",
                          "\u0d28\u0d4d",
                          "\u0e3a",
                          "\u094d",
                          "\u2194",
                          "\U0001f3fd",
                          "\ufff9",
                          "\u0600",
                          "\U0001d173",
                          "\u034f",
                          "\u3164"};
  std::mt19937 random(26);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int count = std::uniform_int_distribution(0, 12)(random); count > 0; --count)
      text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
    SCOPED_TRACE(text);
    std::string shown = zov_str_cap_shown(text);
    if (g_utf8_validate(text.c_str(), -1, nullptr) || shown != text)
      expect_nothing_hidden(shown);
    expect_nothing_hidden(zov_str_write_out_hidden(zov_str_make_valid(text)));
    ASSERT_EQ(zov_str_is_shown_as_is(text), shown == text);
    ASSERT_EQ(zov_str_write_out_hidden(shown), shown);
    if (!g_utf8_validate(text.c_str(), -1, nullptr))
      continue;
    std::string drawn = zov_str_mark_hidden(text);
    ASSERT_EQ(drawn.size(), text.size());
    for (size_t at = 0; at < text.size(); ++at)
      ASSERT_EQ(g_utf8_skip[guchar(drawn[at])] == 1 && guchar(drawn[at]) >= 0x80,
                g_utf8_skip[guchar(text[at])] == 1 && guchar(text[at]) >= 0x80)
          << "a character starts at the same byte in both";
    expect_nothing_hidden(drawn);
  }
}

// The names that people give their files in their own scripts are shown as they are.
TEST(Strings, OrdinaryNamesAreShownAsTheyAre) {
  const char *words[] = {"\u05d3\u05d5\u05d7",
                         "\u05e9\u05e0\u05ea\u05d9",
                         "\u062a\u0642\u0631\u064a\u0631",
                         "\u0627\u0644\u0633\u0646\u0648\u064a",
                         "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
                         "\u0646\u0627\u0645\u0647\u200c\u0647\u0627",
                         "\u0915\u094d\u200d\u0937\u0947\u0924\u094d\u0930",
                         "\u09ac\u09be\u0982\u09b2\u09be",
                         "caf\u00e9",
                         "re\u0301sume\u0301",
                         "\u00c5ngstr\u00f6m",
                         "na\u00efve",
                         "\u0141\u00f3d\u017a",
                         "\u65e5\u672c\u8a9e",
                         "\U0001f468\u200d\U0001f469\u200d\U0001f467",
                         "\u0d05\u0d35\u0d28\u0d4d\u200d",
                         "\u09b9\u09a0\u09be\u09a4\u09cd\u200d",
                         "\U0001f642\u200d\u2194\ufe0f",
                         "\U0001f9d1\U0001f3fd\u200d\U0001f4bb",
                         "\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f",
                         "\U0001f3f4\U000e0067\U000e0062\U000e0073\U000e0063\U000e0074\U000e007f",
                         "2024",
                         "v1.0"};
  const char *between[] = {" ", ".", "-", "_", " (", ") "};
  std::mt19937 random(31);
  for (int round = 0; round < 5000; ++round) {
    std::string name = words[std::uniform_int_distribution<size_t>(0, std::size(words) - 1)(random)];
    for (int count = std::uniform_int_distribution(0, 4)(random); count > 0; --count)
      name += std::string(between[std::uniform_int_distribution<size_t>(0, std::size(between) - 1)(random)]) +
              words[std::uniform_int_distribution<size_t>(0, std::size(words) - 1)(random)];
    SCOPED_TRACE(name);
    ASSERT_EQ(zov_str_cap_shown(name), name);
    ASSERT_TRUE(zov_str_is_shown_as_is(name));
    ASSERT_EQ(zov_str_mark_hidden(name), name);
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
