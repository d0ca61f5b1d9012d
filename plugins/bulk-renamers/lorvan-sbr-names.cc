/*
 * Holds the text work behind the renamers: changing case, inserting, removing, numbering, dating
 * and replacing. Positions arrive as character counts from either end, and locate() turns them
 * into byte indexes before a string is cut. A setting that does not fit shows up as an empty
 * optional or an empty text, so that callers can keep the old name. Regular expressions are
 * compiled once in LorvanSbrExpression and can then be applied to many names.
 */
#include "plugins/bulk-renamers/lorvan-sbr-names.h"

#include <algorithm>
#include <span>

#include "util/zov-jpeg.h"

constexpr size_t kLongestDate = 1024;
// The whole match and up to 29 groups. A digit in the replacement reaches groups 1 to 9, and "+"
// can reach a later one.
constexpr size_t kMatchSlots = 30;

// DateTime, DateTimeOriginal and DateTimeDigitized, the preferred one first.
constexpr guint16 kDateTags[] = {0x0132, 0x9003, 0x9004};

static size_t character_count(const std::string &text) {
  return g_utf8_strlen(text.c_str(), -1);
}

// In bytes; nothing when it lies outside the text.
static std::optional<size_t> locate(const std::string &text, LorvanSbrPosition position) {
  size_t length = character_count(text);
  // An offset equal to the length is valid and means the very end. This check also keeps the
  // subtraction below from wrapping.
  if (position.offset > length)
    return std::nullopt;
  // In "photo", offset 2 from the right gives index 5 - 2 = 3, between "pho" and "to".
  size_t index = position.mode == LORVAN_SBR_OFFSET_MODE_RIGHT ? length - position.offset : position.offset;
  return g_utf8_offset_to_pointer(text.c_str(), index) - text.c_str();
}

static std::string camel_case(const std::string &text) {
  std::string result;
  bool word_start = true;
  for (const char *next = text.c_str(); *next; next = g_utf8_next_char(next)) {
    gunichar character = g_utf8_get_char(next);
    bool capital = word_start && g_unichar_isalpha(character);
    // A word start lasts until a letter uses it up, so "(live) at" becomes "(Live) At".
    word_start = g_unichar_isspace(character) || (word_start && !capital);
    // g_unichar_to_utf8() writes up to 6 bytes without a terminator and returns how many, hence
    // the append with a count.
    char bytes[6];
    result.append(bytes, g_unichar_to_utf8(
                             capital ? g_unichar_toupper(character) : g_unichar_tolower(character), bytes));
  }
  return result;
}

std::string lorvan_sbr_change_case(const std::string &text, LorvanSbrCaseRenamerMode mode) {
  if (mode == LORVAN_SBR_CASE_RENAMER_MODE_CAMEL)
    return camel_case(text);
  // These work on the whole string and may change its length, as when "ß" becomes "SS".
  // camel_case() maps one character to one character instead.
  return take_string(
      (mode == LORVAN_SBR_CASE_RENAMER_MODE_UPPER ? g_utf8_strup : g_utf8_strdown)(text.c_str(), -1));
}

std::string lorvan_sbr_insert(const std::string &text, const std::string &addition,
                              LorvanSbrPosition position, LorvanSbrInsertMode mode) {
  auto start = locate(text, position);
  if (!start)
    return text;
  std::string rest = text.substr(*start);
  // Drops as many characters as the addition has, or the entire rest if it is shorter. "XY" over
  // "abcdef" at 1 gives "aXYdef", and at 5 gives "abcdeXY".
  if (mode == LORVAN_SBR_INSERT_MODE_OVERWRITE)
    rest.erase(0, locate(rest, {guint(character_count(addition))}).value_or(rest.size()));
  return text.substr(0, *start) + addition + rest;
}

std::string lorvan_sbr_remove(const std::string &text, LorvanSbrPosition start, LorvanSbrPosition end) {
  auto from = locate(text, start);
  auto to = locate(text, end);
  // An empty or reversed range leaves the text alone. For "abcdef", start 1 from the left and end
  // 2 from the right give bytes 1 to 4, leaving "aef".
  return from && to && *from < *to ? text.substr(0, *from) + text.substr(*to) : text;
}

