#include "vfs/lorvan-vfs-disguise.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "util/zov-string.h"

constexpr const char *kDocumentSuffixes[] = {
    // pages to read
    "pdf", "ps", "eps", "xps", "oxps", "djvu", "djv", "epub", "mobi", "azw", "azw3", "fb2", "cbz", "cbr",
    "chm",
    // office documents
    "doc", "docx", "docm", "dot", "dotx", "odt", "ott", "fodt", "rtf", "wpd", "wps", "abw", "xls", "xlsx",
    "xlsm", "xlsb", "xlt", "xltx", "ods", "ots", "fods", "csv", "tsv", "ppt", "pptx", "pptm", "pps", "ppsx",
    "pot", "potx", "odp", "otp", "fodp", "odg", "otg", "vsd", "vsdx", "odf", "odb", "sxw", "pages", "key",
    "numbers",
    // images
    "jpg", "jpeg", "jpe", "jfif", "png", "apng", "gif", "bmp", "tif", "tiff", "webp", "heic", "heif", "avif",
    "jxl", "jp2", "svg", "svgz", "ico", "icns", "psd", "xcf", "raw", "cr2", "cr3", "nef", "dng", "arw", "orf",
    "tga", "pcx", "ppm", "xpm", "emf", "wmf", "ai",
    // sound
    "mp3", "m4a", "m4b", "aac", "ogg", "oga", "opus", "flac", "wav", "wma", "aif", "aiff", "mid", "midi",
    "amr", "ape", "mka", "wv", "ac3", "caf",
    // video, and its subtitles
    "mp4", "m4v", "mkv", "webm", "avi", "mov", "wmv", "flv", "mpg", "mpeg", "3gp", "3g2", "ogv", "vob", "mts",
    "m2ts", "asf", "rm", "rmvb", "divx", "f4v", "srt",
    // archives, packages and disk images
    "zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "tbz2", "xz", "txz", "zst", "lz", "lzma", "tar.gz",
    "tar.bz2", "tar.xz", "tar.zst", "iso", "dmg", "cab", "arj", "cpio", "lzh", "ace", "zipx", "z", "lz4",
    "img", "vhd", "vhdx", "jar", "apk", "deb", "rpm",
    // plain text
    "txt", "text", "log", "md", "markdown", "nfo",
    // web pages
    "html", "htm", "xhtml", "xht", "shtml", "mht", "mhtml",
    // mail, calendars and address cards
    "eml", "msg", "ics", "vcf"};

std::span<const char *const> _lorvan_vfs_document_suffixes() {
  return kDocumentSuffixes;
}

