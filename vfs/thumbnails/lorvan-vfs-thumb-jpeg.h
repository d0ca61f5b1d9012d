// Thumbnails of JPEG files. They are JPEG files themselves, encoded anew from the camera's own preview where
// that suits, and say in three EXIF tags which file they show. What decodes here runs only in the
// thumbnailer's process, within its limits.
#pragma once

#include "util/zov-jpeg.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

// What a thumbnail says of its original, and where it is to be stored.
struct LorvanVfsJpegMetaInfo {
  explicit LorvanVfsJpegMetaInfo(const LorvanVfsInfo *original);

  const LorvanVfsInfo *info;
  std::string uri;
  std::string size;
  std::string mtime;
  const char *target_path = nullptr;  // null again once the thumbnail has been stored there
};

// Null when there is no usable preview or, without `use_embedded`, when the file does not decode.
Ref<GdkPixbuf> _lorvan_vfs_jpeg_thumbnail_new(const char *local_path, int width, int height,
                                              bool use_embedded, LorvanVfsJpegMetaInfo &meta);

// Stores `pixbuf` at the target if it can serve for the box, and gives it back as stored. One that is far
// from the box is also kept for the standard size that it does suit. Each is encoded anew.
Ref<GdkPixbuf> lorvan_vfs_store_thumbnail_at_optimal_size(Ref<GdkPixbuf> pixbuf, LorvanVfsJpegMetaInfo &meta,
                                                          int width, int height);

bool _lorvan_vfs_jpeg_save_with_exif(GdkPixbuf *pixbuf, const char *path, const LorvanVfsJpegMetaInfo &meta,
                                     GError **error);

// The JPEG data with the three tags; nothing when it has no place for them.
std::optional<std::string> _lorvan_vfs_jpeg_add_exif_tags(Bytes encoded, const LorvanVfsJpegMetaInfo &meta);

enum class LorvanVfsStamp {
  kMissing,
  kMatches,
  kDiffers,
};

LorvanVfsStamp _lorvan_vfs_jpeg_check_exif(const char *path, const LorvanVfsJpegMetaInfo &meta);

// The width and height of the JPEG data's baseline frame; none when it has none, or a frame of any other
// kind too, as the toolkit's encoder never writes.
std::optional<std::pair<int, int>> _lorvan_vfs_jpeg_baseline_frame_size(Bytes data);

// Turns an image upright by its EXIF orientation.
Ref<GdkPixbuf> _lorvan_vfs_pixbuf_apply_orientation(Ref<GdkPixbuf> pixbuf, guint32 orientation);
