#include "util/zov-icon-names.h"

#include <algorithm>
#include <array>
#include <set>

#include "util/zov-icon-decoder.h"

// Theme icons that were missing, each reported once.
constexpr size_t kMostReportedNames = 256;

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

Ref<GdkPixbuf> zov_icon_theme_load_icon(GtkIconTheme *theme, const char *name, int size,
                                        GtkIconLookupFlags flags) {
  if (!theme)
    theme = gtk_icon_theme_get_default();
  // A lookup also finds loose files in the search path, which has_icon() does not know of.
  const char *resolved = zov_icon_theme_resolve(theme, name);
  return adopt(gtk_icon_theme_load_icon(theme, resolved ? resolved : name, size, flags, nullptr));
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
  if (!g_path_is_absolute(icon)) {
    gtk_icon_source_set_icon_name(source.get(), zov_icon_name(icon));
    return source;
  }
  int width = 0, height = 0;
  gtk_icon_size_lookup(largest, &width, &height);
  auto image = zov_icon_decoder_lookup(icon, std::max(width, 1), std::max(height, 1));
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
}
