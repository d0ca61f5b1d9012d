#include "util/zov-string.h"

#include <pango/pango.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <span>
#include <unordered_set>

bool zov_str_equal(const char *a, const char *b) {
  return g_strcmp0(a, b) == 0;
}

std::string zov_str_replace(const char *str, const char *pattern, const char *replacement) {
  g_return_val_if_fail(str != NULL, "");
  g_return_val_if_fail(pattern != NULL, "");
  g_return_val_if_fail(replacement != NULL, "");
  return join(split(str, pattern), replacement);
}

std::string_view zov_str_trim_start(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(kWhitespace), text.size()));
}

std::string_view zov_str_trim_end(std::string_view text) {
  return text.substr(0, text.find_last_not_of(kWhitespace) + 1);
}

std::string zov_str_trim(std::string_view text) {
  return std::string(zov_str_trim_start(zov_str_trim_end(text)));
}

std::string zov_str_make_valid(const std::string &text) {
  return take_string(g_utf8_make_valid(text.c_str(), -1));
}

// Bidi_Control: the marks, which reorder the runs around them as letters do, and the embeddings, overrides
// and isolates.
static bool is_bidi_control(gunichar c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// The format characters that draw a sign of their own: the marks that stand before or above a number.
static bool is_drawn_format_character(gunichar c) {
  return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891 ||
         c == 0x08E2 || c == 0x110BD || c == 0x110CD;
}

// The scripts whose letters a joiner joins or keeps apart, or whose consonants it makes into a conjunct, so
// that it changes what is drawn: it belongs to names in them.
static bool script_is_joined(gunichar c) {
  constexpr GUnicodeScript kJoined[] = {
      G_UNICODE_SCRIPT_ARABIC,    G_UNICODE_SCRIPT_SYRIAC,     G_UNICODE_SCRIPT_THAANA,
      G_UNICODE_SCRIPT_NKO,       G_UNICODE_SCRIPT_MONGOLIAN,  G_UNICODE_SCRIPT_PHAGS_PA,
      G_UNICODE_SCRIPT_MANDAIC,   G_UNICODE_SCRIPT_DEVANAGARI, G_UNICODE_SCRIPT_BENGALI,
      G_UNICODE_SCRIPT_GURMUKHI,  G_UNICODE_SCRIPT_GUJARATI,   G_UNICODE_SCRIPT_ORIYA,
      G_UNICODE_SCRIPT_TAMIL,     G_UNICODE_SCRIPT_TELUGU,     G_UNICODE_SCRIPT_KANNADA,
      G_UNICODE_SCRIPT_MALAYALAM, G_UNICODE_SCRIPT_SINHALA,    G_UNICODE_SCRIPT_MYANMAR,
      G_UNICODE_SCRIPT_KHMER,     G_UNICODE_SCRIPT_TIBETAN,    G_UNICODE_SCRIPT_TAI_THAM,
      G_UNICODE_SCRIPT_BALINESE,  G_UNICODE_SCRIPT_JAVANESE,   G_UNICODE_SCRIPT_SUNDANESE,
      G_UNICODE_SCRIPT_BATAK,     G_UNICODE_SCRIPT_BUGINESE,   G_UNICODE_SCRIPT_LEPCHA,
      G_UNICODE_SCRIPT_LIMBU,     G_UNICODE_SCRIPT_CHAKMA,     G_UNICODE_SCRIPT_SHARADA,
      G_UNICODE_SCRIPT_TAKRI,     G_UNICODE_SCRIPT_BRAHMI,     G_UNICODE_SCRIPT_KAITHI,
  };
  return std::ranges::find(kJoined, g_unichar_get_script(c)) != std::end(kJoined);
}

// A picture character, which a joiner joins with the next into one, as a family of faces; or the shade of
// skin that it bears.
static bool is_picture(gunichar c) {
  return u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC) ||
         u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER);
}

// The character that a joiner at `at` joins on that side: past the marks between, which belong to it.
static gunichar joined_neighbour(std::span<const gunichar> text, size_t at, int step) {
  for (size_t i = at + step; i < text.size(); i += step) {
    if (!g_unichar_ismark(text[i]))
      return text[i];
  }
  return 0;
}