// Pretends that the text has G_MAXUINT characters, so a position from the right lies far behind
// one from the left. Left 3 to right 2 is valid; right 2 to right 5 is not.
bool lorvan_sbr_range_is_valid(LorvanSbrPosition start, LorvanSbrPosition end) {
  auto in_longest_text = [](LorvanSbrPosition position) {
    return position.mode == LORVAN_SBR_OFFSET_MODE_RIGHT ? G_MAXUINT - position.offset : position.offset;
  };
  return in_longest_text(start) < in_longest_text(end);
}

// Numbers

static std::optional<std::string> format_letter(const std::string &start, guint index) {
  if (start.size() != 1 || !g_ascii_isalpha(start[0]))
    return std::nullopt;
  // The letter stops at the end of the alphabet: from "y", indexes 0, 1 and 2 give "y", "z" and
  // "z".
  guint room = (g_ascii_islower(start[0]) ? 'z' : 'Z') - start[0];
  return std::string(1, start[0] + std::min(index, room));
}

std::optional<std::string> lorvan_sbr_format_number(LorvanSbrNumberMode mode, const std::string &start,
                                                    guint index) {
  if (mode == LORVAN_SBR_NUMBER_MODE_ABC)
    return format_letter(start, index);
  char *end;
  guint first = strtoul(start.c_str(), &end, 10);
  // The number has to reach the end of the string, so an empty start or one like "1a" gives
  // nothing. Base 10 keeps "010" at ten.
  if (end == start.c_str() || *end)
    return std::nullopt;
  // Relies on the numeric modes being consecutive in the enum. For the "001" mode this is 1 + 2 =
  // 3, so start "7" at index 2 gives "009". The width is a minimum, and longer numbers are not
  // cut.
  int digits = 1 + mode - LORVAN_SBR_NUMBER_MODE_123;
  return strprintf("%0*u", digits, first + index);
}

std::string lorvan_sbr_combine(LorvanSbrTextMode mode, const std::string &old_name, const std::string &text,
                               const std::string &number) {
  switch (mode) {
    case LORVAN_SBR_TEXT_MODE_OTN:
      return old_name + text + number;
    case LORVAN_SBR_TEXT_MODE_NTO:
      return number + text + old_name;
    case LORVAN_SBR_TEXT_MODE_TN:
      return text + number;
    case LORVAN_SBR_TEXT_MODE_NT:
      return number + text;
  }
  // Reached only with a value outside the enum.
  return old_name;
}

// Dates

std::string lorvan_sbr_format_date(const std::string &format, time_t time) {
  // strftime() works in the locale's encoding, so the format is converted before the call and the
  // result afterwards.
  auto local_format = own(g_locale_from_utf8(format.c_str(), -1, nullptr, nullptr, nullptr));
  tm local;
  char date[kLongestDate];
  if (!local_format || !localtime_r(&time, &local) ||
      strftime(date, sizeof date, local_format.get(), &local) == 0)
    return "";
  return take_string(g_locale_to_utf8(date, -1, nullptr, nullptr, nullptr));
}

time_t lorvan_sbr_picture_date(const char *filename) {
  std::string text;
  // The rank of the best tag so far. It starts past the end, where find() also leaves unknown
  // tags, so those fail the `rank < kept` test.
  const guint16 *kept = std::end(kDateTags);
  zov_jpeg_file_walk(filename, kJpegExifMarker, nullptr, [&](const ZovExifContext &, const ZovExifTag &tag) {
    const guint16 *rank = std::ranges::find(kDateTags, tag.id);
    // A tag replaces the text only if it ranks strictly higher: 0x9003 is kept until 0x0132 turns
    // up, and 0x9004 after either is ignored.
    if (tag.type == ZOV_EXIF_ASCII && rank < kept) {
      kept = rank;
      text.assign(tag.value.begin(), tag.value.end());
    }
    return true;
  });

  // A negative tm_isdst makes mktime() work out whether daylight saving time applied.
  tm local = {.tm_isdst = -1};
  // Without a tag the text is empty, strptime() fails and the result is 0. The -1 with which
  // mktime() reports failure becomes 0 as well.
  time_t time = strptime(text.c_str(), "%Y:%m:%d %T", &local) ? mktime(&local) : 0;
  return time == -1 ? 0 : time;
}

// Searching

