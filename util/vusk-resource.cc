#include "util/vusk-resource.h"

#include <array>

#include "util/vusk-files.h"
#include "util/zov-string.h"

constexpr mode_t kPrivateMode = 0700;

namespace {

struct ResourceDirs {
  std::string save;
  Strings search;
};

using ResourceTable = std::array<ResourceDirs, kResourceTypeCount>;

}  // namespace

static std::string prepare_save_dir(const char *variable, const char *default_below_home) {
  // An empty variable names no directory; the base directory standard counts it as unset.
  const char *value = g_getenv(variable);
  std::string directory = value && *value ? value : join_path(vusk_home_dir(), default_below_home);
  if (!vusk_mkdirhier(directory.c_str(), kPrivateMode, nullptr))
    g_warning("Invalid %s directory `%s', program may behave incorrectly.", variable, directory.c_str());
  return directory;
}

static Strings search_list(const std::string &save_dir, const char *variable, const char *fallback,
                           const char *last) {
  const char *value = g_getenv(variable);
  Strings directories{save_dir};
  for (const std::string &directory : split(value ? value : fallback, ":")) {
    if (directory.starts_with('/'))
      directories.push_back(directory);
  }
  directories.push_back(last);
  return directories;
}

static void clean_up(Strings &directories) {
  for (std::string &directory : directories) {
    directory.erase(directory.find_last_not_of('/') + 1);
    if (directory.empty())
      directory = '/';
  }
  zov_strings_remove_duplicates(directories);
}

static ResourceTable vusk_resource_init() {
  ResourceTable table;
  auto &[data, config, cache, icons, themes] = table;
  cache.save = prepare_save_dir("XDG_CACHE_HOME", ".cache");
  data.save = prepare_save_dir("XDG_DATA_HOME", ".local/share");
  config.save = prepare_save_dir("XDG_CONFIG_HOME", ".config");
  icons.save = join_path(data.save, "icons");
  themes.save = join_path(vusk_home_dir(), ".themes");

  cache.search = {cache.save};
  data.search =
      search_list(data.save, "XDG_DATA_DIRS", "/usr/share:/usr/local/share:/usr/share", "/usr/share");
  config.search = search_list(config.save, "XDG_CONFIG_DIRS", "/etc/xdg:/etc/vusk4:/etc/xdg", "/etc/xdg");
  icons.search = {icons.save, join_path(vusk_home_dir(), ".icons")};
  themes.search = {themes.save};
  for (const std::string &directory : data.search) {
    icons.search.push_back(join_path(directory, "icons"));
    themes.search.push_back(join_path(directory, "themes"));
  }
  icons.search.insert(icons.search.end(),
                      {"/usr/share/pixmaps", "/usr/local/share/pixmaps", "/usr/share/share/pixmaps"});

  for (ResourceDirs &dirs : table)
    clean_up(dirs.search);
  return table;
}

static ResourceDirs &dirs_of(VuskResourceType type) {
  static auto &table = *new ResourceTable(vusk_resource_init());
  return table[type];
}

Strings vusk_resource_dirs(VuskResourceType type) {
  g_return_val_if_fail(TYPE_VALID(type), Strings());
  return dirs_of(type).search;
}

static GFileTest test_for(std::string_view name) {
  return name.ends_with('/') ? G_FILE_TEST_IS_DIR : G_FILE_TEST_IS_REGULAR;
}

Strings vusk_resource_lookup_in(const Strings &directories, const char *filename) {
  Strings found;
  for (const std::string &directory : directories) {
    if (std::string path = join_path(directory, filename); g_file_test(path.c_str(), test_for(filename)))
      found.push_back(path);
  }
  return found;
}

Strings vusk_resource_lookup_all(VuskResourceType type, const char *filename) {
  g_return_val_if_fail(TYPE_VALID(type), Strings());
  g_return_val_if_fail(filename != NULL && strlen(filename) > 0, Strings());
  return vusk_resource_lookup_in(dirs_of(type).search, filename);
}

std::optional<std::string> vusk_resource_lookup(VuskResourceType type, const char *filename) {
  Strings found = vusk_resource_lookup_all(type, filename);
  return found.empty() ? std::nullopt : std::optional(found.front());
}

static void vusk_resource_match_dir(const std::string &directory, const std::string &pattern,
                                    const std::string &prefix, Strings &found) {
  auto entries = own(g_dir_open(directory.c_str(), 0, nullptr));
  if (!entries || pattern.empty() || pattern.starts_with('/'))
    return;

  size_t slash = pattern.find('/');
  bool wants_directory = slash != pattern.npos;
  std::string rest = wants_directory ? pattern.substr(slash + 1) : "";
  auto glob = own(g_pattern_spec_new(pattern.substr(0, slash).c_str()));
  while (const char *name = g_dir_read_name(entries.get())) {
    std::string path = join_path(directory, name);
    std::string relative = prefix + name + (wants_directory ? "/" : "");
    // The glob matcher wants UTF-8.
    if (!g_pattern_match_string(glob.get(), zov_str_make_valid(name).c_str()) ||
        !g_file_test(path.c_str(), test_for(relative)))
      continue;
    if (rest.empty())
      found.push_back(relative);
    else
      vusk_resource_match_dir(path, rest, relative, found);
  }
}

Strings vusk_resource_match_in(const Strings &directories, const char *pattern, bool unique) {
  Strings found;
  for (const std::string &directory : directories)
    vusk_resource_match_dir(directory, pattern, "", found);
  if (unique)
    zov_strings_remove_duplicates(found);
  return found;
}

Strings vusk_resource_match(VuskResourceType type, const char *pattern, bool unique) {
  g_return_val_if_fail(TYPE_VALID(type), Strings());
  g_return_val_if_fail(pattern != NULL, Strings());
  return vusk_resource_match_in(dirs_of(type).search, pattern, unique);
}

void vusk_resource_push_path(VuskResourceType type, const char *path) {
  g_return_if_fail(TYPE_VALID(type));
  g_return_if_fail(path != NULL);
  dirs_of(type).search.push_back(path);
}

void vusk_resource_pop_path(VuskResourceType type) {
  g_return_if_fail(TYPE_VALID(type));
  if (Strings &search = dirs_of(type).search; !search.empty())
    search.pop_back();
}

std::optional<std::string> vusk_resource_save_location(VuskResourceType type, const char *relpath,
                                                       bool create) {
  g_return_val_if_fail(TYPE_VALID(type), std::nullopt);
  if (!relpath || !*relpath)
    return dirs_of(type).save;
  std::string path = join_path(dirs_of(type).save, relpath);
  if (create && !vusk_mkdirhier(path.substr(0, path.rfind('/')).c_str(), kPrivateMode, nullptr))
    return std::nullopt;
  return path;
}
