// A name is read as a row of numbers and characters, each of which has one fixed rank. Comparing such rows
// cannot go in circles, as switching between codes and the locale's collation from pair to pair would.
#include "app/core/lorvan-name-order.h"

#include <unordered_map>

#include "util/kit.h"

constexpr gunichar kLastAscii = 0x7f;

namespace {

// Where a character beyond ASCII stands: behind an ASCII one, and among its like in the locale's order.
struct Rank {
  gunichar behind;
  std::string collation_key;
  gunichar code;

  auto operator<=>(const Rank &) const = default;
};

// A run of digits, of any length.
struct Number {
  size_t leading_zeros;
  std::string_view digits;
};

}  // namespace

static std::string collation_key(gunichar character) {
  char text[8];
  return take_string(g_utf8_collate_key(text, g_unichar_to_utf8(character, text)));
}

// "é" comes behind "e" where the locale says so. What it puts behind "z" comes behind all of ASCII.
static gunichar preceding_ascii(gunichar character) {
  std::string key = collation_key(g_unichar_tolower(character));
  gunichar letter = 'z';
  while (letter >= 'a' && key < collation_key(letter))
    --letter;
  if (letter == 'z')
    return kLastAscii;
  return g_unichar_isupper(character) ? g_unichar_toupper(letter) : letter;
}

static const Rank &rank_of(gunichar character) {
  static std::unordered_map<gunichar, Rank> ranks;
  auto [entry, is_new] = ranks.try_emplace(character, Rank{character, "", character});
  if (is_new && character > kLastAscii) {
    if (g_get_charset(nullptr))
      entry->second = {preceding_ascii(character), collation_key(character), character};
    else
      entry->second.behind = kLastAscii;
  }
  return entry->second;
}

static int compare_characters(gunichar a, gunichar b) {
  if (a <= kLastAscii && b <= kLastAscii)
    return a < b ? -1 : 1;
  return rank_of(a) < rank_of(b) ? -1 : 1;
}

static gunichar read_character(const char *&text, bool case_sensitive) {
  if (guchar(*text) <= kLastAscii) {
    char ascii = *text++;
    return !case_sensitive && g_ascii_isupper(ascii) ? ascii - 'A' + 'a' : ascii;
  }
  gunichar character = g_utf8_get_char(text);
  text = g_utf8_next_char(text);
  return case_sensitive ? character : g_unichar_tolower(character);
}

static Number read_number(const char *&text) {
  const char *start = text;
  while (*text == '0')
    ++text;
  const char *digits = text;
  while (g_ascii_isdigit(*text))
    ++text;
  return {size_t(digits - start), {digits, text}};
}

static int compare_values(const Number &a, const Number &b) {
  if (a.digits.size() != b.digits.size())
    return a.digits.size() < b.digits.size() ? -1 : 1;
  return a.digits.compare(b.digits);
}

int lorvan_compare_names(const char *a, const char *b, bool case_sensitive) {
  int by_zeros = 0;  // decides between "x7" and "x007" when nothing else does
  for (;;) {
    if (g_ascii_isdigit(*a) && g_ascii_isdigit(*b)) {
      Number first = read_number(a), second = read_number(b);
      if (int order = compare_values(first, second))
        return order;
      if (by_zeros == 0 && first.leading_zeros != second.leading_zeros)
        by_zeros = first.leading_zeros < second.leading_zeros ? -1 : 1;
      continue;
    }
    gunichar first = read_character(a, case_sensitive), second = read_character(b, case_sensitive);
    if (first != second)
      return compare_characters(first, second);
    if (first == 0)
      return by_zeros;
  }
}
