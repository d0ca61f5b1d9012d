#include "util/zov-string.h"

#include <pango/pango.h>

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

// Each of the code points that reorder text takes three bytes in UTF-8, E2 80 AA-AE or E2 81 A6-A9.
static bool holds_reordering(std::string_view text) {
  for (size_t at = text.find('\xe2'); at != std::string_view::npos && at + 2 < text.size();
       at = text.find('\xe2', at + 1)) {
    auto second = static_cast<unsigned char>(text[at + 1]), third = static_cast<unsigned char>(text[at + 2]);
    if ((second == 0x80 && third >= 0xAA && third <= 0xAE) ||
        (second == 0x81 && third >= 0xA6 && third <= 0xA9))
      return true;
  }
  return false;
}

static std::string with_reordering_written_out(std::string_view text) {
  std::string valid = zov_str_make_valid(std::string(text)), shown;
  for (const char *p = valid.c_str(); *p; p = g_utf8_next_char(p)) {
    if (gunichar c = g_utf8_get_char(p); zov_unichar_reorders_text(c))
      shown += strprintf("\\u%04X", c);
    else
      shown.append(p, g_utf8_skip[static_cast<guchar>(*p)]);
  }
  return shown;
}

bool zov_str_is_shown_as_is(std::string_view text) {
  // Each character takes at least one byte, so a text this short needs no counting.
  return text.size() <= size_t(kLongestShownText) && !holds_reordering(text);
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
  return holds_reordering(text) ? cap_length(with_reordering_written_out(text)) : cap_length(text);
}

std::string zov_str_shorten_name(const char *name) {
  constexpr long kKeptAtEachEnd = 24;
  std::string line =
      zov_str_replace(holds_reordering(name) ? with_reordering_written_out(name).c_str() : name, "\n", "↵");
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
