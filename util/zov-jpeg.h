// Walks the segments of a JPEG image and the tags of its EXIF data. The data may be hostile: whatever is
// handed to a callback lies inside it, and whatever does not fit is passed over.
#pragma once

#include <functional>
#include <span>

#include "util/kit.h"

using Bytes = std::span<const guchar>;

inline Bytes as_bytes(std::string_view text) {
  return {reinterpret_cast<const guchar *>(text.data()), text.size()};
}

inline std::string_view as_text(Bytes bytes) {
  return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

constexpr guchar kJpegExifMarker = 0xE1;
constexpr guchar kJpegMultiPictureMarker = 0xE2;

enum ZovExifType {
  ZOV_EXIF_BYTE = 1,
  ZOV_EXIF_ASCII,
  ZOV_EXIF_SHORT,
  ZOV_EXIF_LONG,
  ZOV_EXIF_RATIONAL,
  ZOV_EXIF_SBYTE,
  ZOV_EXIF_UNDEFINED,
  ZOV_EXIF_SSHORT,
  ZOV_EXIF_SLONG,
  ZOV_EXIF_SRATIONAL,
  ZOV_EXIF_FLOAT,
  ZOV_EXIF_DOUBLE,
};

struct ZovExifContext {
  const guchar *base;  // the byte-order mark that starts the TIFF data
  size_t length;
  int adjust;  // added to the offsets of values
  bool big_endian;
};

struct ZovExifTag {
  guint16 id;
  ZovExifType type;
  guint32 count;
  Bytes value;  // `count` items of `type`; may be empty
};

// Answering false ends the walk.
using ZovJpegSegmentFunc = std::function<bool(Bytes payload)>;
using ZovExifTagFunc = std::function<bool(const ZovExifContext &context, const ZovExifTag &tag)>;

// False when the callback ended the walk.
bool zov_jpeg_walk_segments(Bytes data, guchar marker, const ZovJpegSegmentFunc &segment_func);
bool zov_jpeg_walk_exif_tags(Bytes data, guchar marker, const ZovExifTagFunc &tag_func);

// Both walks over a file; either callback may be null. False when it is empty, unreadable or no regular file.
bool zov_jpeg_file_walk(const char *path, guchar marker, const ZovJpegSegmentFunc &segment_func,
                        const ZovExifTagFunc &tag_func);

guint16 zov_exif_read_u16(const ZovExifContext &context, const guchar *data);
guint32 zov_exif_read_u32(const ZovExifContext &context, const guchar *data);

// A SHORT or LONG tag's first value; nothing for any other tag.
std::optional<guint32> zov_exif_read_number(const ZovExifContext &context, const ZovExifTag &tag);

// Up to `length` bytes from `offset` on; none when the file is unreadable or no regular file.
std::string zov_jpeg_file_read(const char *path, guint64 offset, size_t length);

// As much of the start of a file as the walks look at.
std::string zov_jpeg_file_read_head(const char *path);
