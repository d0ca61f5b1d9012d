// Finds, makes and stores thumbnails of one size in the user's freedesktop.org thumbnail cache.
// A factory never changes once it is made, so any number of threads may use it.
#pragma once

#include "util/kit.h"
#include "vfs/lorvan-vfs-info.h"

enum LorvanVfsThumbSize {
  LORVAN_VFS_THUMB_SIZE_NORMAL,
  LORVAN_VFS_THUMB_SIZE_LARGE,
  LORVAN_VFS_THUMB_SIZE_LARGER,
};

GType lorvan_vfs_thumb_size_get_type();

constexpr int kLargestThumbnailSide = 8192;

constexpr int lorvan_vfs_thumb_size_to_pixels(LorvanVfsThumbSize size) {
  return 128 << size;
}

struct LorvanVfsImageMetaData {
  int width = 0;
  int height = 0;
  int components = 0;
  int bits = 0;   // per sample
  int valid = 0;  // the caller's to use
};

ZOV_DECLARE_TYPE(LorvanVfsThumbFactory, lorvan_vfs_thumb_factory, LORVAN_VFS, THUMB_FACTORY, GObject)

// An internal factory is the thumbnailer's own, for its process alone, within its limits: it decodes JPEG
// files itself, from the camera's preview where that suits, and runs no thumbnailer commands.
Ref<LorvanVfsThumbFactory> lorvan_vfs_thumb_factory_new(LorvanVfsThumbSize size);
Ref<LorvanVfsThumbFactory> lorvan_vfs_thumb_factory_new_internal(LorvanVfsThumbSize size);
Ref<LorvanVfsThumbFactory> lorvan_vfs_thumb_factory_new_for_size(int width, int height, bool internal_only);

// Where a file's thumbnail, or with `failed` its failure marker, belongs. With `make_temporary`, a new
// empty file beside that place.
std::optional<std::string> lorvan_vfs_get_thumb_path_full(int width, int height, bool failed,
                                                          bool make_temporary, bool skip_folder,
                                                          const LorvanVfsInfo *info, GError **error);
std::optional<std::string> lorvan_vfs_get_thumb_path(int width, int height, bool failed, bool make_temporary,
                                                     const LorvanVfsInfo *info, GError **error);
std::optional<std::string> lorvan_vfs_thumb_factory_get_thumb_path(LorvanVfsThumbFactory *factory,
                                                                   bool failed, bool make_temporary,
                                                                   const LorvanVfsInfo *info, GError **error);
std::string lorvan_vfs_get_thumb_path_for_size(LorvanVfsPath *path, LorvanVfsThumbSize size);

// Everything below goes by the record's size and time, so it wants a complete record, not a quick one.

// The thumbnail's path. Unless neither validation nor the image is asked for, only that of a valid one.
std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail_any(LorvanVfsThumbFactory *factory,
                                                                         bool validate,
                                                                         const LorvanVfsInfo *info,
                                                                         Ref<GdkPixbuf> *pixbuf);
std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail_path(LorvanVfsThumbFactory *factory,
                                                                          const LorvanVfsInfo *info);
std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail(LorvanVfsThumbFactory *factory,
                                                                     const LorvanVfsInfo *info);
std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail_pixbuf(LorvanVfsThumbFactory *factory,
                                                                            const LorvanVfsInfo *info,
                                                                            Ref<GdkPixbuf> *pixbuf);

bool lorvan_vfs_thumb_factory_has_failed_thumbnail(LorvanVfsThumbFactory *factory, const LorvanVfsInfo *info);
bool lorvan_vfs_thumb_factory_can_thumbnail(LorvanVfsThumbFactory *factory, const LorvanVfsInfo *info);

// With `ignore_failed` this reads no file, and a quick record will do.
bool lorvan_vfs_thumb_factory_can_thumbnail_fast(LorvanVfsThumbFactory *factory, const LorvanVfsInfo *info,
                                                 bool ignore_failed);

// Makes the thumbnail and stores it, at `output_path` or else in the cache, where a failure leaves a marker.
// Blocks while a thumbnailer runs. `meta_data`, if given, is filled for a JPEG file and zeroed for others.
Ref<GdkPixbuf> lorvan_vfs_thumb_factory_generate_thumbnail_wmeta_at(LorvanVfsThumbFactory *factory,
                                                                    const LorvanVfsInfo *info,
                                                                    const char *output_path,
                                                                    LorvanVfsImageMetaData *meta_data);
Ref<GdkPixbuf> lorvan_vfs_thumb_factory_generate_thumbnail_at(LorvanVfsThumbFactory *factory,
                                                              const LorvanVfsInfo *info,
                                                              const char *output_path);
Ref<GdkPixbuf> lorvan_vfs_thumb_factory_generate_thumbnail(LorvanVfsThumbFactory *factory,
                                                           const LorvanVfsInfo *info);

// Makes and stores the thumbnail from a larger one of the same file. Null when that one is out of date.
Ref<GdkPixbuf> lorvan_vfs_thumb_factory_derive_thumbnail(LorvanVfsThumbFactory *factory,
                                                         const LorvanVfsInfo *info, const char *larger_path);

// A null pixbuf stores a failure marker; a null path means the cache.
bool lorvan_vfs_thumb_factory_store_thumbnail_at(int width, int height, GdkPixbuf *pixbuf,
                                                 const LorvanVfsInfo *info, const char *path, GError **error);
bool lorvan_vfs_thumb_factory_store_thumbnail(LorvanVfsThumbFactory *factory, GdkPixbuf *pixbuf,
                                              const LorvanVfsInfo *info, GError **error);

// A PNG that says which file it shows, if `info` is given, and the size of the image it shows, if that is
// given.
bool lorvan_vfs_thumb_save_png(GdkPixbuf *pixbuf, const LorvanVfsInfo *info, const char *path, GError **error,
                               std::optional<std::pair<int, int>> image_size = std::nullopt);

// The size of the image that a thumbnail shows, as the thumbnail says; none where it does not.
std::optional<std::pair<int, int>> lorvan_vfs_thumb_get_image_size(GdkPixbuf *thumbnail);

// Removes a path's thumbnails of the three standard sizes.
void lorvan_vfs_thumbnails_delete(LorvanVfsPath *path);

// The pixel size and sample layout of a JPEG file; true when it has a size.
bool _lorvan_vfs_jpeg_read_image_meta(const char *local_path, LorvanVfsImageMetaData *meta_data);