static bool is_joined_letter(gunichar c) {
  switch (g_unichar_type(c)) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_NON_SPACING_MARK:
      return script_is_joined(c);
    default:
      return false;
  }
}

// A virama on a letter of its script, which takes the consonant's vowel away: a joiner or non-joiner right
// after it chooses the form in which the consonant is drawn (a half form, a chillu, a khanda ta), whatever
// follows.
static bool follows_virama(std::span<const gunichar> text, size_t at) {
  constexpr int kViramaClass = 9;
  if (at == 0 || g_unichar_combining_class(text[at - 1]) != kViramaClass || !script_is_joined(text[at - 1]))
    return false;
  gunichar consonant = joined_neighbour(text, at - 1, -1);
  return is_joined_letter(consonant);
}

static bool joins(std::span<const gunichar> text, size_t at) {
  if (follows_virama(text, at))
    return true;
  gunichar before = joined_neighbour(text, at, -1), after = joined_neighbour(text, at, 1);
  return (is_joined_letter(before) && is_joined_letter(after)) || (is_picture(before) && is_picture(after));
}

// A flag of a region is a black flag, a few tag letters or digits that spell the region, and the tag that
// ends them; what other tags spell is hidden.
constexpr gunichar kBlackFlag = 0x1F3F4, kFirstTag = 0xE0020, kCancelTag = 0xE007F;
constexpr size_t kLongestRegionTag = 7;

static bool is_tag(gunichar c) {
  return c >= kFirstTag && c <= kCancelTag;
}

static bool is_region_tag(gunichar c) {
  return (c >= 0xE0030 && c <= 0xE0039) || (c >= 0xE0061 && c <= 0xE007A);
}

static bool is_in_flag(std::span<const gunichar> text, size_t at) {
  size_t start = at, end = at;
  while (start > 0 && is_tag(text[start - 1]) && text[start - 1] != kCancelTag)
    --start;
  if (text[at] != kCancelTag) {
    while (end < text.size() && is_tag(text[end]) && text[end] != kCancelTag)
      ++end;
  }
  if (start == 0 || text[start - 1] != kBlackFlag || end == text.size() || text[end] != kCancelTag)
    return false;
  auto spelt = text.subspan(start, end - start);
  return !spelt.empty() && spelt.size() <= kLongestRegionTag && std::ranges::all_of(spelt, is_region_tag);
}

static bool is_written_out(std::span<const gunichar> text, size_t at) {
  gunichar c = text[at];
  if (c < 0x80)
    return false;
  if (is_bidi_control(c) || c == 0x2028 || c == 0x2029)
    return true;
  if (c == 0x200C || c == 0x200D || c == 0x180E)
    return !joins(text, at);
  if (is_tag(c))
    return !is_in_flag(text, at);
  // A default ignorable code point that is not yet assigned is drawn as nothing, as its neighbours are.
  if (g_unichar_type(c) == G_UNICODE_UNASSIGNED)
    return zov_unichar_is_default_ignorable(c);
  return g_unichar_type(c) == G_UNICODE_FORMAT && !is_drawn_format_character(c);
}

static std::vector<gunichar> code_points(std::string_view valid) {
  std::vector<gunichar> decoded;
  for (const char *p = valid.data(), *end = p + valid.size(); p < end; p = g_utf8_next_char(p))
    decoded.push_back(g_utf8_get_char(p));
  return decoded;
}

static bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool zov_str_holds_hidden(std::string_view text) {
  if (is_ascii(text))
    return false;
  std::string valid = zov_str_make_valid(std::string(text));
  std::vector<gunichar> decoded = code_points(valid);
  for (size_t at = 0; at < decoded.size(); ++at) {
    if (is_written_out(decoded, at))
      return true;
  }
  return false;
}

std::string zov_str_write_out_hidden(std::string_view text) {
  if (!zov_str_holds_hidden(text))
    return std::string(text);
  std::string valid = zov_str_make_valid(std::string(text)), shown;
  std::vector<gunichar> decoded = code_points(valid);
  const char *p = valid.c_str();
  for (size_t at = 0; at < decoded.size(); ++at, p = g_utf8_next_char(p)) {
    gunichar c = decoded[at];
    if (is_written_out(decoded, at))
      shown += c <= 0xFFFF ? strprintf("\\u%04X", c) : strprintf("\\U%08X", c);
    else
      shown.append(p, g_utf8_skip[static_cast<guchar>(*p)]);
  }
  return shown;
}

