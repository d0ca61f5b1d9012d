/*
 * Answers MIME lookups straight from a memory-mapped mime.cache, without building structures from
 * it first. A Record is a place in the file and a Table a run of equal rows there; both are small
 * values, and following a field means reading an offset and making another. Reads are checked
 * against the file's length and row counts are cut to it, so damaged content shows up as zero,
 * null or fewer rows. The lookups fill the slots of the provider class, and the strings they
 * return point into the mapping that the object holds.
 */
#include "vfs/mime/lorvan-vfs-mime-cache.h"

#include <fnmatch.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

// The length is given because the text contains null bytes: without it the view would end before
// the first one, be empty, and match the start of every file.
constexpr std::string_view kVersion("\0\1\0\0", 4);

// The file is made of records of big-endian 32-bit fields. These are the fields of each kind of record.
enum HeaderField { kAliases = 1, kParents, kLiterals, kSuffixTree, kGlobs, kMagic };
// The last name in such a list is the number of fields in a row, from which the row size follows:
// 2 fields make 8 bytes here, and the 4 of a node make 16.
enum PairField { kKey, kValue, kPairFields };
enum NodeField { kCharacter, kNodeType, kNodeChildCount, kNodeChildren, kNodeFields };
enum MagicField { kMatchCount, kMaxExtent, kMatches };
enum MatchField { kPriority, kMatchType, kMatchletCount, kMatchlets, kMatchFields };
enum MatchletField {
  kRangeStart,
  kRangeLength,
  kWordSize,
  kValueLength,
  kValueBytes,
  kMaskBytes,
  kChildCount,
  kChildren,
  kMatchletFields,
};

constexpr size_t kFieldSize = 4;

// Far above what any real rule needs; they end the search where the matchlets of a damaged file form a loop.
constexpr int kMaxDepth = 32;
// The depth limit alone would not do: two matchlets a level that lead back to themselves would
// allow some 2^32 tries within 32 levels.
constexpr int kMaxMatchletsTried = 100'000;

namespace {

struct Table;

// A place in the file. Whatever would lie outside the file reads as zero or as null.
struct Record {
  guint32 number(size_t field) const;
  const char *text(size_t field) const;
  std::optional<std::string_view> bytes(size_t field, size_t length) const;
  Record follow(size_t field) const { return {file, number(field)}; }

  // A table given by its length and its place, and one that follows its length directly.
  Table table(size_t count_field, size_t place_field, size_t row_fields) const;
  Table inline_table(size_t row_fields) const;

  // Borrowed from the mapping, so a record must not outlive it.
  std::string_view file;
  size_t offset = 0;
};

struct Table {
  Table(Record first, size_t wanted, size_t row_fields) : first(first), row_size(row_fields * kFieldSize) {
    // Cuts the count that the file claims to the rows that fit. In a file of 100 bytes, a table at
    // 80 with rows of 8 bytes has at most 2, even if 50 are claimed. The inner min gives a place
    // beyond the end 0 rows, where the subtraction would otherwise wrap round.
    count = std::min(wanted, (first.file.size() - std::min(first.offset, first.file.size())) / row_size);
  }

  Record operator[](size_t row) const { return {first.file, first.offset + row * row_size}; }

  // `compare` tells on which side of the wanted row another one lies.
  template <typename Compare>
  std::optional<Record> search(Compare compare) const {
    // Halves the range from `low` up to but not including `high`. The rows must be sorted in the
    // order that `compare` uses, or a row that is there can be missed.
    for (size_t low = 0, high = count; low < high;) {
      size_t middle = (low + high) / 2;
      auto order = compare((*this)[middle]);
      if (order == 0)
        return (*this)[middle];
      if (order < 0)
        low = middle + 1;
      else
        high = middle;
    }
    return std::nullopt;
  }

