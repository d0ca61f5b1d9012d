/*
 * Turns a photograph, or the preview embedded in it, into a thumbnail that is stored and given
 * back. The head of the file is scanned for the preview's place and the orientation, then the
 * chosen image is decoded, turned upright and compared with the wanted box. The ratio of the two
 * decides where it is stored and whether it is scaled; the caller learns from meta.target_path
 * whether the target was written. Two further readers decode nothing and take dimensions from the
 * JPEG frames and tags.
 */
#include "vfs/thumbnails/lorvan-vfs-thumb-jpeg.h"

#include <ranges>

#include "util/zov-pixbuf.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-private.h"

namespace {

struct Box {
  int width;
  int height;
};

// What the tags say of the embedded preview. Nothing here is trusted.
struct PreviewScan {
  // Stays 0, and so fails the test in read_preview, until a tag names the format.
  guint32 compression = 0;
  guint32 orientation = 1;
  guint64 offset = 0;                 // from the start of the file
  std::optional<guint32> length = 0;  // none: up to the end of the file
};

enum Tag : guint16 {
  kImageWidth = 0x100,
  kImageLength = 0x101,
  kBitsPerSample = 0x102,
  kCompression = 0x103,
  kStripOffsets = 0x111,
  kOrientation = 0x112,
  kSamplesPerPixel = 0x115,
  kStripByteCounts = 0x117,
  kPreviewOffset = 0x201,
  kPreviewLength = 0x202,
  kMultiPictureEntry = 0xB002,
};

}  // namespace

// Must rise in size: store_for_the_size_it_suits walks it from the end to find the largest that
// fits.
constexpr Box lorvan_vfs_thumb_optimal_sizes[] = {{160, 120}, {512, 512}, {1920, 1080}};
constexpr Box kLargestExifPreview{200, 150};
constexpr size_t kLargestPreviewSize = 16 << 20;

// An image serves for a box when it is at most this many times larger or smaller.
constexpr double kTolerance = 1.4;

constexpr guchar kBaselineFrameMarker = 0xC0;
constexpr guchar kProgressiveFrameMarker = 0xC2;
// These three lie in the range 0xC1 to 0xCF but begin no frame.
constexpr guchar kHuffmanTableMarker = 0xC4, kExtensionMarker = 0xC8, kArithmeticTableMarker = 0xCC;
constexpr guint32 kJpegCompression = 6;
constexpr size_t kStartMarkerWindow = 1024;

static void take_meta_tag(LorvanVfsImageMetaData &meta, const ZovExifTag &tag, guint32 number) {
  if (tag.id == kImageWidth)
    meta.width = number;
  else if (tag.id == kImageLength)
    meta.height = number;
  else if (tag.id == kSamplesPerPixel && tag.type == ZOV_EXIF_SHORT)
    meta.components = number;
  else if (tag.id == kBitsPerSample && tag.type == ZOV_EXIF_SHORT)
    meta.bits = number;
}

bool _lorvan_vfs_jpeg_read_image_meta(const char *local_path, LorvanVfsImageMetaData *meta_data) {
  if (!meta_data)
    return true;
  // Cleared first, so a file that cannot be read leaves no old values behind.
  auto &meta = *meta_data = {};
  std::string head = zov_jpeg_file_read_head(local_path);
  Bytes data = as_bytes(head);

  // Baseline comes second, so its figures win if both kinds occur.
  for (guchar marker : {kProgressiveFrameMarker, kBaselineFrameMarker}) {
    zov_jpeg_walk_segments(data, marker, [&](Bytes frame) {
      // The bytes 08 04 38 07 80 03 mean 8 bits, a height of 0x0438 = 1080, a width of 0x0780 =
      // 1920 and 3 components.
      if (frame.size() >= 6)
        meta = {frame[3] << 8 | frame[4], frame[1] << 8 | frame[2], frame[5], frame[0]};
      return true;
    });
  }
  // The tags come after the frames, so a number found in a tag replaces the frame's.
  zov_jpeg_walk_exif_tags(data, kJpegExifMarker, [&](const ZovExifContext &context, const ZovExifTag &tag) {
    if (auto number = zov_exif_read_number(context, tag))
      take_meta_tag(meta, tag, *number);
    return true;
  });

  if (meta.components == 0)
    meta.components = 3;
  if (meta.bits == 0)
    meta.bits = 8;
  return meta.width > 0 && meta.height > 0;
}

