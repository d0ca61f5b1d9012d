// The layout of the thumbnail cache, and the files in it.
#include <fcntl.h>

#include "util/vusk-files.h"
#include "util/zov-md5.h"
#include "util/zov-replace-file.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-jpeg.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-private.h"

// Indexed by LorvanVfsThumbSize, so the order here must follow that of the enum.
constexpr const char *kSizeFolders[] = {"normal", "large", "larger"};
constexpr const char *kFailFolder = "fail/lorvan-vfs";
constexpr const char *kUriOption = "tEXt::Thumb::URI";
constexpr const char *kTimeOption = "tEXt::Thumb::MTime";
constexpr const char *kImageWidthOption = "tEXt::Thumb::Image::Width";
constexpr const char *kImageHeightOption = "tEXt::Thumb::Image::Height";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

ZOV_DEFINE_ENUM(LorvanVfsThumbSize, lorvan_vfs_thumb_size, ZOV_VALUE(LORVAN_VFS_THUMB_SIZE_NORMAL, "normal"),
                ZOV_VALUE(LORVAN_VFS_THUMB_SIZE_LARGE, "large"),
                ZOV_VALUE(LORVAN_VFS_THUMB_SIZE_LARGER, "larger"))

int _lorvan_vfs_thumb_size_for_box(int width, int height) {
  // Goes from small to large, so the first size that fits is the smallest. A folder serves boxes
  // up to one and a half times its size: at 100 pixels a 150 by 90 box still fits, while a 151 by
  // 90 box goes on to the next size.
  for (auto size :
       {LORVAN_VFS_THUMB_SIZE_NORMAL, LORVAN_VFS_THUMB_SIZE_LARGE, LORVAN_VFS_THUMB_SIZE_LARGER}) {
    if (std::max(width, height) <= lorvan_vfs_thumb_size_to_pixels(size) * 3 / 2)
      return size;
  }
  return -1;
}

bool _lorvan_vfs_thumb_is_jpeg(const LorvanVfsPath *path) {
  // The last dot counts, so "a.jpg.png" is no JPEG file; a name without a dot is none either.
  const char *suffix = strrchr(lorvan_vfs_path_get_name(path), '.');
  return suffix && (g_ascii_strcasecmp(suffix, ".jpg") == 0 || g_ascii_strcasecmp(suffix, ".jpeg") == 0);
}

static std::string cache_folder(const std::string &name) {
  return join_path(vusk_home_dir(), ".thumbnails/" + name);
}

static std::string box_folder(int width, int height) {
  // A box beyond the largest standard size gets a folder of its own, named like "4000x3000" for a
  // box of that size.
  int size = _lorvan_vfs_thumb_size_for_box(width, height);
  return size >= 0 ? kSizeFolders[size] : strprintf("%dx%d", width, height);
}

static std::string thumbnail_name(const LorvanVfsPath *path) {
  // The hash depends on the URI alone, so a file has the same thumbnail name in every folder, and
  // lorvan_vfs_thumbnails_delete computes it once. The ending follows the format that the store
  // function will write.
  return zov_str_get_md5_str(lorvan_vfs_path_dup_uri(path).c_str()) +
         (_lorvan_vfs_thumb_is_jpeg(path) ? ".jpeg" : ".png");
}

std::optional<std::string> lorvan_vfs_get_thumb_path_full(int width, int height, bool failed,
                                                          bool make_temporary, bool skip_folder,
                                                          const LorvanVfsInfo *info, GError **error) {
  std::string folder = cache_folder(failed ? kFailFolder : box_folder(width, height));
  // A temporary file needs its folder at once, whatever skip_folder says. A plain look-up skips
  // this step and leaves no empty folders behind.
  if ((make_temporary || !skip_folder) && !vusk_mkdirhier(folder.c_str(), kFolderMode, error))
    return std::nullopt;

  std::string path = folder + "/" + thumbnail_name(info->path);
  if (!make_temporary)
    return path;
  // mkostemp replaces the six X in place and creates the file, so the name is taken until the
  // caller renames or unlinks it. It lies in the final folder, which lets rename move it without
  // crossing file systems.
  path += ".XXXXXX";
  if (Fd(mkostemp(path.data(), O_CLOEXEC)))
    return path;
  lorvan_vfs_set_error_from_current_errno(error);
  return std::nullopt;
}

std::optional<std::string> lorvan_vfs_get_thumb_path(int width, int height, bool failed, bool make_temporary,
                                                     const LorvanVfsInfo *info, GError **error) {
  return lorvan_vfs_get_thumb_path_full(width, height, failed, make_temporary, false, info, error);
}

std::string lorvan_vfs_get_thumb_path_for_size(LorvanVfsPath *path, LorvanVfsThumbSize size) {
  return cache_folder(kSizeFolders[size]) + "/" + thumbnail_name(path);
}

void lorvan_vfs_thumbnails_delete(LorvanVfsPath *path) {
  std::string name = thumbnail_name(path);
  // The results go unread: a size that was not made has no file to remove.
  for (const char *folder : kSizeFolders)
    unlink((cache_folder(folder) + "/" + name).c_str());
}

