#include "vfs/mime/lorvan-vfs-mime-info.h"

#include <atomic>
#include <mutex>

#include "util/zov-icon-names.h"
#include "vfs/extra-resource.h"
#include "vfs/mime/lorvan-vfs-mime-database-private.h"
#include "vfs/mime/lorvan-vfs-mime-parser.h"

constexpr const char *kUnknownIcon = "gnome-mime-application-octet-stream";

constexpr std::pair<std::string_view, const char *> kInodeIcons[] = {
    {"blockdevice", "gnome-fs-blockdev"}, {"chardevice", "gnome-fs-chardev"},
    {"directory", "gnome-fs-directory"},  {"fifo", "gnome-fs-fifo"},
    {"socket", "gnome-fs-socket"},
};

struct LorvanVfsMimeInfo {
  explicit LorvanVfsMimeInfo(std::string_view name) : name(name) {}

  std::atomic<int> references = 1;
  std::once_flag comment_read;
  std::string comment;
  std::atomic<const char *> icon_name = nullptr;  // interned, so it outlasts a change of theme
  const std::string name;
};

G_DEFINE_BOXED_TYPE(LorvanVfsMimeInfo, lorvan_vfs_mime_info, lorvan_vfs_mime_info_ref,
                    lorvan_vfs_mime_info_unref)

Ref<LorvanVfsMimeInfo> _lorvan_vfs_mime_info_new(std::string_view name) {
  return adopt(new LorvanVfsMimeInfo(name));
}

LorvanVfsMimeInfo *lorvan_vfs_mime_info_ref(LorvanVfsMimeInfo *info) {
  ++info->references;
  return info;
}

void lorvan_vfs_mime_info_unref(LorvanVfsMimeInfo *info) {
  if (info && --info->references == 0)
    delete info;
}

void lorvan_vfs_mime_info_list_free(GList *info_list) {
  List<Ref<LorvanVfsMimeInfo>>::adopt(info_list);
}

const char *lorvan_vfs_mime_info_get_name(const LorvanVfsMimeInfo *info) {
  return info->name.c_str();
}

std::string lorvan_vfs_mime_info_get_media(const LorvanVfsMimeInfo *info) {
  return info->name.substr(0, info->name.find('/'));
}

std::string lorvan_vfs_mime_info_get_subtype(const LorvanVfsMimeInfo *info) {
  return info->name.substr(info->name.find('/') + 1);
}

static std::string read_comment(const std::string &type) {
  if (auto file = extra_resource_lookup(VUSK_RESOURCE_DATA, strprintf("mime/%s.xml", type.c_str()).c_str())) {
    auto comment = lorvan_vfs_mime_parser_get_comment(file->c_str(), nullptr);
    if (comment && !comment->empty())
      return *comment;
  }
  if (type.starts_with(kExtensionTypePrefix))
    return strprintf(_("%s document"), type.c_str() + kExtensionTypePrefix.size());
  return type;
}

const char *lorvan_vfs_mime_info_get_comment(LorvanVfsMimeInfo *info) {
  std::call_once(info->comment_read, [info] { info->comment = read_comment(info->name); });
  return info->comment.c_str();
}

// The icons that could stand for a type, the most fitting first.
static Strings icon_candidates(LorvanVfsMimeInfo *info) {
  std::string media = lorvan_vfs_mime_info_get_media(info);
  std::string subtype = lorvan_vfs_mime_info_get_subtype(info);
  if (media == "inode") {
    for (auto [kind, icon] : kInodeIcons) {
      if (kind == subtype)
        return {icon, kUnknownIcon};
    }
    return {kUnknownIcon};
  }

  std::string exact = media + "-" + subtype;
  Strings names = {exact};
  // Current themes draw a few families, such as documents and packages, in place of single types.
  auto database = lorvan_vfs_mime_database_get_default();
  if (const char *family = _lorvan_vfs_mime_database_get_generic_icon(database, info))
    names.insert(names.end(), {"gnome-mime-" + exact, family});
  names.insert(names.end(), {media + "-x-generic", "gnome-mime-" + exact, "gnome-mime-" + media,
                             "gnome-fs-regular", kUnknownIcon});
  return names;
}

static const char *choose_icon(LorvanVfsMimeInfo *info, GtkIconTheme *theme) {
  for (const std::string &candidate : icon_candidates(info)) {
    if (const char *name = zov_icon_theme_resolve(theme, candidate.c_str()))
      return g_intern_string(name);
  }
  return kUnknownIcon;
}

const char *lorvan_vfs_mime_info_lookup_icon_name(LorvanVfsMimeInfo *info, GtkIconTheme *icon_theme) {
  g_return_val_if_fail(info != NULL, nullptr);
  g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
  if (!info->icon_name)
    info->icon_name = choose_icon(info, icon_theme);
  return info->icon_name;
}

void _lorvan_vfs_mime_info_invalidate_icon_name(LorvanVfsMimeInfo *info) {
  info->icon_name = nullptr;
}

guint lorvan_vfs_mime_info_hash(gconstpointer info) {
  guint hash = 0;
  for (guchar byte : static_cast<const LorvanVfsMimeInfo *>(info)->name)
    hash = hash * 31 + byte;
  return hash;
}

gboolean lorvan_vfs_mime_info_equal(gconstpointer a, gconstpointer b) {
  return a == b ||
         static_cast<const LorvanVfsMimeInfo *>(a)->name == static_cast<const LorvanVfsMimeInfo *>(b)->name;
}