std::optional<std::pair<int, int>> _lorvan_vfs_jpeg_baseline_frame_size(Bytes data) {
  std::optional<std::pair<int, int>> size;
  // Also set by a baseline frame too short to hold its size; either way the answer is none.
  bool other = false;
  zov_jpeg_walk_segments(data, kBaselineFrameMarker, [&](Bytes frame) {
    // The precision, then the height and the width. Of several frames, the largest counts.
    other = other || frame.size() < 5;
    if (!other)
      size = std::max(size.value_or(std::pair{0, 0}), {frame[3] << 8 | frame[4], frame[1] << 8 | frame[2]});
    return !other;
  });
  // Every other kind of frame: extended, progressive, lossless, hierarchical, arithmetic.
  for (guchar marker = 0xC1; marker <= 0xCF && !other; ++marker) {
    if (marker != kHuffmanTableMarker && marker != kExtensionMarker && marker != kArithmeticTableMarker)
      zov_jpeg_walk_segments(data, marker, [&](Bytes) { return !(other = true); });
  }
  return other ? std::nullopt : size;
}

Ref<GdkPixbuf> _lorvan_vfs_pixbuf_apply_orientation(Ref<GdkPixbuf> pixbuf, guint32 orientation) {
  struct Turn {
    int degrees;  // counter-clockwise
    bool mirror;
  };
  constexpr Turn kTurns[] = {{0, false},  {0, true},    {180, false}, {180, true},
                             {270, true}, {270, false}, {90, true},   {90, false}};
  // Orientation 0 wraps around to a huge index and, like values above 8, falls back to the first
  // entry. Orientation 6 gives 270 degrees counter-clockwise, a quarter turn clockwise. The table
  // assumes that the turn comes before the mirroring.
  auto [degrees, mirror] = kTurns[orientation - 1 < std::size(kTurns) ? orientation - 1 : 0];
  if (pixbuf && degrees != 0)
    pixbuf = adopt(gdk_pixbuf_rotate_simple(pixbuf, GdkPixbufRotation(degrees)));
  if (pixbuf && mirror)
    pixbuf = adopt(gdk_pixbuf_flip(pixbuf, TRUE));
  return pixbuf;
}

static void scan_multi_picture_entry(PreviewScan &scan, const ZovExifContext &context, Bytes entry) {
  // Undefined, or a large thumbnail of either class; it may be marked as the representative image.
  constexpr guint32 kRepresentative = 0x20000000;
  // With the representative bit masked out, 0x20010001 counts as 0x010001. The reads reach byte
  // 11, hence the twelve bytes that scan_tag asks for.
  guint32 kind = zov_exif_read_u32(context, &entry[0]) & ~kRepresentative;
  guint32 offset = zov_exif_read_u32(context, &entry[8]);
  if (kind == 0 || kind == 0x010001 || kind == 0x010002)
    scan = {kJpegCompression, scan.orientation, offset, std::nullopt};
}

static void scan_tag(PreviewScan &scan, Bytes head, const ZovExifContext &context, const ZovExifTag &tag) {
  guint32 number = zov_exif_read_number(context, tag).value_or(0);
  switch (tag.id) {
    case kMultiPictureEntry:
      if (tag.type == ZOV_EXIF_UNDEFINED && tag.count >= 12)
        scan_multi_picture_entry(scan, context, tag.value);
      break;
    case kOrientation:
      scan.orientation = number >= 1 && number <= 8 ? number : 1;
      break;
    case kCompression:
      scan.compression = number;
      break;
    case kStripOffsets:
    case kPreviewOffset:
      // Offsets in these tags count from context.base, so its place in the file is added: with the
      // base at byte 12, an offset of 500 means byte 512.
      scan.offset = guint64(context.base - head.data()) + number;
      break;
    case kImageLength:
    case kStripByteCounts:
    case kPreviewLength:
      scan.length = number;
      break;
  }
}

static PreviewScan scan_for_preview(Bytes head, Box wanted) {
  PreviewScan scan;
  auto visit = [&](const ZovExifContext &context, const ZovExifTag &tag) {
    scan_tag(scan, head, context, tag);
    return true;
  };
  // The EXIF block comes first and the multi-picture block second, so that a picture found there
  // replaces the small preview. A 160 by 120 box makes do with the first; a 512 by 512 box reads
  // both.
  zov_jpeg_walk_exif_tags(head, kJpegExifMarker, visit);
  if (wanted.width > kLargestExifPreview.width || wanted.height > kLargestExifPreview.height)
    zov_jpeg_walk_exif_tags(head, kJpegMultiPictureMarker, visit);
  return scan;
}

// Empty when there is none, or when it would lie outside the file.
static std::string read_preview(const char *local_path, const PreviewScan &scan) {
  size_t wanted = scan.length.value_or(kLargestPreviewSize);
  if (scan.compression != kJpegCompression || scan.offset == 0 || wanted > kLargestPreviewSize)
    return {};
  std::string preview = zov_jpeg_file_read(local_path, scan.offset, wanted);
  // The preview may begin a little after its offset: bytes before the start marker are dropped,
  // but the search ends after 1024 bytes.
  size_t start = preview.substr(0, kStartMarkerWindow).find("\xFF\xD8");
  bool cut_short = scan.length && preview.size() < wanted;
  return cut_short || start == preview.npos ? "" : preview.substr(start);
}

