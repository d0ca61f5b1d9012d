#include "util/zov-icon-names.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "util/zov-icon-decoder.h"

// Theme icons that were missing, each reported once.
constexpr size_t kMostReportedNames = 256;
// Theme files whose place was judged: far more than a theme's icons that one run of the program draws.
constexpr size_t kMostJudgedFiles = 8192;

namespace {

struct StandIns {
  std::string_view name;  // with a final "*", every name that starts so
  std::array<const char *, 3> standard_names;
};

}  // namespace

// The first row that matches is taken.
constexpr StandIns kStandIns[] = {
    {"gnome-fs-directory", {"folder"}},
    {"gnome-fs-directory-accept", {"folder-drag-accept", "folder-open", "folder"}},
    {"gnome-fs-home", {"user-home", "folder"}},
    {"gnome-fs-desktop", {"user-desktop", "folder"}},
    {"gnome-fs-bookmark", {"user-bookmarks", "folder"}},
    {"gnome-fs-trash-empty", {"user-trash"}},
    {"gnome-fs-trash-full", {"user-trash-full", "user-trash"}},
    {"gnome-fs-loading-icon", {"image-loading", "image-x-generic"}},
    {"gnome-fs-blockdev", {"inode-blockdevice", "drive-harddisk"}},
    {"gnome-fs-chardev", {"inode-chardevice", "application-x-generic"}},
    {"gnome-fs-fifo", {"inode-fifo", "application-x-generic"}},
    {"gnome-fs-socket", {"inode-socket", "application-x-generic"}},
    {"gnome-fs-regular", {"application-x-generic", "text-x-generic"}},
    {"gnome-dev-harddisk-usb", {"drive-harddisk-usb", "drive-harddisk"}},
    {"gnome-dev-harddisk", {"drive-harddisk"}},
    {"gnome-dev-floppy", {"media-floppy", "drive-removable-media"}},
    {"gnome-dev-ipod", {"multimedia-player", "drive-removable-media"}},
    {"gnome-dev-removable*", {"drive-removable-media"}},
    {"gnome-dev-cdrom*", {"drive-optical", "media-optical"}},
    {"gnome-dev-dvd", {"drive-optical", "media-optical"}},
    {"gnome-dev-disc-*", {"media-optical", "drive-optical"}},
    {"gnome-mime-application-octet-stream", {"application-x-generic", "text-x-generic"}},
    {"gnome-mime-audio", {"audio-x-generic"}},
    {"gnome-mime-font", {"font-x-generic"}},
    {"gnome-mime-image", {"image-x-generic"}},
    {"gnome-mime-text", {"text-x-generic"}},
    {"gnome-mime-video", {"video-x-generic"}},
    {"gnome-applications", {"applications-other", "application-x-executable"}},
    {"gnome-package", {"package-x-generic"}},
    {"gnome-terminal", {"utilities-terminal", "application-x-executable"}},
    {"preferences-desktop-default-applications", {"emblem-favorite", "preferences-desktop"}},
    {"emblem-noread", {"emblem-unreadable"}},
    {"emblem-nowrite", {"emblem-readonly"}},
    {"emblem-desktop", {"user-desktop"}},
    {"emblem-documents", {"folder-documents"}},
    {"emblem-downloads", {"folder-download"}},
    {"emblem-photos", {"folder-pictures"}},
    {"emblem-shared", {"folder-publicshare"}},
    {"internet-mail", {"mail-send"}},
    {"stock_delete", {"edit-delete", "gtk-delete"}},
    {"stock_folder", {"folder"}},
    {"stock_link", {"insert-link", "emblem-symbolic-link"}},
    {"stock_mail*", {"mail-send"}},
    {"stock_new", {"document-new", "gtk-new"}},
};

static bool matches(std::string_view pattern, std::string_view name) {
  return pattern.ends_with('*') ? name.starts_with(pattern.substr(0, pattern.size() - 1)) : name == pattern;
}

