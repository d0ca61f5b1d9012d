/*
 * Finds where the program is installed and adds that installation's directories to the resource
 * search. One known directory, the anchor, comes from the environment, the executable or a
 * fallback; the others follow from it by comparing built-in paths, and are cached and exported.
 * The first request for a directory fixes the anchor, so extra_resource_init has to come before it
 * for its arguments to matter. The lookups put results from the pushed directories ahead of the
 * general ones.
 */
#include "vfs/extra-resource.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-util.h"

constexpr char kProgramName[] = "Varnholt";

namespace {

struct InstallDir {
  const char *built_in;
  const char *variable;
};

// A directory that is known, and which of the installation's it is.
struct Anchor {
  std::string directory;
  ExtraResourceInstallDir kind;
};

}  // namespace

// In the order of ExtraResourceInstallDir.
constexpr InstallDir kInstallDirs[] = {
    {"/usr", "VARNHOLT_PREFIXDIR"},
    {"/usr/bin", "VARNHOLT_BINDIR"},
    {"/usr/lib", "VARNHOLT_LIBDIR"},
    {"/usr/lib/rpm", "VARNHOLT_LIBEXECDIR"},
    {"/usr/share", "VARNHOLT_DATADIR"},
    {"/etc", "VARNHOLT_SYSCONFDIR"},
    {"/usr/share/locale", "VARNHOLT_LOCALEDIR"},
    {"/usr/lib/varnholtx-1", "VARNHOLT_LORVANXDIR"},
};

static std::optional<std::string> self_path;
static std::optional<std::string> invocation_name;
static ExtraResourceInstallDir executable_kind = EXTRA_RESOURCE_INSTALL_BINDIR;
// One slot per ExtraResourceInstallDir, empty until asked for. A filled slot is not written again,
// so the pointers handed out stay valid.
static std::array<std::optional<std::string>, std::size(kInstallDirs)> install_dirs;
static std::array<Strings, kResourceTypeCount> extra_dirs;

static std::optional<std::string> extra_resource_read_self_exe() {
  return take_optional(g_file_read_link("/proc/self/exe", nullptr));
}

void extra_resource_set_self_path(const char *argv0) {
  // The kernel's link wins over argv0, which may be a bare name. The program's name serves when
  // both are missing.
  if (!self_path)
    self_path = extra_resource_read_self_exe().value_or(argv0 ? argv0 : kProgramName);
}

const char *extra_resource_get_self_path() {
  // Asking before the setter has run fills the path with this guess, and a later setter call then
  // changes nothing.
  if (!self_path)
    self_path = join_path(extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_BINDIR), kProgramName);
  return self_path->c_str();
}

static std::optional<std::string> find_executable() {
  if (auto executable = extra_resource_read_self_exe())
    return executable;
  // A name with a slash is already a path. A bare one says nothing of its folder, so it needs the
  // check below.
  if (!invocation_name || invocation_name->find('/') != std::string::npos)
    return invocation_name;

  // Shells leave the whole name of what they start in "_".
  const char *started = g_getenv("_");
  // The slash makes the whole last component match: for the name tool, /opt/bin/tool passes and
  // /opt/bin/mytool does not.
  if (started && g_str_has_suffix(started, ("/" + *invocation_name).c_str()))
    return started;
  return std::nullopt;
}

static Anchor find_anchor() {
  if (const char *prefix = g_getenv("VARNHOLT_PREFIX"))
    return {prefix, EXTRA_RESOURCE_INSTALL_PREFIXDIR};
  if (auto executable = find_executable())
    return {zov_filename_folder(*executable), executable_kind};
  return {"/usr", EXTRA_RESOURCE_INSTALL_PREFIXDIR};
}

static std::string extra_resource_normalize_path(const std::string &directory) {
  std::string normal = lorvan_vfs_canonicalize_filename(directory.c_str());
  if (normal.empty())
    return ".";
  if (normal.ends_with('/'))
    normal.pop_back();
  return normal;
}

// Takes the way from the anchor's built-in place to the wanted one's, but from where the anchor really is.
static std::string relocate(const Anchor &anchor, ExtraResourceInstallDir kind) {
  Strings from = split(kInstallDirs[anchor.kind].built_in, "/");
  Strings to = split(kInstallDirs[kind].built_in, "/");
  // Suppose the executable lies in /opt/app/bin, which stands for /usr/bin. For /usr/share the
  // built-in paths part after usr, so one component is dropped and share added, giving
  // /opt/app/share. For /etc they part before usr, so two are dropped and the result is /opt/etc.
  auto [way_up, way_down] = std::ranges::mismatch(from, to);

  Strings head = split(extra_resource_normalize_path(anchor.directory), "/");
  // A short anchor may have fewer components than there are to drop. The limit keeps the unsigned
  // subtraction from wrapping.
  head.resize(head.size() - std::min<size_t>(head.size(), from.end() - way_up));
  return join(head, "/") + "/" + join(Strings(way_down, to.end()), "/");
}

