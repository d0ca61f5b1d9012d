/*
 * Checks the order in which file names are sorted, with numbers compared by value, with and
 * without regard to case, and in a German locale. Fixed lists state the wanted order, and a wider
 * test over combined names shows that the comparison never contradicts itself.
 */
#include <clocale>

#include "app/core/lorvan-name-order.h"
#include "tests/support/test.h"

static void expect_ascending(const Strings &names, bool case_sensitive) {
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < names.size(); ++j) {
      // Every pair is compared both ways and each name with itself, and only the sign counts. Two
      // names in a list that compare as equal therefore fail.
      int order = lorvan_compare_names(names[i].c_str(), names[j].c_str(), case_sensitive);
      EXPECT_EQ(order <=> 0, i <=> j) << names[i] << " against " << names[j];
    }
  }
}

TEST(NameOrder, NumbersCompareByValueAtAnyLength) {
  // Leading zeros decide only when all else is equal: a1 comes before a01, but a01a before a1b.
  // The longest numbers have 23 digits, more than 64 bits can hold.
  expect_ascending({"",
                    "9",
                    "10",
                    "a",
                    "a-",
                    "a1",
                    "a01",
                    "a01a",
                    "a1b",
                    "a01b",
                    "a2",
                    "a10",
                    "a12",
                    "f109",
                    "f110",
                    "f1005",
                    "f4294967296",
                    "f4294967297",
                    "f99999999999999999999998",
                    "f99999999999999999999999",
                    "v1.9",
                    "v1.10",
                    "x0",
                    "x00",
                    "x7",
                    "x007",
                    "x8",
                    "xa"},
                   false);
}

TEST(NameOrder, CaseMattersOnlyWhenAskedFor) {
  EXPECT_EQ(lorvan_compare_names("abc", "ABC", false), 0);
  EXPECT_EQ(lorvan_compare_names("émile2", "ÉMILE2", false), 0);
  expect_ascending({"ABC", "Zoo", "abc"}, true);
  expect_ascending({"_x", "abc", "Bee", "zoo"}, false);
}

// In a strict weak order, names compare as the numbers of names that precede them do.
static void expect_no_cycles(bool case_sensitive) {
  const Strings pieces = {"",  "0", "1", "10", "a", "B", "e",  "z", "~",
                          ".", "é", "É", "ß",  "я", "İ", "日", "«"};
  // 17 pieces give 289 names, some of them twice, such as "1" with "0" and "10" with nothing;
  // these must compare as equal.
  Strings names;
  for (const std::string &first : pieces) {
    for (const std::string &second : pieces)
      names.push_back(first + second);
  }
  auto compare = [&](size_t i, size_t j) {
    return lorvan_compare_names(names[i].c_str(), names[j].c_str(), case_sensitive);
  };

  std::vector<int> preceding(names.size());
  // If a came before b, b before c and c before a, each would have one name before it. The equal
  // counts would then contradict the comparisons below.
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < names.size(); ++j)
      preceding[i] += compare(j, i) < 0;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < names.size(); ++j)
      ASSERT_EQ(compare(i, j) <=> 0, preceding[i] <=> preceding[j]) << names[i] << " against " << names[j];
  }
}

TEST(NameOrder, HasNoCycles) {
  expect_no_cycles(false);
  expect_no_cycles(true);
}

TEST(NameOrder, AccentedLettersStandWhereTheLocalePutsThem) {
  if (!use_german_locale(LC_ALL))
    GTEST_SKIP() << "The system has no locale sources";

  // The accented letters stand beside their plain forms, Äpfel before Birne, and not after Zebra
  // where their code points would put them. The search for cycles is repeated because the locale
  // changes the comparison.
  expect_ascending({"Apfel", "Äpfel", "Birne", "eins", "élan", "Feige", "Zebra", "яблоко"}, false);
  expect_no_cycles(false);
  expect_no_cycles(true);
}
