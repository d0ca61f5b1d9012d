// The three EXIF tags by which a JPEG thumbnail names its original.
#include <array>

#include "vfs/lorvan-vfs-util.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-jpeg.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-private.h"

using namespace std::string_literals;

constexpr guchar kQuantizationMarker = 0xDB;
// The 0xFF byte, the marker and two bytes of length, which stand before a payload.
constexpr size_t kSegmentHeaderSize = 4;

// The tags of the URI, the size and the time, in this order.
constexpr guint16 kFirstTag = 0xA001;
constexpr size_t kTagCount = 3;
// Counted from the byte order mark "II": 8 bytes of header, 2 for the number of tags and 3 entries
// of 12 bytes, so 8 + 2 + 36 = 46. A change to kTagCount must change it too.
constexpr size_t kFirstTextOffset = 46;

// Cast to unsigned, a time of -1 becomes 18446744073709551615, which _lorvan_vfs_thumb_is_valid
// reads back to the same number.
LorvanVfsJpegMetaInfo::LorvanVfsJpegMetaInfo(const LorvanVfsInfo *original)
    : info(original),
      uri(lorvan_vfs_path_dup_uri(info->path)),
      size(std::to_string(guint64(info->size))),
      mtime(std::to_string(guint64(info->mtime))) {}

static std::array<std::string, kTagCount> tag_texts(const LorvanVfsJpegMetaInfo &meta) {
  // EXIF counts the closing NUL as part of a text, so writing and comparing both include it.
  return {meta.uri + '\0', meta.size + '\0', meta.mtime + '\0'};
}

static std::string little_endian(size_t number, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i)
    text += char(number >> 8 * i);
  return text;
}

static std::string exif_segment(const LorvanVfsJpegMetaInfo &meta) {
  std::string payload = "Exif\0\0II\x2A\0\x08\0\0\0"s + little_endian(kTagCount, 2);
  std::string long_texts;
  guint16 tag = kFirstTag;
  for (std::string text : tag_texts(meta)) {
    payload += little_endian(tag++, 2) + little_endian(ZOV_EXIF_ASCII, 2) + little_endian(text.size(), 4);
    // A text of up to four bytes sits in the entry itself: "512" with its NUL fills it exactly.
    // "1024" takes five, so the entry holds an offset, and the text, padded to six, follows the
    // table.
    if (text.size() <= 4) {
      payload += text.append(4 - text.size(), '\0');
    } else {
      payload += little_endian(kFirstTextOffset + long_texts.size(), 4);
      long_texts += text.append(text.size() % 2, '\0');
    }
  }
  size_t length = 2 + payload.size() + long_texts.size();
  // The segment length counts its own two bytes but not the marker, and is big-endian, unlike the
  // fields inside.
  return std::string{'\xFF', char(kJpegExifMarker), char(length >> 8), char(length)} + payload + long_texts;
}

static LorvanVfsStamp read_stamp(Bytes encoded, const LorvanVfsJpegMetaInfo &meta) {
  auto expected = tag_texts(meta);
  size_t matches = 0;
  bool differs = false;
  zov_jpeg_walk_exif_tags(encoded, kJpegExifMarker, [&](const ZovExifContext &, const ZovExifTag &tag) {
    if (tag.type != ZOV_EXIF_ASCII || tag.value.empty() || tag.value.back() != '\0')
      return true;
    // An id below kFirstTag wraps to a huge index, so the one comparison catches ids on both
    // sides.
    size_t index = tag.id - kFirstTag;
    if (index >= kTagCount)
      return false;
    differs = as_text(tag.value) != expected[index];
    return !differs && ++matches < kTagCount;
  });
  if (differs)
    return LorvanVfsStamp::kDiffers;
  return matches == kTagCount ? LorvanVfsStamp::kMatches : LorvanVfsStamp::kMissing;
}

LorvanVfsStamp _lorvan_vfs_jpeg_check_exif(const char *path, const LorvanVfsJpegMetaInfo &meta) {
  return read_stamp(as_bytes(zov_jpeg_file_read_head(path)), meta);
}

std::optional<std::string> _lorvan_vfs_jpeg_add_exif_tags(Bytes encoded, const LorvanVfsJpegMetaInfo &meta) {
  std::string tagged(as_text(encoded));
  zov_jpeg_walk_segments(encoded, kQuantizationMarker, [&](Bytes payload) {
    // Goes in front of the first quantization table. The position is worked out in encoded, which
    // the growing copy leaves untouched.
    tagged.insert(payload.data() - kSegmentHeaderSize - encoded.data(), exif_segment(meta));
    return false;
  });
  // EXIF data of the image's own can hide ours.
  if (read_stamp(as_bytes(tagged), meta) != LorvanVfsStamp::kMatches)
    return std::nullopt;
  return tagged;
}

bool _lorvan_vfs_jpeg_save_with_exif(GdkPixbuf *pixbuf, const char *path, const LorvanVfsJpegMetaInfo &meta,
                                     GError **error) {
  Owned<char> data;
  gsize length = 0;
  if (!gdk_pixbuf_save_to_bufferv(pixbuf, out(data), &length, "jpeg", nullptr, nullptr, error))
    return false;
  auto tagged = _lorvan_vfs_jpeg_add_exif_tags(as_bytes({data.get(), length}), meta);
  // The encoder succeeded, so it has set no error.
  if (!tagged)
    lorvan_vfs_set_error_from_errno(error, EINVAL);
  return tagged && _lorvan_vfs_thumb_write(path, *tagged, error);
}