  Record first;
  size_t row_size;
  size_t count;
};

guint32 Record::number(size_t field) const {
  size_t position = offset + field * kFieldSize;
  guint32 big_endian = 0;
  // Copied bytewise, as an offset taken from the file need not be aligned for a 32-bit read.
  if (position + kFieldSize <= file.size())
    memcpy(&big_endian, file.data() + position, kFieldSize);
  return GUINT32_FROM_BE(big_endian);
}

const char *Record::text(size_t field) const {
  size_t start = number(field);
  size_t end = file.find('\0', start);
  // The closing null must lie within the file, so the result can be used as a C string. An empty
  // string reads as null. That covers a field of zero too, because an accepted file begins with a
  // null byte.
  return end != std::string_view::npos && end > start ? file.data() + start : nullptr;
}

std::optional<std::string_view> Record::bytes(size_t field, size_t length) const {
  if (number(field) + length > file.size())
    return std::nullopt;
  return file.substr(number(field), length);
}

Table Record::table(size_t count_field, size_t place_field, size_t row_fields) const {
  return {follow(place_field), number(count_field), row_fields};
}

// The rows start one field after the count: for a list at offset 40 the count is there and row 0
// at 44.
Table Record::inline_table(size_t row_fields) const {
  return {{file, offset + kFieldSize}, number(0), row_fields};
}

}  // namespace

struct LorvanVfsMimeCachePrivate {
  Ref<GMappedFile> mapping;
  Record header;
};

ZOV_DEFINE_TYPE(LorvanVfsMimeCache, lorvan_vfs_mime_cache, lorvan_vfs_mime_provider_get_type())

static Table pairs(LorvanVfsMimeCache *self, HeaderField list) {
  return priv(self).header.follow(list).inline_table(kPairFields);
}

static Table suffix_roots(LorvanVfsMimeCache *self) {
  return priv(self).header.follow(kSuffixTree).table(0, 1, kNodeFields);
}

// Relies on the pairs being sorted by the bytes of their keys. g_strcmp0 copes with a row whose
// key reads as null and puts it first.
static const char *search_pairs(const Table &table, const char *key) {
  auto pair = table.search([key](Record row) { return g_strcmp0(row.text(kKey), key); });
  return pair ? pair->text(kValue) : nullptr;
}

static bool _lorvan_vfs_mime_cache_match_matchlet(Record matchlet, std::string_view data) {
  size_t start = matchlet.number(kRangeStart);
  size_t range_length = matchlet.number(kRangeLength);
  size_t length = matchlet.number(kValueLength);
  auto value = matchlet.bytes(kValueBytes, length);
  // A place of zero means that there is no mask. Asking for 0 bytes then gives an empty view, not
  // the missing value that would make the matchlet fail.
  auto mask = matchlet.bytes(kMaskBytes, matchlet.number(kMaskBytes) ? length : 0);
  return value && mask && start + range_length <= G_MAXUINT32 &&
         LorvanVfsMimePattern{start, range_length, *value, *mask}.occurs_in(data);
}

// Matchlets side by side are alternatives, while children are a further condition on their parent:
// one that fits counts only if it has no children or one of them fits too. Reaching a limit reads
// as no match.
static bool match_any(const Table &matchlets, std::string_view data, int depth, int &tried) {
  for (size_t i = 0; i < matchlets.count && depth < kMaxDepth && ++tried < kMaxMatchletsTried; ++i) {
    Record matchlet = matchlets[i];
    if (!_lorvan_vfs_mime_cache_match_matchlet(matchlet, data))
      continue;
    if (matchlet.number(kChildCount) == 0 ||
        match_any(matchlet.table(kChildCount, kChildren, kMatchletFields), data, depth + 1, tried))
      return true;
  }
  return false;
}

static const char *lookup_data(LorvanVfsMimeCache *self, std::string_view data, int *priority) {
  Table matches = priv(self).header.follow(kMagic).table(kMatchCount, kMatches, kMatchFields);
  // One count for the whole lookup, shared by all rules and depths, so the limit bounds the total
  // work.
  int tried = 0;
  for (size_t i = 0; i < matches.count; ++i) {
    // The first rule that fits ends the search, so the file's order decides between several.
    // `priority` is left untouched when none fits.
    if (match_any(matches[i].table(kMatchletCount, kMatchlets, kMatchletFields), data, 0, tried)) {
      *priority = int(matches[i].number(kPriority));
      return matches[i].text(kMatchType);
    }
  }
  return nullptr;
}

static const char *lookup_literal(LorvanVfsMimeCache *self, const char *filename) {
  return search_pairs(pairs(self, kLiterals), filename);
}

