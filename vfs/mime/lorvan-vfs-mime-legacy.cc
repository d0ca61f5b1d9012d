#include "vfs/mime/lorvan-vfs-mime-legacy.h"

#include <fnmatch.h>

#include <cstring>
#include <unordered_map>

#include "vfs/mime/lorvan-vfs-mime-magic.h"
#include "vfs/mime/lorvan-vfs-mime-text-file.h"

constexpr const char *kWildcards = "*?[";
constexpr const char *kBlanks = " \t\v\f";

using TypeTable = std::unordered_map<std::string_view, const char *>;

namespace {

struct Glob {
  const char *pattern;
  const char *type;
  std::string_view required;  // in every name that matches; far cheaper to look for than fnmatch() is
};

}  // namespace

struct LorvanVfsMimeLegacyPrivate {
  std::string directory;
  LorvanVfsMimeTextFile globs_file, aliases_file, subclasses_file;  // hold the texts of the tables

  TypeTable literals;
  TypeTable suffixes;  // from the "." on
  std::vector<Glob> globs;
  TypeTable aliases;
  std::unordered_map<std::string_view, std::vector<const char *>> parents;
  std::optional<LorvanVfsMimeMagic> magic;  // read when a name first fails to tell a file's type
};

ZOV_DEFINE_TYPE(LorvanVfsMimeLegacy, lorvan_vfs_mime_legacy, lorvan_vfs_mime_provider_get_type())

static const char *find(const TypeTable &table, std::string_view key) {
  auto found = table.find(key);
  return found != table.end() ? found->second : nullptr;
}

static const LorvanVfsMimeMagic &magic_of(LorvanVfsMimeLegacy *self) {
  auto &legacy = priv(self);
  if (!legacy.magic)
    legacy.magic = lorvan_vfs_mime_legacy_parse_magic(join_path(legacy.directory, "magic"));
  return *legacy.magic;
}

static const char *lookup_data(LorvanVfsMimeLegacy *self, std::string_view data, int *priority) {
  const LorvanVfsMimeMagicSection *section = magic_of(self).match(data);
  if (!section)
    return nullptr;
  *priority = section->priority;
  return section->type.c_str();
}

static const char *lookup_literal(LorvanVfsMimeLegacy *self, const char *filename) {
  return find(priv(self).literals, filename);
}

static std::string lower_each_character(const char *text) {
  std::string lowered;
  for (; *text; text = g_utf8_next_char(text)) {
    char bytes[6];
    lowered.append(bytes, g_unichar_to_utf8(g_unichar_tolower(g_utf8_get_char(text)), bytes));
  }
  return lowered;
}

static const char *_lorvan_vfs_mime_legacy_suffix_lookup(LorvanVfsMimeLegacy *self, const char *suffix,
                                                         bool ignore_case) {
  const TypeTable &suffixes = priv(self).suffixes;
  return ignore_case ? find(suffixes, lower_each_character(suffix)) : find(suffixes, suffix);
}

static const char *lookup_glob(LorvanVfsMimeLegacy *self, const char *filename) {
  std::string_view name = filename;
  for (const Glob &glob : priv(self).globs) {
    if (name.find(glob.required) != std::string_view::npos && fnmatch(glob.pattern, filename, 0) == 0)
      return glob.type;
  }
  return nullptr;
}

static const char *lookup_alias(LorvanVfsMimeLegacy *self, const char *alias) {
  return find(priv(self).aliases, alias);
}

static size_t get_parents(LorvanVfsMimeLegacy *self, const char *mime_type, const char **parents,
                          size_t max_parents) {
  auto found = priv(self).parents.find(mime_type);
  if (found == priv(self).parents.end())
    return 0;
  size_t count = std::min(found->second.size(), max_parents);
  std::copy_n(found->second.begin(), count, parents);
  return count;
}

static std::string get_stop_characters(LorvanVfsMimeLegacy *self) {
  return priv(self).suffixes.empty() ? "" : ".";
}

static size_t get_max_buffer_extents(LorvanVfsMimeLegacy *self) {
  return magic_of(self).max_extents;
}

static void lorvan_vfs_mime_legacy_class_init(LorvanVfsMimeLegacyClass *klass) {
  LorvanVfsMimeProviderClass *provider_class = LORVAN_VFS_MIME_PROVIDER_CLASS(klass);
  provider_class->lookup_data = slot<lookup_data>;
  provider_class->lookup_literal = slot<lookup_literal>;
  provider_class->lookup_suffix = slot<_lorvan_vfs_mime_legacy_suffix_lookup>;
  provider_class->lookup_glob = slot<lookup_glob>;
  provider_class->lookup_alias = slot<lookup_alias>;
  provider_class->get_parents = slot<get_parents>;
  provider_class->get_stop_characters = slot<get_stop_characters>;
  provider_class->get_max_buffer_extents = slot<get_max_buffer_extents>;
}

static void lorvan_vfs_mime_legacy_init(LorvanVfsMimeLegacy *) {}

// The longer of the plain texts at the two ends of a pattern, not counting a leading "*".
static std::string_view required_text(std::string_view pattern) {
  constexpr const char *kSpecial = "*?[]\\";
  pattern.remove_prefix(pattern.starts_with('*'));
  std::string_view head = pattern.substr(0, pattern.find_first_of(kSpecial));
  std::string_view tail = pattern.substr(pattern.find_last_of(kSpecial) + 1);
  return head.size() > tail.size() ? head : tail;
}

// The file lists the best match first, so the first line for a pattern stands.
static void add_glob(LorvanVfsMimeLegacyPrivate &legacy, const char *type, const char *pattern) {
  if (!strpbrk(pattern, kWildcards))
    legacy.literals.try_emplace(pattern, type);
  else if (g_str_has_prefix(pattern, "*.") && !strpbrk(pattern + 1, kWildcards))
    legacy.suffixes.try_emplace(pattern + 1, type);
  else
    legacy.globs.push_back({pattern, type, required_text(pattern)});
}

Ref<LorvanVfsMimeProvider> lorvan_vfs_mime_legacy_new(const char *directory) {
  auto provider = make_object<LorvanVfsMimeProvider>(lorvan_vfs_mime_legacy_get_type());
  auto &legacy = priv(LORVAN_VFS_MIME_LEGACY(provider));
  legacy.directory = directory;

  auto on_glob = [&](auto type, auto pattern) { add_glob(legacy, type.data(), pattern.data()); };
  if (!legacy.globs_file.read(join_path(directory, "globs"), ":", on_glob))
    return nullptr;
  legacy.aliases_file.read(join_path(directory, "aliases"), kBlanks,
                           [&](auto alias, auto type) { legacy.aliases[alias] = type.data(); });
  legacy.subclasses_file.read(join_path(directory, "subclasses"), kBlanks,
                              [&](auto type, auto parent) { legacy.parents[type].push_back(parent.data()); });
  return provider;
}
