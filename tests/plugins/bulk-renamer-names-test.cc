/*
 * Tests the functions that build new names for the bulk renamers, called directly and without a
 * display. Tables of cases pair an input with the expected name, using letters of several bytes to
 * show that offsets count characters. Unusable input has a defined outcome too: the unchanged
 * name, an empty string, no value or a zero date. The picture dates alone need files, which the
 * test writes itself.
 */
#include <sys/stat.h>

#include <clocale>

#include "plugins/bulk-renamers/lorvan-sbr-names.h"
#include "tests/support/images.h"
#include "tests/support/test.h"

// An offset names a gap between characters: front(0) lies before the first one, and back(0) behind
// the last.
static LorvanSbrPosition front(guint offset) {
  return {offset, LORVAN_SBR_OFFSET_MODE_LEFT};
}

static LorvanSbrPosition back(guint offset) {
  return {offset, LORVAN_SBR_OFFSET_MODE_RIGHT};
}

// The result may be longer than the input, as ß becomes SS. In camel mode a leading digit does not
// use up the capital, a hyphen does not start a word, and double spaces stay.
TEST(RenamerNames, Case) {
  struct {
    LorvanSbrCaseRenamerMode mode;
    const char *text, *result;
  } cases[] = {
      {LORVAN_SBR_CASE_RENAMER_MODE_LOWER, "ÄPFEL Ж", "äpfel ж"},
      {LORVAN_SBR_CASE_RENAMER_MODE_UPPER, "straße é", "STRASSE É"},
      {LORVAN_SBR_CASE_RENAMER_MODE_CAMEL, "über wÖRLD  foo", "Über Wörld  Foo"},
      {LORVAN_SBR_CASE_RENAMER_MODE_CAMEL, "1abc hello-world", "1Abc Hello-world"},
  };
  for (auto [mode, text, result] : cases)
    EXPECT_EQ(lorvan_sbr_change_case(text, mode), result);
}

// Overwriting replaces as many characters as the addition has and may run past the end: ЖЖЖ at 2
// in äöü replaces just ü and gives äöЖЖЖ. Offset 3 appends, and 4 lies outside and changes
// nothing.
TEST(RenamerNames, InsertAndOverwrite) {
  struct {
    const char *addition;
    LorvanSbrPosition position;
    const char *inserted, *overwritten;
  } cases[] = {
      {"X", front(1), "äXöü", "äXü"}, {"ЖЖЖ", front(2), "äöЖЖЖü", "äöЖЖЖ"}, {"X", front(3), "äöüX", "äöüX"},
      {"X", front(4), "äöü", "äöü"},  {"€", back(3), "€äöü", "€öü"},        {"X", back(4), "äöü", "äöü"},
  };
  for (auto [addition, position, inserted, overwritten] : cases) {
    EXPECT_EQ(lorvan_sbr_insert("äöü", addition, position), inserted);
    EXPECT_EQ(lorvan_sbr_insert("äöü", addition, position, LORVAN_SBR_INSERT_MODE_OVERWRITE), overwritten);
  }
}

// Validity is judged from the two positions without the name, so front(0) to front(7) is valid
// although six characters cannot hold it, and nothing is removed. In the last row back(5) is gap
// 1, so the b up to gap 2 goes.
TEST(RenamerNames, Remove) {
  struct {
    LorvanSbrPosition start, end;
    const char *result;
    bool valid;
  } cases[] = {
      {front(1), front(3), "ädéf", true},   {back(2), back(0), "äbçd", true},
      {front(0), back(0), "", true},        {front(3), front(3), "äbçdéf", false},
      {front(0), front(7), "äbçdéf", true}, {back(8), back(0), "äbçdéf", true},
      {back(5), front(2), "äçdéf", false},
  };
  for (auto [start, end, result, valid] : cases) {
    EXPECT_EQ(lorvan_sbr_remove("äbçdéf", start, end), result);
    EXPECT_EQ(lorvan_sbr_range_is_valid(start, end), valid) << result;
  }
}

