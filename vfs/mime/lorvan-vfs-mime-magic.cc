#include "vfs/mime/lorvan-vfs-mime-magic.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cwchar>
#include <cwctype>
#include <span>

#include "vfs/mime/lorvan-vfs-mime-provider.h"

constexpr std::string_view kSignature("MIME-Magic\0\n", 12);

// What both mbrtowc() and g_utf8_get_char_validated() answer for a character that is cut short.
constexpr int kIncomplete = -2;

namespace {

// Each take_ function consumes what it names, and tells whether that was there.
struct Reader {
  bool at(char character) const { return rest.starts_with(character); }
  bool at_digit() const { return !rest.empty() && g_ascii_isdigit(rest.front()); }

  bool take(char character) {
    bool found = at(character);
    rest.remove_prefix(found);
    return found;
  }

  bool take_number(int &number) {
    if (!at_digit())
      return false;
    auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    rest.remove_prefix(end - rest.data());
    return failure == std::errc();
  }

  bool take_bytes(size_t count, std::string &bytes) {
    bytes = rest.substr(0, count);
    rest.remove_prefix(bytes.size());
    return bytes.size() == count;
  }

  std::string_view line() {
    std::string_view text = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(text.size());
    take('\n');
    return text;
  }

  std::string_view rest;
};

}  // namespace

static bool read_header(Reader line, LorvanVfsMimeMagicSection &section) {
  if (!line.take('[') || !line.take_number(section.priority) || !line.take(':'))
    return false;
  size_t end = line.rest.find(']');
  return end != std::string_view::npos && line.take_bytes(end, section.type);
}

static void swap_to_host_order(std::string &words, size_t word_size) {
  if constexpr (std::endian::native == std::endian::little) {
    for (auto word = words.begin(); word != words.end(); word += word_size)
      std::reverse(word, word + word_size);
  }
}

// [indent] ">" offset "=" length value ["&" mask] ["~" word size] ["+" range length] newline
static bool read_matchlet(Reader &reader, LorvanVfsMimeMagicMatchlet &matchlet) {
  std::string length_bytes;
  if (reader.at_digit() && !reader.take_number(matchlet.indent))
    return false;
  if (!reader.take('>') || !reader.take_number(matchlet.offset) || !reader.take('=') ||
      !reader.take_bytes(2, length_bytes))
    return false;

  size_t length = guchar(length_bytes[0]) << 8 | guchar(length_bytes[1]);
  int word_size = 1;
  if (!reader.take_bytes(length, matchlet.value))
    return false;
  if (reader.take('&') && !reader.take_bytes(length, matchlet.mask))
    return false;
  if (reader.take('~') && (!reader.take_number(word_size) || word_size == 3 || word_size > 4))
    return false;
  if (reader.take('+') && !reader.take_number(matchlet.range_length))
    return false;

  if (word_size > 1) {
    if (length % word_size != 0)
      return false;
    swap_to_host_order(matchlet.value, word_size);
    swap_to_host_order(matchlet.mask, word_size);
  }
  return reader.take('\n') || reader.rest.empty();
}

static bool read_section(Reader &reader, LorvanVfsMimeMagicSection &section) {
  if (!read_header({reader.line()}, section))
    return false;
  while (!reader.rest.empty() && !reader.at('[')) {
    if (!reader.take('\n') && !read_matchlet(reader, section.matchlets.emplace_back())) {
      reader.line();
      return false;
    }
  }
  return true;
}

LorvanVfsMimeMagic lorvan_vfs_mime_legacy_parse_magic(const std::string &filename) {
  Owned<char> contents;
  gsize size;
  if (!g_file_get_contents(filename.c_str(), out(contents), &size, nullptr))
    return {};
  Reader reader{{contents.get(), size}};
  if (!reader.rest.starts_with(kSignature))
    return {};
  reader.rest.remove_prefix(kSignature.size());

  LorvanVfsMimeMagic magic;
  while (!reader.rest.empty()) {
    LorvanVfsMimeMagicSection section;
    if (!read_section(reader, section))
      continue;
    for (const auto &matchlet : section.matchlets)
      magic.max_extents =
          std::max(magic.max_extents, matchlet.value.size() + matchlet.offset + matchlet.range_length);
    magic.sections.push_back(std::move(section));
  }

  // Among equal priorities, the section that was read later is tried first.
  std::ranges::stable_sort(magic.sections, {}, &LorvanVfsMimeMagicSection::priority);
  std::ranges::reverse(magic.sections);
  return magic;
}

// Whether one of the leading matchlets of that indent matches, together with one of its children if it has
// any.
static bool _lorvan_vfs_mime_legacy_match_matchlets(std::span<const LorvanVfsMimeMagicMatchlet> matchlets,
                                                    std::string_view data, int indent) {
  while (!matchlets.empty() && matchlets.front().indent == indent) {
    const auto &matchlet = matchlets.front();
    size_t descendants = 0;
    while (descendants + 1 < matchlets.size() && matchlets[descendants + 1].indent > indent)
      ++descendants;

    LorvanVfsMimePattern pattern{size_t(matchlet.offset), size_t(matchlet.range_length), matchlet.value,
                                 matchlet.mask};
    if (pattern.occurs_in(data) &&
        (descendants == 0 ||
         _lorvan_vfs_mime_legacy_match_matchlets(matchlets.subspan(1, descendants), data, indent + 1)))
      return true;
    matchlets = matchlets.subspan(descendants + 1);
  }
  return false;
}

const LorvanVfsMimeMagicSection *LorvanVfsMimeMagic::match(std::string_view data) const {
  for (const auto &section : sections) {
    if (_lorvan_vfs_mime_legacy_match_matchlets(section.matchlets, data, 0))
      return &section;
  }
  return nullptr;
}

static bool is_text_in_locale(std::string_view data) {
  mbstate_t state{};
  while (!data.empty()) {
    wchar_t character;
    auto length = ssize_t(mbrtowc(&character, data.data(), data.size(), &state));
    if (length == kIncomplete)
      return true;
    if (length <= 0 || !(iswspace(character) || iswprint(character)))
      return false;
    data.remove_prefix(length);
  }
  return true;
}

bool lorvan_vfs_mime_text_heuristic(std::string_view data) {
  // GLib would take a NUL for the end of the data, and the character before it for one cut short.
  if (data.find('\0') != std::string_view::npos)
    return false;
  const char *invalid;
  if (g_utf8_validate_len(data.data(), data.size(), &invalid))
    return true;
  return g_utf8_get_char_validated(invalid, data.data() + data.size() - invalid) == gunichar(kIncomplete) ||
         is_text_in_locale(data);
}