static std::string name_of(gunichar c) {
  char name[128];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = u_charName(UChar32(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  return U_SUCCESS(status) ? std::string(name, std::min<int32_t>(length, sizeof name)) : "";
}

// What fonts draw as a full stop, though Unicode's confusables data gives it no skeleton of one: the
// Arabic full stop (whose skeleton is a hyphen), the raised dot, the Hangul araea, the ideographic full
// stops and the spot of the Z notation. The middle dot stands for the many characters whose skeleton it is.
constexpr gunichar kDrawnAsFullStops[] = {0x00B7, 0x06D4, 0x2E33, 0x318D, 0x3002, 0xFF61, 0x2981};

// A character that Unicode names a single dot, such as the "ARABIC BASELINE ROUND DOT", the "BRAHMI
// PUNCTUATION DOT" and the "DEVANAGARI SIGN HIGH SPACING DOT": the newer scripts' dots have no skeleton of a
// full stop, yet a font that has them draws them as one. A letter or syllable of that name ("HANGUL
// SYLLABLE DOT") is none, and a dot that is drawn on another character is a mark.
static bool is_named_a_dot(gunichar c) {
  GUnicodeType type = g_unichar_type(c);
  if (type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_SPACING_MARK ||
      type == G_UNICODE_ENCLOSING_MARK)
    return false;
  Strings words = split(name_of(c), " ");
  while (!words.empty() && (words.back() == "ABOVE" || words.back() == "BELOW"))
    words.pop_back();
  if (words.size() < 2 || words.back() != "DOT")
    return false;
  return std::ranges::none_of(words, [](const std::string &word) {
    for (const char *other : {"LETTER", "SYLLABLE", "TWO", "THREE", "FOUR", "FIVE", "DOUBLE", "TRIPLE",
                              "WITH", "WITHIN", "CIRCLED", "SQUARED", "DOTTED"}) {
      if (word == other)
        return true;
    }
    return false;
  });
}

static bool is_drawn_as_full_stop(gunichar c) {
  return std::ranges::find(kDrawnAsFullStops, c) != std::end(kDrawnAsFullStops) || is_named_a_dot(c);
}

// The Hangul fillers are default-ignorable, yet the shaper draws them with the font's glyph: a blank in most
// fonts that have one, a box elsewhere, nothing in a few. So a name is read both with them left out and with
// a run of them taken for a run of blanks.
static bool is_hangul_filler(gunichar c) {
  return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

// A run of blanks pushes what follows it away from the rest of a name: past the edge of its label in a list,
// onto lines of its own under an icon. How wide a run hides the rest depends on the width of the label, so
// any run this wide, in blanks of a space's width, is taken for the end of what is seen; ordinary names hold
// none.
constexpr int kBlanksThatHideTheRest = 3;

// How many spaces wide a label draws a blank, at the least, and 0 for what is no blank. A tab reaches the
// next tab stop, which lies up to eight spaces on; a blank of an em or of an ideograph's width, and a Hangul
// filler, are three spaces or more; one of an en or of a digit's width, the Ogham space and the blank of
// braille two.
static int width_as_blank(gunichar c) {
  if (c < 0x80)
    return c == '\t' ? kBlanksThatHideTheRest : c == ' ' || c < 0x20 || c == 0x7F;
  if (c == 0x2001 || c == 0x2003 || c == 0x3000 || is_hangul_filler(c))
    return kBlanksThatHideTheRest;
  if (c == 0x2000 || c == 0x2002 || c == 0x2007 || c == 0x1680 || c == 0x2800)
    return 2;
  return g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR ||
         g_unichar_type(c) == G_UNICODE_CONTROL;
}

// A one-line label shows nothing of what follows a line break.
static bool breaks_the_line(gunichar c) {
  return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// A mark is drawn over or under the character before it, so that it adds nothing that a reader sees beside.
static bool is_combining_mark(gunichar c) {
  if (c < 0x80)
    return false;
  GUnicodeType type = g_unichar_type(c);
  return type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_ENCLOSING_MARK;
}

// The parts of a name that a reader may take for the whole of it: the name itself, and what stands before
// each line break and each run of blanks that hides the rest.
static std::vector<std::string_view> parts_that_may_be_seen(std::string_view name) {
  std::vector<std::string_view> parts{name};
  int blanks = 0;
  const char *text = name.data(), *run_start = text;
  for (const char *p = text; p < text + name.size(); p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (zov_unichar_is_default_ignorable(c) && !is_hangul_filler(c))
      continue;
    if (breaks_the_line(c)) {
      parts.emplace_back(text, blanks ? run_start - text : p - text);
      blanks = 0;
    } else if (int width = width_as_blank(c)) {
      if (blanks == 0)
        run_start = p;
      if (blanks < kBlanksThatHideTheRest && blanks + width >= kBlanksThatHideTheRest)
        parts.emplace_back(text, run_start - text);
      blanks += width;
    } else {
      blanks = 0;
    }
  }
  return parts;
}

static void append(std::string &text, gunichar c) {
  char encoded[6];
  text.append(encoded, g_unichar_to_utf8(c, encoded));
}

// The Latin letter that a character is drawn as where the confusables data takes it for another or for
// none: a small capital, such as "\u1d18" for a "p", and the Cyrillic palochka, whose skeleton is an "i"
// though it has no dot.
static gunichar drawn_letter(gunichar c) {
  constexpr std::string_view kSmallCapital = "LATIN LETTER SMALL CAPITAL ";
  if (c < 0x80)
    return 0;
  if (c == 0x04CF)
    return 'l';
  std::string named = name_of(c);
  if (named.size() != kSmallCapital.size() + 1 || !named.starts_with(kSmallCapital) ||
      !g_ascii_isupper(named.back()))
    return 0;
  return g_ascii_tolower(named.back());
}

// The letter that a Latin, Greek or Cyrillic letter with a hook, a stroke, a tail or any other addition is
// drawn as at a glance, by its Unicode name: "LATIN SMALL LETTER T WITH RETROFLEX HOOK" is a "t", "LATIN
// SMALL LETTER DOTLESS J" a "j", "CYRILLIC SMALL LETTER ER WITH TICK" the Cyrillic "\u0440", whose skeleton
// is a "p". The ezh is drawn as a "3". A turned, reversed or script letter is named otherwise, and drawn so.
static gunichar base_letter(gunichar c) {
  constexpr std::string_view kAdditions[] = {"HOOK",      "STROKE", "RETROFLEX", "TAIL",
                                             "DESCENDER", "CURL",   "BAR"};
  Strings words = split(name_of(c), " ");
  auto letter = std::ranges::find(words, "LETTER");
  if (words.empty() || (words[0] != "LATIN" && words[0] != "GREEK" && words[0] != "CYRILLIC") ||
      letter == words.end())
    return 0;
  auto base = letter + 1;
  bool dotless = base != words.end() && *base == "DOTLESS";
  if (dotless)
    ++base;
  if (base == words.end())
    return 0;
  auto added = base + 1;
  bool with = added != words.end() && *added == "WITH";
  bool modified = added != words.end() && std::all_of(added, words.end(), [&](const std::string &word) {
                    return std::ranges::find(kAdditions, word) != std::end(kAdditions);
                  });
  if (*base == "EZH" && words[0] == "LATIN" && (added == words.end() || with || modified))
    return '3';
  if (!dotless && !with && !modified)
    return 0;
  std::string base_name = join(Strings(words.begin(), letter + 1), " ") + " " + *base;
  UErrorCode status = U_ZERO_ERROR;
  UChar32 found = u_charFromName(U_UNICODE_CHAR_NAME, base_name.c_str(), &status);
  return U_SUCCESS(status) && found > 0 && gunichar(found) != c ? gunichar(found) : 0;
}

// Unicode's confusable skeleton (UTS #39) of a text: each character replaced by the one that stands for all
// that are drawn alike, such as "p" for the Cyrillic "\u0440" and the Greek "\u03c1", and "rn" for "m".
static std::string skeleton_of(const std::string &text) {
  static USpoofChecker *const checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker *opened = uspoof_open(&status);
    if (U_FAILURE(status))
      g_error("The confusables data cannot be read: %s", u_errorName(status));
    return opened;
  }();
  std::string skeleton(text.size() * 2 + 16, '\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeletonUTF8(checker, 0, text.c_str(), int32_t(text.size()), skeleton.data(),
                                            int32_t(skeleton.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      skeleton.resize(size_t(length) + 1);
      continue;
    }
    // A text that is no UTF-8 has no skeleton; it is compared as it stands.
    if (U_FAILURE(status))
      return text;
    skeleton.resize(size_t(length));
    return skeleton;
  }
}

static std::string encoded(gunichar c) {
  std::string text;
  append(text, c);
  return text;
}

// A character as the reader sees it drawn, before its skeleton is taken: nothing for what draws nothing or
// is drawn on another character, a full stop for what is drawn as one, the letter that it is drawn as, and
// where the skeleton leaves the character as it is, its compatibility decomposition: a "d" for the full-width
// "\uff44", "st" for the ligature "\ufb05", three stops for "\u2026". The skeleton goes first, since the
// decomposition of some characters is one that is drawn otherwise: the lunate sigma "\u03f2", whose skeleton
// is a "c", decomposes into a final sigma.
static void append_as_seen(std::string &seen, gunichar c, bool decompose = true) {
  if (c < 0x80) {
    seen += char(c);
  } else if (is_drawn_as_full_stop(c)) {
    seen += '.';
  } else if (gunichar letter = drawn_letter(c)) {
    seen += char(letter);
  } else if (zov_unichar_is_default_ignorable(c) || is_combining_mark(c)) {
    return;
  } else if (std::string alone = encoded(c); !decompose || skeleton_of(alone) != alone) {
    seen += alone;
  } else {
    gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
    gsize length = g_unichar_fully_decompose(c, TRUE, parts, G_N_ELEMENTS(parts));
    for (gunichar part : std::span(parts, length))
      append_as_seen(seen, part, false);
  }
}

// The skeleton in the form that is compared: without the marks that it decomposes out, the full stops that
// it leaves of another kind as full stops, in lower case.
static std::string comparable(const std::string &skeleton) {
  static const std::unordered_set<gunichar> stops = [] {
    std::unordered_set<gunichar> skeletons;
    for (gunichar stop : kDrawnAsFullStops) {
      std::string skeleton = skeleton_of(encoded(stop));
      if (gunichar drawn = g_utf8_get_char(skeleton.c_str());
          g_utf8_strlen(skeleton.c_str(), -1) == 1 && drawn >= 0x80)
        skeletons.insert(drawn);
    }
    return skeletons;
  }();
  std::string compared;
  for (const char *p = skeleton.c_str(); *p; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (c < 0x80)
      compared += g_ascii_tolower(char(c));
    else if (stops.contains(c))
      compared += '.';
    else if (!is_combining_mark(c) && !zov_unichar_is_default_ignorable(c))
      append(compared, g_unichar_tolower(c));
  }
  return compared;
}

static bool looks_blank(gunichar c) {
  return width_as_blank(c) > 0;
}

// A character as the reader sees it, in the form that is compared. The skeleton maps each character on its
// own, so a text's is that of its characters one after the other, but for the order of the marks, which are
// dropped. Each character is read once, since a folder may hold many names, in any script.
static const std::string &reading_of(gunichar c) {
  static const std::array<std::string, 0x80> ascii = [] {
    std::array<std::string, 0x80> readings;
    for (int c = 1; c < 0x80; ++c)
      readings[c] = comparable(skeleton_of(std::string(1, char(c))));
    return readings;
  }();
  if (c < 0x80)
    return ascii[c];
  // Bounded, so that names of ever other characters cannot make it grow without end.
  constexpr size_t kMostRemembered = 4096;
  thread_local std::unordered_map<gunichar, std::string> known;
  if (auto found = known.find(c); found != known.end())
    return found->second;
  if (known.size() == kMostRemembered)
    known.clear();
  std::string seen;
  append_as_seen(seen, c);
  return known.emplace(c, comparable(skeleton_of(seen))).first->second;
}

// The same, but a letter with an addition as the letter that it adds to (base_letter), which the skeleton
// may take for another or leave as it is: the skeleton reads "\u028b" as a "u", a reader also as a "v".
static const std::string &reading_by_name_of(gunichar c) {
  if (c < 0x80)
    return reading_of(c);
  constexpr size_t kMostRemembered = 4096;
  thread_local std::unordered_map<gunichar, std::string> known;
  if (auto found = known.find(c); found != known.end())
    return found->second;
  if (known.size() == kMostRemembered)
    known.clear();
  gunichar base = base_letter(c);
  std::string read = base ? reading_of(base) : reading_of(c);
  return known.emplace(c, std::move(read)).first->second;
}

// Whether a character may be drawn as a dot between a name and its suffix, in a font that has it: any that is
// not ASCII and neither a letter nor a digit, that is, punctuation or a symbol of any kind ("\u02d9",
// "\u2218",
// "\u00b0", "\u0f0b"), and what is drawn as no known one. ASCII's own signs are drawn plainly unlike a dot,
// and a blank alone is drawn as a blank.
static bool may_be_drawn_as_dot(gunichar c) {
  if (c < 0x80 || zov_unichar_is_default_ignorable(c) || width_as_blank(c) || breaks_the_line(c))
    return false;
  switch (g_unichar_type(c)) {
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_OTHER_NUMBER:
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
      return false;
    default:
      return true;
  }
}

namespace {

// A part of a name as the reader sees it, in the form that is compared: its skeleton, without the dots,
// blanks and controls at its end, which hide a suffix from a lookup but not from the eye; and the places in
// it after what may be drawn as a dot, where a suffix may begin as it does after a full stop.
struct Reading {
  std::string text;
  std::vector<size_t> separated;
};

}  // namespace

static Reading reading_of(std::string_view part, bool by_name = false) {
  Reading read;
  const char *end = part.data() + part.size();
  // A blank, also a space, that carries a mark is drawn as the mark alone: a dot below, a ring.
  bool after_blank = false;
  for (const char *p = part.data(); p < end; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (after_blank && is_combining_mark(c) &&
        (read.separated.empty() || read.separated.back() != read.text.size()))
      read.separated.push_back(read.text.size());
    read.text += by_name ? reading_by_name_of(c) : reading_of(c);
    if (may_be_drawn_as_dot(c))
      read.separated.push_back(read.text.size());
    if (!zov_unichar_is_default_ignorable(c) && !is_combining_mark(c))
      after_blank = width_as_blank(c) > 0;
  }
  std::string &text = read.text;
  while (!text.empty()) {
    const char *last = g_utf8_find_prev_char(text.c_str(), text.c_str() + text.size());
    gunichar c = g_utf8_get_char(last);
    if (c != '.' && !looks_blank(c))
      break;
    text.erase(last - text.c_str());
  }
  return read;
}

// Two letters that are drawn close together as one, which the skeleton leaves as they are, as it makes an "m"
// into "rn" itself: "vv" is read as "w", "cl" as "d".
static std::string with_pairs_read_as_one(std::string_view text) {
  std::string read;
  for (size_t at = 0; at < text.size(); ++at) {
    std::string_view pair = text.substr(at, 2);
    if (pair == "vv" || pair == "cl") {
      read += pair == "vv" ? 'w' : 'd';
      ++at;
    } else {
      read += text[at];
    }
  }
  return read;
}

// The document suffixes in the form that is compared, also as they read in capitals: the capital "M" is no
// "rn".
static const std::unordered_set<std::string> &document_readings() {
  static const std::unordered_set<std::string> readings = [] {
    std::unordered_set<std::string> forms;
    for (const char *suffix : kDocumentSuffixes) {
      forms.insert(with_pairs_read_as_one(reading_of(suffix).text));
      forms.insert(with_pairs_read_as_one(reading_of(take_string(g_ascii_strup(suffix, -1))).text));
    }
    return forms;
  }();
  return readings;
}

static bool ends_in_document_suffix(const Reading &reading) {
  const auto &documents = document_readings();
  std::string_view text = reading.text;
  auto suffix_from = [&](size_t start) {
    return start < text.size() && documents.contains(with_pairs_read_as_one(text.substr(start)));
  };
  for (size_t stop = text.find('.'); stop != std::string_view::npos; stop = text.find('.', stop + 1)) {
    if (suffix_from(stop + 1))
      return true;
  }
  return std::ranges::any_of(reading.separated, suffix_from);
}

// The order in which a label draws a name differs from the stored one only where it holds a character of a
// right-to-left script or a mark of direction, none of which is ASCII.
static std::string in_drawn_order(std::string_view text) {
  std::string stored(text);
  if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return stored;
  return zov_str_in_drawn_order(stored.c_str());
}

// The marks that a Hebrew or Arabic name holds turn around only the runs of other scripts beside them, so a
// name is read as it is drawn, too: "\u200fpdf\u200f.\u200fscan" shows "scan.pdf".
bool _lorvan_vfs_name_poses_as_document(const char *name) {
  g_return_val_if_fail(name != NULL, false);
  for (const char *p = name; *p; p = g_utf8_next_char(p)) {
    if (zov_unichar_reorders_text(g_utf8_get_char(p)))
      return true;
  }
  // Judged is the text that the views draw: the name with what draws nothing or reorders written out, cut
  // after its first characters with "…", where the reader takes the cut for its end.
  std::string drawn = zov_str_cap_shown(name);
  bool ascii = std::ranges::all_of(drawn, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  for (std::string_view seen : parts_that_may_be_seen(drawn)) {
    std::string reordered = in_drawn_order(seen);
    for (bool by_name : {false, true}) {
      if (by_name && ascii)
        break;
      if (ends_in_document_suffix(reading_of(seen, by_name)) ||
          ends_in_document_suffix(reading_of(reordered, by_name)))
        return true;
    }
  }
  return false;
}

const char *_lorvan_vfs_launcher_shown_name(const VuskRc *entry) {
  const char *name = vusk_rc_read_entry(entry, "Name", "");
  return *name != '\0' && g_utf8_validate(name, -1, nullptr) && !strchr(name, '/') ? name : nullptr;
}

bool _lorvan_vfs_launcher_poses_as_document(const VuskRc *entry, const char *file_display_name) {
  g_return_val_if_fail(entry != NULL && file_display_name != NULL, false);
  const char *name = _lorvan_vfs_launcher_shown_name(entry);
  return _lorvan_vfs_name_poses_as_document(name ? name : file_display_name);
}