// Where the match at the start of `text` ends, or null.
static const char *match_text(const char *text, const char *pattern, bool case_sensitive) {
  for (; *pattern; pattern = g_utf8_next_char(pattern), text = g_utf8_next_char(text)) {
    gunichar found = g_utf8_get_char(text);
    gunichar wanted = g_utf8_get_char(pattern);
    // If the text ends first, its terminator differs from the wanted character, so the loop
    // returns before stepping past the end.
    if (found != wanted && (case_sensitive || g_unichar_toupper(found) != g_unichar_toupper(wanted)))
      return nullptr;
  }
  return text;
}

std::string lorvan_sbr_replace_text(const std::string &text, const std::string &pattern,
                                    const std::string &replacement, bool case_sensitive) {
  // An empty pattern would match without advancing, and the loop below would not end.
  if (pattern.empty())
    return text;
  std::string result;
  for (const char *next = text.c_str(); *next;) {
    // The end comes from the matcher because characters that differ in case may also differ in
    // byte length. The search goes on behind the match, so replacing "aa" with "X" in "aaa" gives
    // "Xa".
    const char *match_end = match_text(next, pattern.c_str(), case_sensitive);
    const char *end = match_end ? match_end : g_utf8_next_char(next);
    result += match_end ? std::string_view(replacement) : std::string_view(next, end);
    next = end;
  }
  return result;
}

LorvanSbrExpression::LorvanSbrExpression(const std::string &pattern, bool case_sensitive) {
  int code = regcomp(&compiled_, pattern.c_str(), REG_EXTENDED | (case_sensitive ? 0 : REG_ICASE));
  if (code == 0)
    return;
  // With a size of 0, regerror() just returns the length it needs, including the terminator.
  std::string message(regerror(code, &compiled_, nullptr, 0), '\0');
  regerror(code, &compiled_, message.data(), message.size());
  message = take_string(g_locale_to_utf8(message.c_str(), -1, nullptr, nullptr, nullptr));
  failure_ = message.empty() ? _("Invalid regular expression") : message;
}

LorvanSbrExpression::~LorvanSbrExpression() {
  // regfree() may be called only on an expression that compiled.
  if (!failure_)
    regfree(&compiled_);
}

// What `introducer` and `key` stand for. The first group is the whole match.
static std::string_view expand_escape(char introducer, const char &key, std::string_view text,
                                      std::span<regmatch_t> groups) {
  // A group number beyond those matched gives an empty text.
  auto group = [&](size_t number) {
    return number < groups.size()
               ? text.substr(groups[number].rm_so, groups[number].rm_eo - groups[number].rm_so)
               : "";
  };
  // A doubled introducer stands for itself, as in "$$". The view points at `key`, which is a
  // reference into the replacement so that the view outlives this call.
  if (key == introducer)
    return {&key, 1};
  switch (key) {
    case '+':
      return groups.size() > 1 ? group(groups.size() - 1) : "";
    case '&':
      return group(0);
    case '`':
      return text.substr(0, groups[0].rm_so);
    case '\'':
      return text.substr(groups[0].rm_eo);
    default:
      return g_ascii_isdigit(key) ? group(key - '0') : "";
  }
}

std::string LorvanSbrExpression::replace(const std::string &text, const std::string &replacement) const {
  regmatch_t slots[kMatchSlots];
  if (failure_ || regexec(&compiled_, text.c_str(), kMatchSlots, slots, 0) != 0)
    return text;
  // regexec() sets unused slots to -1, and the span ends at the first of these. Slot 0 is filled
  // after a match, so `groups` is not empty.
  std::span<regmatch_t> groups(slots, std::ranges::find(slots, -1, &regmatch_t::rm_so));

  std::string result = text.substr(0, groups[0].rm_so);
  for (const char *next = replacement.c_str(); *next;) {
    // An introducer at the very end has nothing to introduce and is copied as it is. For "IMG_12",
    // the pattern "([0-9]+)" and the replacement "n$1" give "IMG_n12".
    if ((*next == '\\' || *next == '$') && next[1]) {
      result += expand_escape(next[0], next[1], text, groups);
      // Skips the whole character after the introducer, which may have several bytes, so that none
      // of them are left in the result.
      next = g_utf8_next_char(next + 1);
    } else {
      result += *next++;
    }
  }
  result += text.substr(groups[0].rm_eo);

  // Where the locale is not UTF-8 the library matches bytes, and may have split a character.
  return g_utf8_validate(result.c_str(), -1, nullptr) ? result : text;
}
