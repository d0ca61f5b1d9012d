/*
 * Works out the MIME type of a name, a run of bytes or a file, and keeps one shared info object
 * per canonical type name. Each data directory with a "mime" folder adds a provider, and lookups
 * go through these in order, the user's first. A provider's answer then passes through one
 * function that resolves aliases and finds or makes the info. A full file lookup tries the name,
 * then an extended attribute, then the contents, and at last makes up a type from the extension.
 * One mutex guards the shared tables and is not recursive, so public functions take it and call
 * "_unlocked" ones.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstring>

#include "util/zov-string.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-cache.h"
#include "vfs/mime/lorvan-vfs-mime-database-private.h"
#include "vfs/mime/lorvan-vfs-mime-legacy.h"
#include "vfs/mime/lorvan-vfs-mime-magic.h"

// At least 64 bytes are looked at, even when the providers ask for fewer, and at most 256 are
// read, even when they ask for more.
constexpr size_t kMinBufferExtents = 64;
constexpr size_t kMaxBufferExtents = 256;
constexpr size_t kMaxParents = 128;
// Bounds the recursion through parents, which would not end if two types named each other as
// parent.
constexpr int kMaxIconAncestors = 4;
constexpr const char *kTypeAttribute = "user.mime_type";
// The length of "a/b", the least that has something on both sides of the slash.
constexpr ssize_t kShortestType = 3;

ZOV_DEFINE_TYPE(LorvanVfsMimeDatabase, lorvan_vfs_mime_database, G_TYPE_OBJECT)

// The first answer that a provider gives to one of the lookups by name.
template <typename Operation, typename... Arguments>
static const char *ask(LorvanVfsMimeDatabase *self, Operation LorvanVfsMimeProviderClass::*operation,
                       Arguments... arguments) {
  // The order of the folders decides: a type from the user's folder hides what later folders would
  // say.
  for (const LorvanVfsMimeFolder &folder : priv(self).folders) {
    if (const char *type = (folder.operations->*operation)(folder.provider, arguments...))
      return type;
  }
  return nullptr;
}

static const char *resolve_alias(LorvanVfsMimeDatabase *self, const char *type) {
  for (const LorvanVfsMimeFolder &folder : priv(self).folders) {
    const char *canonical = folder.operations->lookup_alias(folder.provider, type);
    // A folder that gives back the type itself has no alias to offer, so the next one is asked.
    // With an alias on file, "application/x-pdf" becomes "application/pdf". The result is not
    // resolved a second time.
    if (canonical && strcmp(canonical, type) != 0)
      return canonical;
  }
  return type;
}

static std::vector<const char *> parents_of(LorvanVfsMimeDatabase *self, const char *type) {
  std::vector<const char *> all;
  for (const LorvanVfsMimeFolder &folder : priv(self).folders) {
    // The limit holds for each folder by itself. The lists are joined as they come, so a parent
    // named by two folders appears twice.
    const char *parents[kMaxParents];
    size_t count = folder.operations->get_parents(folder.provider, type, parents, kMaxParents);
    all.insert(all.end(), parents, parents + count);
  }
  return all;
}

Ref<LorvanVfsMimeInfo> _lorvan_vfs_mime_database_get_info_unlocked(LorvanVfsMimeDatabase *self,
                                                                   const char *mime_type) {
  auto &database = priv(self);
  std::string_view name = resolve_alias(self, mime_type);
  if (auto known = database.infos.find(name); known != database.infos.end())
    return known->second;
  // Names such as "text" or "a/b/c" are no types and share the info for unknown data, without an
  // entry of their own.
  if (std::ranges::count(name, '/') != 1)
    return database.octet_stream;
  auto info = _lorvan_vfs_mime_info_new(name);
  // The key has to view the info's own copy of the name. `name` may point into the caller's
  // string, which can be gone long before the entry is.
  database.infos.emplace(lorvan_vfs_mime_info_get_name(info), info);
  return info;
}

// Longer suffixes are tried first: ".tar.gz" before ".gz".
static const char *type_for_suffix(LorvanVfsMimeDatabase *self, const char *name) {
  const char *stops = priv(self).stop_characters.c_str();
  for (const char *suffix = strpbrk(name, stops); suffix; suffix = strpbrk(suffix + 1, stops)) {
    // Both passes are made for one suffix before a shorter one is tried. For "main.C" all folders
    // are asked for ".C" exactly, and only then without regard to case, so a type kept for ".C" is
    // not lost to the one for ".c".
    for (bool ignore_case : {false, true}) {
      if (const char *type = ask(self, &LorvanVfsMimeProviderClass::lookup_suffix, suffix, ignore_case))
        return type;
    }
  }
  return nullptr;
}

namespace {

// A name as it stands, and in lower case once that is wanted.
class NameInAnyCase {
 public:
  explicit NameInAnyCase(const char *name) : name_(name) {}

  const char *exact() const { return name_; }

  // Null when lower case makes no difference.
  const char *lowered() {
    // The flag is set even when the outcome is null, so the conversion runs once although both the
    // literal and the glob lookup may ask. Names that are not valid UTF-8 are left alone, since
    // g_utf8_strdown() requires valid input.
    if (!tried_) {
      tried_ = true;
      if (g_utf8_validate(name_, -1, nullptr))
        lowered_ = own(g_utf8_strdown(name_, -1));
      if (lowered_ && strcmp(lowered_.get(), name_) == 0)
        lowered_ = nullptr;
    }
    return lowered_.get();
  }

 private:
  // Borrowed, so the caller's string has to outlive this object.
  const char *name_;
  Owned<char> lowered_;
  bool tried_ = false;
};

}  // namespace

// The MIME files keep the patterns that match in any case in lower case ("makefile", "readme*"), so a name
// that none matches as it stands is tried again in lower case, once every folder has had the exact one.
template <typename Operation>
static const char *ask_in_any_case(LorvanVfsMimeDatabase *self,
                                   Operation LorvanVfsMimeProviderClass::*operation, NameInAnyCase &name) {
  if (const char *type = ask(self, operation, name.exact()))
    return type;
  const char *lowered = name.lowered();
  return lowered ? ask(self, operation, lowered) : nullptr;
}

// Goes from the most exact pattern to the loosest: the whole name, then its suffixes, then globs.
// "Makefile" is looked up as it stands, then as "makefile", before any suffix is tried. Gives null
// when nothing matches, which lets callers go on to other means.
static Ref<LorvanVfsMimeInfo> _lorvan_vfs_mime_database_get_info_for_name_unlocked(
    LorvanVfsMimeDatabase *self, bool suffix_only, const char *name) {
  NameInAnyCase whole(name);
  const char *type =
      suffix_only ? nullptr : ask_in_any_case(self, &LorvanVfsMimeProviderClass::lookup_literal, whole);
  if (!type)
    type = type_for_suffix(self, name);
  if (!type && !suffix_only)
    type = ask_in_any_case(self, &LorvanVfsMimeProviderClass::lookup_glob, whole);
  return type ? _lorvan_vfs_mime_database_get_info_unlocked(self, type) : nullptr;
}

static Ref<LorvanVfsMimeInfo> _lorvan_vfs_mime_database_get_info_for_data_unlocked(
    LorvanVfsMimeDatabase *self, std::string_view data) {
  if (data.empty())
    return priv(self).text_plain;

  const char *best = nullptr;
  int best_priority = 0;
  for (const LorvanVfsMimeFolder &folder : priv(self).folders) {
    int priority;
    const char *type = folder.operations->lookup_data(folder.provider, data, &priority);
    // A higher priority wins, and on a tie the earlier folder does: 50 from the user's folder
    // holds against 50 from the system's but yields to 80. `priority` has a meaning only along
    // with a type, so the type is tested first.
    if (type && (!best || priority > best_priority)) {
      best = type;
      best_priority = priority;
    }
  }
  if (best)
    return _lorvan_vfs_mime_database_get_info_unlocked(self, best);
  // The guess at plain text comes last, since many types with a magic pattern are text as well.
  return lorvan_vfs_mime_text_heuristic(data) ? priv(self).text_plain : nullptr;
}

// The order matters to the search for applications, which prefers earlier types: the type itself,
// its parents, then the two general ones. Comparing pointers is enough to leave out duplicates,
// because get_info_unlocked() gives one object per canonical name.
List<Ref<LorvanVfsMimeInfo>> _lorvan_vfs_mime_database_get_infos_for_info_unlocked(
    LorvanVfsMimeDatabase *self, LorvanVfsMimeInfo *info) {
  auto infos = List<Ref<LorvanVfsMimeInfo>>::of(retain(info));
  auto add = [&](Ref<LorvanVfsMimeInfo> parent) {
    if (!g_list_find(infos, parent))
      infos.push_back(parent);
  };

  const char *type = lorvan_vfs_mime_info_get_name(info);
  for (const char *parent : parents_of(self, type))
    add(_lorvan_vfs_mime_database_get_info_unlocked(self, parent));
  if (g_str_has_prefix(type, "text/"))
    add(priv(self).text_plain);
  add(priv(self).octet_stream);
  return infos;
}

static Ref<LorvanVfsMimeInfo> or_unknown(LorvanVfsMimeDatabase *self, Ref<LorvanVfsMimeInfo> info) {
  return info ? std::move(info) : priv(self).octet_stream;
}

static Ref<LorvanVfsMimeInfo> detect_quickly(LorvanVfsMimeDatabase *self, const char *name) {
  auto &database = priv(self);
  std::lock_guard lock(database.mutex);
  // Only the last extension counts here, so "a.tar.gz" gets the type of ".gz", and
  // "CMakeLists.txt" that of ".txt" even where a literal pattern says more. Hits are remembered by
  // extension; a miss is not, and goes on to the lookup by the whole name.
  if (const char *dot = strrchr(name, '.')) {
    if (auto known = database.extensions.find(dot + 1); known != database.extensions.end())
      return known->second;
    if (auto info = _lorvan_vfs_mime_database_get_info_for_name_unlocked(self, true, dot))
      return database.extensions[dot + 1] = info;
  }
  return or_unknown(self, _lorvan_vfs_mime_database_get_info_for_name_unlocked(self, false, name));
}

// Holds the mutex for the name lookup alone, since the steps that follow in a file lookup take it
// themselves.
static Ref<LorvanVfsMimeInfo> detect_by_name(LorvanVfsMimeDatabase *self, const char *name) {
  std::lock_guard lock(priv(self).mutex);
  return _lorvan_vfs_mime_database_get_info_for_name_unlocked(self, false, name);
}

// Must be called without the mutex, as it ends in the public lookup, which takes it.
static Ref<LorvanVfsMimeInfo> detect_by_attribute(LorvanVfsMimeDatabase *self, const Fd &file) {
  ssize_t size = fgetxattr(file.get(), kTypeAttribute, nullptr, 0);
  if (size < kShortestType)
    return nullptr;
  // The attribute may change between the two calls, so the second result is checked as well. If
  // the value has become shorter, the zeros that the string was filled with end it in the right
  // place.
  std::string type(size, '\0');
  // The name of an unknown type is shown as its description, so it has to be text.
  if (fgetxattr(file.get(), kTypeAttribute, type.data(), size) < kShortestType ||
      !g_utf8_validate(type.c_str(), -1, nullptr))
    return nullptr;
  return lorvan_vfs_mime_database_get_info(self, type.c_str());
}

static size_t buffer_extents(LorvanVfsMimeDatabase *self) {
  size_t extents = kMinBufferExtents;
  for (const LorvanVfsMimeFolder &folder : priv(self).folders)
    extents = std::max(extents, folder.operations->get_max_buffer_extents(folder.provider));
  return extents;
}

static Ref<LorvanVfsMimeInfo> detect_by_contents(LorvanVfsMimeDatabase *self, const Fd &file) {
  struct stat status;
  // Anything but a regular file is left unread: reading a device or a pipe could have effects or
  // take away data.
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return nullptr;
  char buffer[kMaxBufferExtents];
  // A file of 1000 bytes gives 256, of which only the first 64 are examined if no provider asks
  // for more. An empty file gives none and so counts as "text/plain".
  size_t wanted = std::min(size_t(status.st_size), sizeof buffer);
  ssize_t length = wanted > 0 ? TEMP_FAILURE_RETRY(read(file.get(), buffer, wanted)) : 0;
  if (length < 0)
    return nullptr;

  // Taken only after the read, so that a slow disk does not hold up lookups in other threads.
  std::lock_guard lock(priv(self).mutex);
  std::string_view head(buffer, std::min(size_t(length), buffer_extents(self)));
  auto info = _lorvan_vfs_mime_database_get_info_for_data_unlocked(self, head);
  // The mode decides only when the contents say nothing. A script that passes for text stays
  // "text/plain" although it may be executed.
  if (!info && (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
    return _lorvan_vfs_mime_database_get_info_unlocked(self, "application/x-executable");
  return info;
}

static Ref<LorvanVfsMimeInfo> detect_by_reading(LorvanVfsMimeDatabase *self, const char *path) {
  // Opening a pipe would otherwise wait for its writer.
  Fd file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file)
    return nullptr;
  // A type stored with the file goes before a guess from its contents.
  auto info = detect_by_attribute(self, file);
  return info ? info : detect_by_contents(self, file);
}

static Ref<LorvanVfsMimeInfo> name_after_extension(LorvanVfsMimeDatabase *self, const char *name) {
  const char *dot = strrchr(name, '.');
  std::string type(kExtensionTypePrefix);
  // "photo.ABC" gives "application/x-extension-abc". With no dot, or nothing after the last one,
  // the whole name is used: "notes" gives "application/x-extension-notes". The mutex must not be
  // held here, since the public lookup takes it.
  type += take_string(g_utf8_strdown(dot && dot[1] ? dot + 1 : name, -1));
  return lorvan_vfs_mime_database_get_info(self, type.c_str());
}

static void load_generic_icons(LorvanVfsMimeDatabasePrivate &database) {
  // Made before any file is read, so that the table counts as loaded even when no folder has
  // icons. try_emplace() keeps the first icon for a type, which is the user's. Names and icons
  // point into each folder's text file, so those files have to stay as long as the table.
  auto &icons = database.generic_icons.emplace();
  for (LorvanVfsMimeFolder &folder : database.folders)
    folder.generic_icons_file.read(join_path(folder.path, "generic-icons"), ":",
                                   [&](auto type, auto icon) { icons.try_emplace(type, icon.data()); });
}

static const char *find_generic_icon(LorvanVfsMimeDatabase *self, const char *type, int ancestors) {
  const auto &icons = *priv(self).generic_icons;
  if (auto declared = icons.find(type); declared != icons.end())
    return declared->second;

  // Other media say more than a parent does: an SVG drawing is an image rather than XML.
  bool is_text = g_str_has_prefix(type, "text/");
  // Types such as "image/png" give null, which tells the caller to go by the media type.
  if (!is_text && !g_str_has_prefix(type, "application/"))
    return nullptr;
  if (ancestors < kMaxIconAncestors) {
    for (const char *parent : parents_of(self, type)) {
      // A text that is also a kind of executable is taken for a script.
      if (is_text && g_str_equal(parent, "application/x-executable"))
        return "text-x-script";
      if (const char *icon = find_generic_icon(self, parent, ancestors + 1))
        return icon;
    }
  }
  // Reached through a parent, a text type gives the text icon: "application/x-foo" with the parent
  // "text/plain" becomes "text-x-generic". Asked about directly, a "text/" type gives null, as its
  // own media type tells enough.
  return is_text && ancestors > 0 ? "text-x-generic" : nullptr;
}

const char *_lorvan_vfs_mime_database_get_generic_icon(LorvanVfsMimeDatabase *self, LorvanVfsMimeInfo *info) {
  std::lock_guard lock(priv(self).mutex);
  if (!priv(self).generic_icons)
    load_generic_icons(priv(self));
  return find_generic_icon(self, lorvan_vfs_mime_info_get_name(info), 0);
}

static guint theme_changed_signal() {
  // The signal exists only once the class does.
  static gpointer theme_class = g_type_class_ref(GTK_TYPE_ICON_THEME);
  return g_signal_lookup("changed", G_TYPE_FROM_CLASS(theme_class));
}

static gboolean forget_icon_names(GSignalInvocationHint *, guint, const GValue *, gpointer self) {
  auto &database = priv(LORVAN_VFS_MIME_DATABASE(self));
  std::lock_guard lock(database.mutex);
  for (const auto &[name, info] : database.infos)
    _lorvan_vfs_mime_info_invalidate_icon_name(info);
  // TRUE keeps the hook in place; FALSE would remove it after the first change of theme.
  return TRUE;
}

Strings _lorvan_vfs_mime_database_data_dirs() {
  Strings directories = extra_resource_dirs(VUSK_RESOURCE_DATA);
  // The user's directory goes to the front because lookups prefer earlier folders and a chosen
  // default is written to the first. It may be in the list already, and a repeated directory would
  // be read and watched twice.
  directories.insert(directories.begin(), vusk_resource_dirs(VUSK_RESOURCE_DATA).front());
  zov_strings_remove_duplicates(directories);
  return directories;
}

static void add_folder(LorvanVfsMimeDatabasePrivate &database, const std::string &path) {
  // The cache is preferred, and the separate MIME files serve where it cannot be used. A folder
  // with neither is left out, so each folder in the list has a provider.
  auto provider = lorvan_vfs_mime_cache_new(path.c_str());
  if (!provider)
    provider = lorvan_vfs_mime_legacy_new(path.c_str());
  if (!provider)
    return;
  const LorvanVfsMimeProviderClass *operations = LORVAN_VFS_MIME_PROVIDER_GET_CLASS(provider);
  for (char character : operations->get_stop_characters(provider)) {
    // type_for_suffix() needs a plain set of characters, so "." from one folder and ".," from
    // another make ".,".
    if (database.stop_characters.find(character) == std::string::npos)
      database.stop_characters += character;
  }
  database.folders.push_back({path, provider, operations, {}});
}

static void lorvan_vfs_mime_database_class_init(LorvanVfsMimeDatabaseClass *) {}

static void lorvan_vfs_mime_database_init(LorvanVfsMimeDatabase *self) {
  auto &database = priv(self);
  // These two come before the folders, so that no alias can rename them.
  // "application/octet-stream" is the first of all, as get_info_unlocked() falls back on it for
  // names that are no types.
  database.octet_stream = _lorvan_vfs_mime_database_get_info_unlocked(self, "application/octet-stream");
  database.text_plain = _lorvan_vfs_mime_database_get_info_unlocked(self, "text/plain");
  for (const std::string &directory : _lorvan_vfs_mime_database_data_dirs())
    add_folder(database, join_path(directory, "mime"));
  database.theme_hook =
      g_signal_add_emission_hook(theme_changed_signal(), 0, forget_icon_names, self, nullptr);
}

LorvanVfsMimeDatabasePrivate::~LorvanVfsMimeDatabasePrivate() {
  // The hook holds a plain pointer to the database, so it has to go before the memory does.
  g_signal_remove_emission_hook(theme_changed_signal(), theme_hook);
}

Ref<LorvanVfsMimeDatabase> lorvan_vfs_mime_database_get_default() {
  return retain(_lorvan_vfs_mime_database);
}

Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info(LorvanVfsMimeDatabase *database,
                                                         const char *mime_type) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), nullptr);
  g_return_val_if_fail(mime_type != NULL, nullptr);
  std::lock_guard lock(priv(database).mutex);
  return _lorvan_vfs_mime_database_get_info_unlocked(database, mime_type);
}

Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_name(LorvanVfsMimeDatabase *database,
                                                                  const char *name) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), nullptr);
  g_return_val_if_fail(g_utf8_validate(name, -1, NULL), nullptr);
  g_return_val_if_fail(strchr(name, '/') == NULL, nullptr);
  g_return_val_if_fail(*name != '\0', nullptr);
  return or_unknown(database, detect_by_name(database, name));
}

Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_suffix(LorvanVfsMimeDatabase *database,
                                                                    const char *name) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), nullptr);
  std::lock_guard lock(priv(database).mutex);
  return or_unknown(database, _lorvan_vfs_mime_database_get_info_for_name_unlocked(database, true, name));
}

Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_data(LorvanVfsMimeDatabase *database,
                                                                  gconstpointer data, gsize length) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), nullptr);
  // A length of zero is allowed and gives "text/plain".
  std::string_view bytes(static_cast<const char *>(data), length);
  std::lock_guard lock(priv(database).mutex);
  return or_unknown(database, _lorvan_vfs_mime_database_get_info_for_data_unlocked(database, bytes));
}

Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_file_po(LorvanVfsMimeDatabase *database,
                                                                     const char *path, const char *name,
                                                                     bool quick) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), nullptr);
  g_return_val_if_fail(path != NULL && *path != '\0', nullptr);
  g_return_val_if_fail(name == NULL || g_utf8_validate(name, -1, NULL), nullptr);

  // Owns the name made from `path`, so it has to live until the function returns.
  Owned<char> display_name(name ? nullptr : g_filename_display_basename(path));
  if (!name)
    name = display_name.get();
  if (quick)
    return detect_quickly(database, name);
  // Each step runs only when the one before found nothing, so a file whose name tells its type is
  // never opened.
  if (auto info = detect_by_name(database, name))
    return info;
  if (auto info = detect_by_reading(database, path))
    return info;
  return name_after_extension(database, name);
}

Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_file(LorvanVfsMimeDatabase *database,
                                                                  const char *path, const char *name) {
  return lorvan_vfs_mime_database_get_info_for_file_po(database, path, name, false);
}

List<Ref<LorvanVfsMimeInfo>> lorvan_vfs_mime_database_get_infos_for_info(LorvanVfsMimeDatabase *database,
                                                                         LorvanVfsMimeInfo *info) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), List<Ref<LorvanVfsMimeInfo>>());
  g_return_val_if_fail(info != NULL, List<Ref<LorvanVfsMimeInfo>>());
  std::lock_guard lock(priv(database).mutex);
  return _lorvan_vfs_mime_database_get_infos_for_info_unlocked(database, info);
}