std::string zov_str_mark_hidden(std::string_view text) {
  if (!zov_str_holds_hidden(text) || !g_utf8_validate(text.data(), text.size(), nullptr))
    return std::string(text);
  // Each drawn as a sign that takes no side in the order of the text, and as many bytes as what it stands
  // for, so that every place in the one is a place in the other.
  constexpr const char *kMarks[] = {nullptr, nullptr, "\u00a6", "\ufffd", "\U0001f6ab"};
  std::vector<gunichar> decoded = code_points(text);
  std::string drawn;
  const char *p = text.data();
  for (size_t at = 0; at < decoded.size(); ++at, p = g_utf8_next_char(p)) {
    int length = g_utf8_skip[static_cast<guchar>(*p)];
    if (is_written_out(decoded, at))
      drawn += kMarks[length];
    else
      drawn.append(p, length);
  }
  return drawn;
}

bool zov_str_is_shown_as_is(std::string_view text) {
  // Each character takes at least one byte, so a text this short needs no counting.
  return text.size() <= size_t(kLongestShownText) && !zov_str_holds_hidden(text);
}

static std::string cap_length(std::string_view text) {
  if (text.size() <= size_t(kLongestShownText))
    return std::string(text);
  const char *end = text.data() + text.size();
  auto next = [end](const char *character) {
    const char *following = g_utf8_find_next_char(character, end);
    return following ? following : end;
  };
  const char *cut = text.data();
  for (long kept = 0; kept < kLongestShownText - 1 && cut < end; ++kept)
    cut = next(cut);
  if (cut == end || next(cut) == end)
    return std::string(text);
  return std::string(text.data(), cut) + "…";
}

std::string zov_str_cap_shown(std::string_view text) {
  if (zov_str_is_shown_as_is(text))
    return std::string(text);
  return cap_length(zov_str_write_out_hidden(text));
}

std::string zov_str_shorten_name(const char *name) {
  constexpr long kKeptAtEachEnd = 24;
  std::string line = zov_str_replace(zov_str_write_out_hidden(name).c_str(), "\n", "↵");
  const char *text = line.c_str();
  long length = g_utf8_strlen(text, -1);
  if (length <= 2 * kKeptAtEachEnd + 1)
    return line;
  const char *head_end = g_utf8_offset_to_pointer(text, kKeptAtEachEnd);
  return std::string(text, head_end) + "…" + g_utf8_offset_to_pointer(text, length - kKeptAtEachEnd);
}