const char *zov_icon_theme_resolve(GtkIconTheme *theme, const char *name) {
  if (!theme)
    theme = gtk_icon_theme_get_default();
  if (gtk_icon_theme_has_icon(theme, name))
    return name;
  for (const StandIns &row : kStandIns) {
    if (!matches(row.name, name))
      continue;
    for (const char *standard_name : row.standard_names) {
      if (standard_name && gtk_icon_theme_has_icon(theme, standard_name))
        return standard_name;
    }
    break;
  }
  return nullptr;
}

const char *zov_icon_name(const char *name) {
  const char *resolved = zov_icon_theme_resolve(nullptr, name);
  return resolved ? resolved : name;
}

static std::string real_path(const char *filename) {
  Owned<char> real(realpath(filename, nullptr));
  return real ? real.get() : "";
}

static bool lies_in(std::string_view path, std::string_view folder) {
  return !folder.empty() && path.starts_with(folder) &&
         (path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/');
}

namespace {

struct InstalledFolders {
  Strings installed;  // real paths of the system's folders
  Strings home;       // real paths of the user's own folders, which none of the system's files lie in
  Strings own;        // real paths of the program's own data folder
  std::unordered_map<std::string, bool> judged;
};

}  // namespace

static InstalledFolders &installed_folders() {
  static InstalledFolders *folders = [] {
    auto *made = new InstalledFolders;
    for (const char *const *data_dir = g_get_system_data_dirs(); *data_dir; ++data_dir) {
      for (const char *kind : {"icons", "pixmaps"}) {
        if (std::string real = real_path(join_path(*data_dir, kind).c_str()); !real.empty())
          made->installed.push_back(real);
      }
    }
    for (const char *home : {g_get_home_dir(), g_get_user_data_dir()}) {
      if (std::string real = real_path(home); !real.empty())
        made->home.push_back(real);
    }
    return made;
  }();
  return *folders;
}

static bool lies_in_any(std::string_view path, const Strings &folders) {
  return std::ranges::any_of(folders, [&](auto &folder) { return lies_in(path, folder); });
}

static bool is_installed(const InstalledFolders &folders, std::string_view path) {
  return lies_in_any(path, folders.own) ||
         (lies_in_any(path, folders.installed) && !lies_in_any(path, folders.home));
}

bool zov_icon_theme_file_is_installed(const char *filename) {
  InstalledFolders &folders = installed_folders();
  if (auto found = folders.judged.find(filename); found != folders.judged.end())
    return found->second;
  bool installed = is_installed(folders, real_path(filename));
  // Views ask for the same icons at every drawing, so the judgement is kept: a refusal for good, since it
  // costs only speed, and a file taken for installed only when its name, too, lies among the installed
  // folders, where nobody but the system changes what it leads to.
  if (!installed || is_installed(folders, filename)) {
    if (folders.judged.size() >= kMostJudgedFiles)
      folders.judged.clear();
    folders.judged.emplace(filename, installed);
  }
  return installed;
}

Ref<GdkPixbuf> zov_icon_info_load_icon(GtkIconInfo *info, int width, int height, bool *awaited,
                                       GError **error) {
  if (awaited)
    *awaited = false;
  const char *filename = gtk_icon_info_get_filename(info);
  if (!filename || zov_icon_theme_file_is_installed(filename))
    return adopt(gtk_icon_info_load_icon(info, error));
  auto image = zov_icon_decoder_lookup(filename, std::max(width, 1), std::max(height, 1));
  if (!image && awaited)
    *awaited = !zov_icon_decoder_is_refused(filename) && g_file_test(filename, G_FILE_TEST_IS_REGULAR);
  return image;
}

Ref<GdkPixbuf> zov_icon_theme_load_icon(GtkIconTheme *theme, const char *name, int size,
                                        GtkIconLookupFlags flags, bool *awaited) {
  if (awaited)
    *awaited = false;
  if (!theme)
    theme = gtk_icon_theme_get_default();
  // A lookup also finds loose files in the search path, which has_icon() does not know of.
  const char *resolved = zov_icon_theme_resolve(theme, name);
  auto info = own(gtk_icon_theme_lookup_icon(theme, resolved ? resolved : name, size, flags));
  return info ? zov_icon_info_load_icon(info.get(), size, size, awaited) : nullptr;
}

Strings zov_icon_theme_list_icons(GtkIconTheme *theme, const char *context) {
  Strings names;
  for (std::string_view name : List<Owned<char>>::adopt(gtk_icon_theme_list_icons(theme, context))) {
    // "NAME.symbolic" is only another format of NAME.
    if (!name.ends_with(".symbolic"))
      names.emplace_back(name);
  }
  std::ranges::sort(names, [](auto &a, auto &b) { return g_ascii_strcasecmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

bool zov_icon_is_available(const char *name) {
  if (g_path_is_absolute(name))
    return zov_icon_decoder_may_decode(name);  // which reports a file that it refuses, once
  if (zov_icon_theme_resolve(nullptr, name))
    return true;
  // Menus ask again each time they are made.
  static std::set<std::string> *reported = new std::set<std::string>;
  if (reported->size() < kMostReportedNames && reported->insert(name).second)
    g_warning("Failed to load theme icon %s", name);
  return false;
}

Owned<GtkIconSource> zov_icon_source_new(const char *icon, GtkIconSize largest) {
  auto source = own(gtk_icon_source_new());
  int width = 0, height = 0;
  gtk_icon_size_lookup(largest, &width, &height);
  std::string filename = icon;
  if (!g_path_is_absolute(icon)) {
    // The toolkit would decode the theme's file in the program's own process.
    auto info = own(gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), zov_icon_name(icon),
                                               std::max(width, height), GTK_ICON_LOOKUP_USE_BUILTIN));
    const char *found = info ? gtk_icon_info_get_filename(info.get()) : nullptr;
    if (!found || zov_icon_theme_file_is_installed(found)) {
      gtk_icon_source_set_icon_name(source.get(), zov_icon_name(icon));
      return source;
    }
    filename = found;
  }
  auto image = zov_icon_decoder_lookup(filename.c_str(), std::max(width, 1), std::max(height, 1));
  if (!image)
    return nullptr;
  gtk_icon_source_set_pixbuf(source.get(), image);
  return source;
}

void zov_window_set_icon_name(GtkWindow *window, const char *name) {
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_window_get_screen(window));
  List<Ref<GdkPixbuf>> icons;
  for (int size : {48, 32, 16}) {
    if (auto icon = zov_icon_theme_load_icon(theme, name, size))
      icons.push_back(icon);
  }
  gtk_window_set_icon_list(window, icons);
}

void zov_icon_theme_prepare(const char *data_dir) {
  // Where no desktop has chosen a theme, the toolkit's own small images would come before the fallback's.
  GtkSettings *settings = gtk_settings_get_default();
  std::string fallback = get_property<std::string>(settings, "gtk-fallback-icon-theme");
  if (get_property<std::string>(settings, "gtk-icon-theme-name") == "hicolor" && !fallback.empty())
    gtk_settings_set_string_property(settings, "gtk-icon-theme-name", fallback.c_str(), G_STRLOC);
  gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), join_path(data_dir, "icons").c_str());
  // The program's own icons are installed with it, wherever it is, and whoever may change them may change
  // the program too; unless it shares the data folder in which the user's own icons lie.
  InstalledFolders &folders = installed_folders();
  std::string own = real_path(data_dir);
  std::string user_data = real_path(g_get_user_data_dir()),
              user_icons = real_path(join_path(g_get_home_dir(), ".icons").c_str()),
              home = real_path(g_get_home_dir());
  auto overlaps = [&](const std::string &folder) { return lies_in(own, folder) || lies_in(folder, own); };
  if (!own.empty() && !overlaps(user_data) && !overlaps(user_icons) && !lies_in(home, own))
    folders.own.push_back(own);
  folders.judged.clear();
}
