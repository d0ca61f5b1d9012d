// What the user sees of a file: its texts, its icon and its emblems.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "app/core/lorvan-file-private.h"
#include "app/core/lorvan-name-order.h"
#include "app/core/lorvan-util.h"
#include "util/zov-icon-names.h"
#include "vfs/lorvan-vfs-util.h"

// By LorvanVfsFileType.
constexpr char kTypeLetters[] = " fc d b - l sDP ";

constexpr mode_t kAnyRead = 0444;
constexpr mode_t kAnyWrite = 0222;

constexpr char kLinkEmblem[] = "emblem-symbolic-link";
constexpr char kUnreadableEmblem[] = "emblem-noread";
constexpr char kUnwritableEmblem[] = "emblem-nowrite";
constexpr std::string_view kAutomaticEmblems[] = {kLinkEmblem, kUnreadableEmblem, kUnwritableEmblem,
                                                  "emblem-desktop"};

int lorvan_file_compare_by_name(const LorvanFile *a, const LorvanFile *b, bool case_sensitive) {
  return lorvan_compare_names(lorvan_file_get_display_name(a), lorvan_file_get_display_name(b),
                              case_sensitive);
}

std::string lorvan_file_get_mode_string(LorvanFile *file) {
  LorvanVfsInfo *info = lorvan_file_get_status(file);
  std::string text = kTypeLetters[info->type] + std::string("rwxrwxrwx");
  for (size_t place = 1; place < text.size(); ++place) {
    if (!(info->mode & (S_IRUSR >> (place - 1))))
      text[place] = '-';
  }
  for (auto [bit, place, letter] : {std::tuple{S_ISUID, 3, 's'}, {S_ISGID, 6, 's'}, {S_ISVTX, 9, 't'}}) {
    if (info->mode & bit)
      text[place] = letter;
  }
  return text;
}

std::string lorvan_file_get_size_string(LorvanFile *file) {
  gint64 size = lorvan_file_get_size(file);
  return priv(file).status == FileStatus::kKnown ? lorvan_vfs_humanize_size(size) : _("Unknown");
}

std::string lorvan_file_get_date_string(LorvanFile *file, LorvanFileDateType kind, LorvanDateStyle style) {
  return lorvan_util_format_file_time(lorvan_file_get_date(file, kind), style);
}

std::string lorvan_file_get_meta_string(const LorvanFile *file) {
  Strings parts;
  const LorvanVfsImageMetaData *image = lorvan_file_get_image_meta_data(file);
  if (image && image->valid && image->width > 0 && image->height > 0)
    parts.push_back(strprintf("%dx%d", image->width, image->height));
  if (LorvanVfsInfo *info = priv(file).info; !is_quick(info))
    parts.push_back(lorvan_vfs_humanize_size(info->size));
  return join(parts, " ");
}

const char *lorvan_file_get_icon_name(const LorvanFile *file, LorvanFileIconState state,
                                      GtkIconTheme *theme) {
  auto available = [theme](const char *name) { return zov_icon_theme_resolve(theme, name) != nullptr; };
  if (lorvan_file_is_home(file) && available("gnome-fs-home"))
    return "gnome-fs-home";
  if (lorvan_file_is_desktop(file) && available("gnome-fs-desktop"))
    return "gnome-fs-desktop";

  const char *own_name = lorvan_vfs_path_get_name(lorvan_file_get_path(file));
  if (lorvan_file_is_executable_fast(file) && gtk_icon_theme_has_icon(theme, own_name))
    return own_name;

  // The icon of the folder type goes by several names, depending on the theme.
  if (state != LORVAN_FILE_ICON_STATE_DEFAULT && lorvan_file_is_directory_fast(file) &&
      available("gnome-fs-directory-accept"))
    return "gnome-fs-directory-accept";
  return lorvan_vfs_mime_info_lookup_icon_name(lorvan_file_get_mime_info_fast(file), theme);
}

// A record read in full has asked for reading and writing when it was made; a quick one has only guessed.
// Nothing tells whether a folder may be entered but asking. What lies nowhere on disk, as the trash itself,
// forbids nothing.
static FileAccess ask_access(LorvanFile *file) {
  LorvanVfsInfo *info = lorvan_file_get_status(file);
  if (priv(file).status != FileStatus::kKnown)
    return FileAccess::kFull;

  auto filename = _lorvan_vfs_path_translate_dup_string(info->path, LORVAN_VFS_PATH_SCHEME_FILE, nullptr);
  auto allows = [&filename](int mode) { return !filename || access(filename->c_str(), mode) == 0; };
  auto may = [&](LorvanVfsFileFlags flag, mode_t any_bit, int mode) {
    return is_quick(info) ? (info->mode & any_bit) && allows(mode) : (info->flags & flag) != 0;
  };
  if (!may(LORVAN_VFS_FILE_FLAGS_READABLE, kAnyRead, R_OK) ||
      (info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY && !allows(X_OK)))
    return FileAccess::kNoRead;
  return may(LORVAN_VFS_FILE_FLAGS_WRITABLE, kAnyWrite, W_OK) ? FileAccess::kFull : FileAccess::kNoWrite;
}

// Asked once for each file that is drawn, and again when the file has changed: a listing asks for none.
static const char *access_emblem(LorvanFile *file) {
  // Following a link may take long, so that is left to the background.
  if (is_quick(priv(file).info) && is_unresolved(priv(file).info->type))
    return nullptr;
  if (priv(file).access == FileAccess::kUnasked)
    priv(file).access = ask_access(file);

  switch (priv(file).access) {
    case FileAccess::kNoRead:
      return kUnreadableEmblem;
    case FileAccess::kNoWrite:
      // Most files of others may not be changed, and a lock on each would tell nothing.
      return priv(file).info->uid == geteuid() ? kUnwritableEmblem : nullptr;
    default:
      return nullptr;
  }
}

Strings lorvan_file_get_emblem_names(LorvanFile *file) {
  Strings names;
  if (const char *emblem = access_emblem(file))
    names.push_back(emblem);
  LorvanVfsInfo *info = priv(file).info;
  if ((info->flags & LORVAN_VFS_FILE_FLAGS_SYMLINK) || info->type == LORVAN_VFS_FILE_TYPE_SYMLINK)
    names.push_back(kLinkEmblem);

  auto &chosen = lorvan_file_extras(file).emblem_names;
  if (!chosen)
    chosen = split(lorvan_file_get_metadata(file, LORVAN_METAFILE_KEY_EMBLEMS, ""), ";");
  names.insert(names.end(), chosen->begin(), chosen->end());
  return names;
}

void lorvan_file_set_emblem_names(LorvanFile *file, const Strings &names) {
  Strings chosen = names;
  std::erase_if(chosen,
                [](const std::string &name) { return std::ranges::count(kAutomaticEmblems, name) > 0; });
  lorvan_file_set_metadata(file, LORVAN_METAFILE_KEY_EMBLEMS, join(chosen, ";").c_str(), "",
                           LORVAN_METAFILE_SCOPE_SELF);
  lorvan_file_extras(file).emblem_names = std::move(chosen);
  lorvan_file_changed(file);
}