// Goes down the tree one level for each character, the first being sought among the roots. For
// ".gz" the nodes are ".", "g" and "z", and the answer is the type at the last. It is null if the
// path breaks off, if that node carries no type, or if the suffix is empty.
static const char *lookup_suffix(LorvanVfsMimeCache *self, const char *suffix, bool ignore_case) {
  g_return_val_if_fail(g_utf8_validate(suffix, -1, NULL), nullptr);
  Table siblings = suffix_roots(self);
  const char *type = nullptr;
  for (; *suffix; suffix = g_utf8_next_char(suffix)) {
    gunichar character = g_utf8_get_char(suffix);
    // Only the character asked for is lowered, so nodes with capitals are not found this way.
    if (ignore_case)
      character = g_unichar_tolower(character);
    auto node = siblings.search([character](Record row) { return row.number(kCharacter) <=> character; });
    if (!node)
      return nullptr;
    type = node->text(kNodeType);
    siblings = node->table(kNodeChildCount, kNodeChildren, kNodeFields);
  }
  return type;
}

static const char *lookup_glob(LorvanVfsMimeCache *self, const char *filename) {
  Table globs = pairs(self, kGlobs);
  // Patterns cannot be searched by halves as literals can, so they are tried in turn and the first
  // that fits wins.
  for (size_t i = 0; i < globs.count; ++i) {
    const char *pattern = globs[i].text(kKey);
    if (pattern && fnmatch(pattern, filename, 0) == 0)
      return globs[i].text(kValue);
  }
  return nullptr;
}

static const char *lookup_alias(LorvanVfsMimeCache *self, const char *alias) {
  return search_pairs(pairs(self, kAliases), alias);
}

// `parents` must have room for `max_parents` entries; further ones are dropped. The scan goes on
// after a hit, so several rows for one type add up.
static size_t get_parents(LorvanVfsMimeCache *self, const char *mime_type, const char **parents,
                          size_t max_parents) {
  Table types = pairs(self, kParents);
  size_t count = 0;
  for (size_t i = 0; i < types.count; ++i) {
    if (g_strcmp0(types[i].text(kKey), mime_type) != 0)
      continue;
    Table names = types[i].follow(kValue).inline_table(1);
    for (size_t j = 0; j < names.count && count < max_parents; ++j) {
      if (const char *parent = names[j].text(0))
        parents[count++] = parent;
    }
  }
  return count;
}

static std::string get_stop_characters(LorvanVfsMimeCache *self) {
  Table roots = suffix_roots(self);
  std::string characters;
  for (size_t i = 0; i < roots.count; ++i) {
    gunichar character = roots[i].number(kCharacter);
    // Keeps what fits a plain ASCII char: a root "." (46) is taken, an "é" (233) is not.
    if (character > 0 && character <= G_MAXINT8)
      characters += char(character);
  }
  return characters;
}

static size_t get_max_buffer_extents(LorvanVfsMimeCache *self) {
  return priv(self).header.follow(kMagic).number(kMaxExtent);
}

static void lorvan_vfs_mime_cache_class_init(LorvanVfsMimeCacheClass *klass) {
  LorvanVfsMimeProviderClass *provider_class = LORVAN_VFS_MIME_PROVIDER_CLASS(klass);
  provider_class->lookup_data = slot<lookup_data>;
  provider_class->lookup_literal = slot<lookup_literal>;
  provider_class->lookup_suffix = slot<lookup_suffix>;
  provider_class->lookup_glob = slot<lookup_glob>;
  provider_class->lookup_alias = slot<lookup_alias>;
  provider_class->get_parents = slot<get_parents>;
  provider_class->get_stop_characters = slot<get_stop_characters>;
  provider_class->get_max_buffer_extents = slot<get_max_buffer_extents>;
}

static void lorvan_vfs_mime_cache_init(LorvanVfsMimeCache *) {}

Ref<LorvanVfsMimeProvider> lorvan_vfs_mime_cache_new(const char *directory) {
  auto mapping = adopt(g_mapped_file_new(join_path(directory, "mime.cache").c_str(), FALSE, nullptr));
  if (!mapping)
    return nullptr;
  std::string_view file(g_mapped_file_get_contents(mapping), g_mapped_file_get_length(mapping));
  // Turns away an empty file as well, for which GLib gives a length of 0 and no memory, before the
  // advice below is given on it.
  if (!file.starts_with(kVersion))
    return nullptr;
  // Merely a hint to read the pages ahead, so its result does not matter.
  posix_madvise(g_mapped_file_get_contents(mapping), file.size(), POSIX_MADV_WILLNEED);

  auto provider = make_object<LorvanVfsMimeProvider>(lorvan_vfs_mime_cache_get_type());
  // The object takes its own reference to the mapping, without which the header's view would
  // dangle once the local one is released.
  priv(LORVAN_VFS_MIME_CACHE(provider)) = {mapping, {file}};
  return provider;
}