bool zov_unichar_is_default_ignorable(gunichar c) {
  // No ASCII character is one, and most names are ASCII.
  if (c < 0x80)
    return false;
  // Unicode's Default_Ignorable_Code_Point, with the unassigned code points that it reserves.
  constexpr std::pair<gunichar, gunichar> kRanges[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
      {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
      {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  return g_unichar_type(c) == G_UNICODE_FORMAT ||
         std::ranges::any_of(kRanges, [c](auto range) { return range.first <= c && c <= range.second; });
}

std::string zov_str_in_drawn_order(const char *text) {
  g_return_val_if_fail(text != NULL, "");
  if (!g_utf8_validate(text, -1, nullptr))
    return text;
  PangoDirection direction = PANGO_DIRECTION_NEUTRAL;
  Owned<guint8> levels(pango_log2vis_get_embedding_levels(text, -1, &direction));
  std::vector<gunichar> characters;
  for (const char *p = text; *p; p = g_utf8_next_char(p))
    characters.push_back(g_utf8_get_char(p));
  if (!levels || characters.empty())
    return text;

  // From the highest level down to the lowest odd one, each stretch at that level or above is turned around.
  std::span<const guint8> level_of(levels.get(), characters.size());
  int highest = *std::ranges::max_element(level_of);
  for (int level = highest; level >= 1; --level) {
    for (size_t start = 0; start < characters.size();) {
      if (level_of[start] < level) {
        ++start;
        continue;
      }
      size_t end = start;
      while (end < characters.size() && level_of[end] >= level)
        ++end;
      std::reverse(characters.begin() + start, characters.begin() + end);
      start = end;
    }
  }
  std::string drawn;
  for (gunichar c : characters) {
    char encoded[6];
    drawn.append(encoded, g_unichar_to_utf8(c, encoded));
  }
  return drawn;
}

bool zov_unichar_reorders_text(gunichar c) {
  constexpr std::pair<gunichar, gunichar> kRanges[] = {
      {0x202A, 0x202E},  // the embeddings, their end and the overrides
      {0x2066, 0x2069},  // the isolates and their end
  };
  return std::ranges::any_of(kRanges, [c](auto range) { return range.first <= c && c <= range.second; });
}

std::string zov_str_elide_underscores(const char *text) {
  g_return_val_if_fail(text != NULL, "");
  std::string plain;
  for (; *text; ++text) {
    if (*text != '_')
      plain += *text;
    else if (text[1] == '_')
      plain += *text++;
  }
  return plain;
}

std::string zov_str_camel_case(std::string_view dashed) {
  Strings words = split(dashed, "-");
  for (std::string &word : words) {
    if (!word.empty())
      word.front() = g_ascii_toupper(word.front());
  }
  return join(words, "");
}

Strings zov_strndupv(const char *const *strv, int num) {
  g_return_val_if_fail(strv != NULL, Strings());
  g_return_val_if_fail(num >= 0, Strings());
  Strings copies;
  for (int i = 0; i < num && strv[i]; ++i)
    copies.emplace_back(strv[i]);
  return copies;
}

void zov_strings_remove_duplicates(Strings &strings) {
  std::unordered_set<std::string> seen;
  std::erase_if(strings, [&](const std::string &text) { return !seen.insert(text).second; });
}

// `flag` and `modifier` are '\0' when absent.
static std::string format_conversion(char flag, char modifier, char conversion, const struct tm *tm) {
  if (!strchr("aAbBcdHIjmMpSUwWxXyYZ", conversion))
    g_warning("zov_strdup_strftime does not support non-standard escape code %%%c", conversion);
  if (flag && !strchr("dHIjmMSUwWyY", conversion))
    g_warning("zov_strdup_strftime does not support modifier for non-numeric escape code %%%c%c", flag,
              conversion);

  std::string format = modifier ? std::string{'%', modifier, conversion} : std::string{'%', conversion};
  char buffer[512];
  std::string text(buffer, strftime(buffer, sizeof buffer, format.c_str(), tm));
  if (flag && text.size() > 1 && text[0] == '0' && g_ascii_isdigit(text[1]))
    text.replace(0, 1, flag == '_' ? " " : "");
  return text;
}

static std::string format_time(const char *format, const struct tm *tm) {
  auto take_one_of = [&](const char *characters) {
    return *format && strchr(characters, *format) ? *format++ : '\0';
  };
  std::string text;
  while (*format) {
    if (!take_one_of("%") || *format == '%') {
      text += *format++;
      continue;
    }
    char flag = take_one_of("-_");
    char modifier = take_one_of("EO");
    if (*format) {
      text += format_conversion(flag, modifier, *format++, tm);
    } else if (flag || modifier) {
      g_warning("Unfinished %%%c modifier passed to zov_strdup_strftime", modifier ? modifier : flag);
    } else {
      g_warning("Trailing %% passed to zov_strdup_strftime");
      text += '%';
    }
  }
  return text;
}

std::optional<std::string> zov_strdup_strftime(const char *format, const struct tm *tm) {
  auto local_format = own(g_locale_from_utf8(format, -1, nullptr, nullptr, nullptr));
  if (!local_format)
    return std::nullopt;
  return take_optional(
      g_locale_to_utf8(format_time(local_format.get(), tm).c_str(), -1, nullptr, nullptr, nullptr));
}

const char *zov_intern_static_string(const char *string) {
  return g_intern_static_string(string);
}

const char *zov_intern_string(const char *string) {
  return g_intern_string(string);
}