// Only the thumbnailer's process decodes, within its limits of time and memory; a preview that claims a
// size beyond any thumbnail's is refused all the same.
static Ref<GdkPixbuf> decode_preview(Bytes data) {
  auto loader = adopt(gdk_pixbuf_loader_new_with_type("jpeg", nullptr));
  if (!loader)
    return nullptr;
  connect_for_life(loader, "size-prepared", [&](int width, int height) {
    if (std::max(width, height) > kLargestThumbnailSide)
      gdk_pixbuf_loader_set_size(loader, 0, 0);
  });
  bool written = !data.empty() && gdk_pixbuf_loader_write(loader, data.data(), data.size(), nullptr);
  // Closed even after a failed write, as GdkPixbufLoader requires before it is released; the last
  // of the data may be decoded only here.
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  return written && closed ? retain(gdk_pixbuf_loader_get_pixbuf(loader)) : nullptr;
}

Ref<GdkPixbuf> _lorvan_vfs_jpeg_thumbnail_new(const char *local_path, int width, int height,
                                              bool use_embedded, LorvanVfsJpegMetaInfo &meta) {
  std::string head = zov_jpeg_file_read_head(local_path);
  if (head.empty())
    return nullptr;
  PreviewScan scan = scan_for_preview(as_bytes(head), {width, height});
  // Whole, since the image is stored at the standard size that it suits; one that claims a vast size is
  // refused.
  auto pixbuf = use_embedded
                    ? decode_preview(as_bytes(read_preview(local_path, scan)))
                    : zov_gdk_pixbuf_new_from_file_at_max_size(local_path, G_MAXINT, G_MAXINT, true, nullptr);
  // A null image passes through both calls and comes out as null.
  return lorvan_vfs_store_thumbnail_at_optimal_size(
      _lorvan_vfs_pixbuf_apply_orientation(std::move(pixbuf), scan.orientation), meta, width, height);
}

static Ref<GdkPixbuf> shrunk_to_serve(GdkPixbuf *pixbuf, Box box) {
  // An image 1.3 times the box stays as it is; from 1.4 times on it is scaled.
  return zov_gdk_pixbuf_ratio_to_box(pixbuf, box.width, box.height) >= kTolerance
             ? zov_gdk_pixbuf_scale_ratio_rect(pixbuf, box.width, box.height)
             : retain(pixbuf);
}

// Encoded anew, even where it needs no scaling: the camera's own data would be decoded again at each look-up,
// by the file manager, whatever it holds.
static bool lorvan_vfs_thumb_store_thumbnail_at_size(Box box, GdkPixbuf *pixbuf,
                                                     const LorvanVfsJpegMetaInfo &meta, const char *target) {
  if (!target)
    return false;
  return lorvan_vfs_thumb_factory_store_thumbnail_at(
      box.width, box.height, shrunk_to_serve(pixbuf, box).get(), meta.info, target, nullptr);
}

static void store_for_the_size_it_suits(GdkPixbuf *pixbuf, const LorvanVfsJpegMetaInfo &meta) {
  for (Box box : lorvan_vfs_thumb_optimal_sizes | std::views::reverse) {
    // Too small for this box. 1 / 1.4 is about 0.71, so an image at 0.8 still serves, while one at
    // 0.5 falls to the next smaller size.
    if (zov_gdk_pixbuf_ratio_to_box(pixbuf, box.width, box.height) < 1 / kTolerance)
      continue;
    auto path = lorvan_vfs_get_thumb_path(box.width, box.height, false, false, meta.info, nullptr);
    lorvan_vfs_thumb_store_thumbnail_at_size(box, pixbuf, meta, c_str(path));
    return;
  }
}

Ref<GdkPixbuf> lorvan_vfs_store_thumbnail_at_optimal_size(Ref<GdkPixbuf> pixbuf, LorvanVfsJpegMetaInfo &meta,
                                                          int width, int height) {
  g_return_val_if_fail(
      width >= 1 && width <= kLargestThumbnailSide && height >= 1 && height <= kLargestThumbnailSide,
      nullptr);
  if (!pixbuf)
    return nullptr;

  Box wanted{width, height};
  double ratio = zov_gdk_pixbuf_ratio_to_box(pixbuf, wanted.width, wanted.height);
  // At a ratio of 0.8 only the target is written. At 3 the image is also kept for a standard size
  // and then shrunk. At 0.5 it is kept for a standard size, if one suits, but the null result
  // makes generate_jpeg_into go on to the full photograph.
  if (ratio < 1 / kTolerance || ratio > kTolerance) {
    store_for_the_size_it_suits(pixbuf, meta);
    if (ratio < 1)
      return nullptr;
    pixbuf = shrunk_to_serve(pixbuf, wanted);
  }
  // The cleared path tells generate_jpeg_into that the target holds the thumbnail.
  if (pixbuf && lorvan_vfs_thumb_store_thumbnail_at_size(wanted, pixbuf, meta, meta.target_path))
    meta.target_path = nullptr;
  return pixbuf;
}