// The index is added to the start, and the mode's width is a minimum: 99 and 1 give 100 with two
// digits. Letters stop at the end of the alphabet, so Y plus 300 is Z, where wrapping round would
// give M.
TEST(RenamerNames, Numbers) {
  struct {
    LorvanSbrNumberMode mode;
    const char *start;
    guint index;
    const char *number;
  } cases[] = {
      {LORVAN_SBR_NUMBER_MODE_123, "09", 1, "10"},
      {LORVAN_SBR_NUMBER_MODE_010203, "99", 1, "100"},
      {LORVAN_SBR_NUMBER_MODE_001002003, "1", 4, "005"},
      {LORVAN_SBR_NUMBER_MODE_000100020003, "0", 0, "0000"},
      {LORVAN_SBR_NUMBER_MODE_123, "12a", 0, "none"},
      {LORVAN_SBR_NUMBER_MODE_123, "", 0, "none"},
      {LORVAN_SBR_NUMBER_MODE_ABC, "y", 1, "z"},
      {LORVAN_SBR_NUMBER_MODE_ABC, "Y", 300, "Z"},
      {LORVAN_SBR_NUMBER_MODE_ABC, "ä", 0, "none"},
      {LORVAN_SBR_NUMBER_MODE_ABC, "1", 0, "none"},
  };
  for (auto [mode, start, index, number] : cases)
    EXPECT_EQ(lorvan_sbr_format_number(mode, start, index).value_or("none"), number) << start;

  // The modes TN and NT leave out the first text, here ä.
  for (auto [mode, name] : {std::pair{LORVAN_SBR_TEXT_MODE_OTN, "ä–7"},
                            {LORVAN_SBR_TEXT_MODE_NTO, "7–ä"},
                            {LORVAN_SBR_TEXT_MODE_TN, "–7"},
                            {LORVAN_SBR_TEXT_MODE_NT, "7–"}})
    EXPECT_EQ(lorvan_sbr_combine(mode, "ä", "–", "7"), name);
}

// Matches are taken from the left without overlap, so ééé holds éé once and keeps its last é. "$&"
// has no special meaning here, and an empty search text finds nothing.
TEST(RenamerNames, ReplaceText) {
  EXPECT_EQ(lorvan_sbr_replace_text("Äää", "ä", "b", false), "bbb");
  EXPECT_EQ(lorvan_sbr_replace_text("Äää", "ä", "b", true), "Äbb");
  EXPECT_EQ(lorvan_sbr_replace_text("ééé", "éé", "$&", true), "$&é");
  EXPECT_EQ(lorvan_sbr_replace_text("é", "", "x", true), "é");
}

// The first match alone is replaced, as the 4 in the first row shows. For äöü the match is äö: $+
// gives the last group ö, \0 the match, and the absent group 3 nothing, which with the remaining ü
// makes öäöü. A broken pattern leaves the name as it was.
TEST(RenamerNames, ReplaceByExpression) {
  struct {
    const char *pattern, *replacement, *text, *result;
  } cases[] = {
      {"([0-9]+)", "n\\1", "ïmg123-4", "ïmgn123-4"},
      {"[0-9]+", "$`|$&|$'", "äb12cd", "äbäb|12|cdcd"},
      {"(.)(.)", "$+\\0$3", "äöü", "öäöü"},
      {"a(x)?(b)", "\\2$+", "ab", ""},
      {"Ä", "$$\\\\\\$\\é$", "ä", "$\\$"},
      {"x", "y", "ä", "ä"},
      {"(", "y", "(", "("},
  };
  for (auto [pattern, replacement, text, result] : cases)
    EXPECT_EQ(LorvanSbrExpression(pattern, false).replace(text, replacement), result) << pattern;
  EXPECT_EQ(LorvanSbrExpression("A", true).replace("a", "b"), "a");

  // Comes last because it changes the locale of the whole process. Here the name must come back
  // whole, as a match on single bytes would split the ä.
  setlocale(LC_ALL, "C");
  EXPECT_EQ(LorvanSbrExpression("^.", false).replace("äb", "x"), "äb");
}

TEST(RenamerNames, Dates) {
  // This is 2009-03-05 14:00:00 in UTC, so the expected hour 14 relies on the tests running in
  // that time zone.
  constexpr time_t kTaken = 1236261600;
  EXPECT_EQ(lorvan_sbr_format_date("%Y年%m%d %H", kTaken), "2009年0305 14");
  EXPECT_EQ(lorvan_sbr_format_date("%2000Y", kTaken), "");

  TestTiff tiff;
  auto date_in = [&](std::vector<TestTag> tags) {
    std::string jpeg = encode_image(test_picture(8, 8).get(), "jpeg");
    return lorvan_sbr_picture_date(
        write_file("p.jpg", with_exif(jpeg, tiff.header() + tiff.directory(TestTiff::kFirstDirectory, tags)))
            .c_str());
  };
  const char *right = "2009:03:05 14:00:00", *wrong = "1999:01:01 00:00:00";
  // 0x0132 wins over the other two tags wherever it stands. Below, it holds a number instead of
  // text, and the date comes from 0x9004.
  EXPECT_EQ(
      date_in({tiff.text_tag(0x9003, wrong), tiff.text_tag(0x0132, right), tiff.text_tag(0x9004, wrong)}),
      kTaken);
  EXPECT_EQ(date_in({tiff.text_tag(0x9004, right), tiff.long_tag(0x0132, 1)}), kTaken);
  EXPECT_EQ(date_in({tiff.text_tag(0x0132, "0000:00:00 00:00:00")}), 0);
  EXPECT_EQ(date_in({}), 0);

  // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
  // that did so would hang the test.
  ASSERT_EQ(mkfifo(home_path("pipe.jpg").c_str(), 0600), 0);
  EXPECT_EQ(lorvan_sbr_picture_date(home_path("pipe.jpg").c_str()), 0);
}