bool _lorvan_vfs_thumb_is_valid(GdkPixbuf *thumbnail, const char *path, const LorvanVfsInfo *info,
                                bool strict) {
  // A mismatch here refuses the thumbnail in both modes; a missing option is judged below.
  const char *uri = gdk_pixbuf_get_option(thumbnail, kUriOption);
  const char *mtime = gdk_pixbuf_get_option(thumbnail, kTimeOption);
  // Written unsigned, a time before 1970 comes back as it was. Other programs may pad the digits with
  // zeros, which make no octal number of them.
  if ((uri && uri != lorvan_vfs_path_dup_uri(info->path)) ||
      (mtime && g_ascii_strtoull(mtime, nullptr, 10) != guint64(info->mtime)))
    return false;
  // For PNG, the loose mode lets a thumbnail without a stamp pass, while the strict one demands
  // both options.
  if (!_lorvan_vfs_thumb_is_jpeg(info->path))
    return !strict || (uri && mtime);

  // The JPEG stamp also holds the file's size, so it is compared with fresh information on the
  // file. If that cannot be had, only the loose mode accepts.
  auto current = _lorvan_vfs_info_new_for_path(info->path, nullptr);
  if (!current)
    return !strict;
  LorvanVfsStamp stamp = _lorvan_vfs_jpeg_check_exif(path, LorvanVfsJpegMetaInfo(current));
  return strict ? stamp == LorvanVfsStamp::kMatches : stamp != LorvanVfsStamp::kDiffers;
}

bool _lorvan_vfs_thumb_write(const char *path, std::string_view data, GError **error) {
  return zov_replace_file(path, data, error,
                          {.new_file_mode = kFileMode, .follow_link = false, .durable = false});
}

bool lorvan_vfs_thumb_save_png(GdkPixbuf *pixbuf, const LorvanVfsInfo *info, const char *path, GError **error,
                               std::optional<std::pair<int, int>> image_size) {
  // Entry i of values belongs to entry i of keys, so both lists must grow together. Without info
  // the image carries no stamp.
  Strings keys, values;
  if (info) {
    LorvanVfsJpegMetaInfo meta(info);
    keys = {kUriOption, "tEXt::Thumb::Size", kTimeOption, "tEXt::Thumb::Mimetype", "tEXt::Software"};
    values = {meta.uri, meta.size, meta.mtime,
              zov_str_make_valid(lorvan_vfs_mime_info_get_name(info->mime_info)),
              "Lorvan-VFS Thumbnail Factory"};
  }
  if (image_size) {
    keys.insert(keys.end(), {kImageWidthOption, kImageHeightOption});
    values.insert(values.end(), {std::to_string(image_size->first), std::to_string(image_size->second)});
  }
  Owned<char> data;
  gsize length = 0;
  if (!gdk_pixbuf_save_to_bufferv(pixbuf, out(data), &length, "png", c_strings(keys).data(),
                                  c_strings(values).data(), error))
    return false;
  return _lorvan_vfs_thumb_write(path, {data.get(), length}, error);
}

static Ref<GdkPixbuf> failure_marker() {
  auto pixel = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1, 1));
  // Zero is also the alpha value, so the single pixel is fully transparent.
  gdk_pixbuf_fill(pixel, 0);
  return pixel;
}

bool lorvan_vfs_thumb_factory_store_thumbnail_at(int width, int height, GdkPixbuf *pixbuf,
                                                 const LorvanVfsInfo *info, const char *path,
                                                 GError **error) {
  // A null pixbuf reports a failure: without a path, it selects the folder of failure markers.
  auto target = path ? path : lorvan_vfs_get_thumb_path(width, height, !pixbuf, false, info, error);
  if (!target)
    return false;
  auto image = pixbuf ? retain(pixbuf) : failure_marker();
  // The original's name decides, as it does in thumbnail_name, so the contents fit the ending even
  // when the path is a temporary one.
  if (_lorvan_vfs_thumb_is_jpeg(info->path))
    return _lorvan_vfs_jpeg_save_with_exif(image, target->c_str(), LorvanVfsJpegMetaInfo(info), error);
  return lorvan_vfs_thumb_save_png(image, info, target->c_str(), error);
}

std::optional<std::pair<int, int>> lorvan_vfs_thumb_get_image_size(GdkPixbuf *thumbnail) {
  // Decimal digits alone, as the thumbnail standard writes them, and no more than a side may be.
  auto side = [thumbnail](const char *option) -> std::optional<int> {
    const char *text = gdk_pixbuf_get_option(thumbnail, option);
    guint64 value = 0;
    // Zero is refused as well, and the upper bound makes the cast to int lossless.
    if (!text || !g_ascii_string_to_unsigned(text, 10, 1, G_MAXINT32, &value, nullptr))
      return std::nullopt;
    return int(value);
  };
  // One side without the other gives nothing.
  auto width = side(kImageWidthOption), height = side(kImageHeightOption);
  return width && height ? std::optional(std::pair{*width, *height}) : std::nullopt;
}