const char *extra_resource_get_install_dir(ExtraResourceInstallDir kind) {
  static const Anchor anchor = find_anchor();
  auto &directory = install_dirs.at(kind);
  if (!directory) {
    directory = relocate(anchor, kind);
    g_setenv(kInstallDirs[kind].variable, directory->c_str(), TRUE);
  }
  return directory->c_str();
}

// The user's own files still come before the installation's.
static void push_relocated(VuskResourceType type, const std::string &directory) {
  // Pushed directories are searched ahead of the general ones, so the installation's alone would
  // overtake the user's. Pushing the user's first keeps the order.
  if (auto own_directory = vusk_resource_save_location(type, nullptr, false))
    extra_resource_push_path(type, own_directory->c_str());
  extra_resource_push_path(type, directory.c_str());
}

void extra_resource_init(const char *argv0, ExtraResourceInstallDir executable_dir) {
  static bool initialized = false;
  if (std::exchange(initialized, true))
    return;
  invocation_name = optional_string(argv0);
  executable_kind = executable_dir;
  // Filling each slot now keeps g_setenv, which is not thread-safe, to this early call, and lets
  // the lines below dereference the slots.
  for (size_t kind = 0; kind < install_dirs.size(); ++kind)
    extra_resource_get_install_dir(ExtraResourceInstallDir(kind));

  // The anchor /usr yields "/usr/" here, hence the normalizing. Nothing is pushed for that prefix,
  // so the general search is left as it is.
  if (extra_resource_normalize_path(*install_dirs[EXTRA_RESOURCE_INSTALL_PREFIXDIR]) == "/usr")
    return;
  const std::string &data_dir = *install_dirs[EXTRA_RESOURCE_INSTALL_DATADIR];
  push_relocated(VUSK_RESOURCE_DATA, data_dir);
  push_relocated(VUSK_RESOURCE_CONFIG, join_path(*install_dirs[EXTRA_RESOURCE_INSTALL_SYSCONFDIR], "xdg"));
  push_relocated(VUSK_RESOURCE_ICONS, join_path(data_dir, "icons"));
  push_relocated(VUSK_RESOURCE_THEMES, join_path(data_dir, "themes"));
}

void extra_resource_push_path(VuskResourceType type, const char *path) {
  g_return_if_fail(TYPE_VALID(type));
  g_return_if_fail(path != NULL);
  extra_dirs[type].push_back(path);
}

static Strings extra_resource_merge(Strings first, const Strings &second) {
  first.insert(first.end(), second.begin(), second.end());
  zov_strings_remove_duplicates(first);
  return first;
}

Strings extra_resource_dirs(VuskResourceType type) {
  g_return_val_if_fail(TYPE_VALID(type), Strings());
  return extra_resource_merge(extra_dirs[type], vusk_resource_dirs(type));
}

std::optional<std::string> extra_resource_lookup(VuskResourceType type, const char *filename) {
  g_return_val_if_fail(TYPE_VALID(type), std::nullopt);
  g_return_val_if_fail(filename != NULL && strlen(filename) > 0, std::nullopt);
  Strings found = vusk_resource_lookup_in(extra_dirs[type], filename);
  return found.empty() ? vusk_resource_lookup(type, filename) : found.front();
}

Strings extra_resource_lookup_all(VuskResourceType type, const char *filename) {
  g_return_val_if_fail(TYPE_VALID(type), Strings());
  g_return_val_if_fail(filename != NULL && strlen(filename) > 0, Strings());
  return extra_resource_merge(vusk_resource_lookup_in(extra_dirs[type], filename),
                              vusk_resource_lookup_all(type, filename));
}

Strings extra_resource_match(VuskResourceType type, const char *pattern, bool unique) {
  g_return_val_if_fail(TYPE_VALID(type), Strings());
  g_return_val_if_fail(pattern != NULL, Strings());
  return extra_resource_merge(vusk_resource_match_in(extra_dirs[type], pattern, unique),
                              vusk_resource_match(type, pattern, unique));
}
