/*
 * Finds the segments of one marker in JPEG bytes and decodes the tags inside their EXIF or
 * multi-picture payloads. A walk over a file first reads its head, growing it until the segments
 * before the scan are complete, then goes from segments to directories to tags. A callback that
 * answers false ends the walk, and the answer travels up through the returned booleans. Offsets
 * and lengths found in the data are checked against its bounds before they are followed.
 */
#include "util/zov-jpeg.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

using namespace std::string_view_literals;

constexpr guchar kMarkerPrefix = 0xFF;
constexpr guchar kStartOfScan = 0xDA;
constexpr size_t kEndMarkerSize = 2;

constexpr size_t kUsualHeadSize = 128 << 10;
constexpr size_t kLargestHeadSize = 32 << 20;

// An EXIF payload needs its 6-byte signature and the 8-byte TIFF header: byte order, magic number
// and offset of the first directory.
constexpr size_t kMinimumPayload = 14;
constexpr guint16 kTiffMagic = 42;
constexpr size_t kEntrySize = 12;
constexpr guint16 kExifDirectoryTag = 0x8769;
constexpr guint16 kInteroperabilityDirectoryTag = 0xA005;
constexpr size_t kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

guint16 zov_exif_read_u16(const ZovExifContext &context, const guchar *data) {
  return context.big_endian ? data[0] << 8 | data[1] : data[1] << 8 | data[0];
}

guint32 zov_exif_read_u32(const ZovExifContext &context, const guchar *data) {
  guint32 first = zov_exif_read_u16(context, data), second = zov_exif_read_u16(context, data + 2);
  return context.big_endian ? first << 16 | second : second << 16 | first;
}

std::optional<guint32> zov_exif_read_number(const ZovExifContext &context, const ZovExifTag &tag) {
  if (tag.count > 0 && tag.type == ZOV_EXIF_SHORT)
    return zov_exif_read_u16(context, tag.value.data());
  if (tag.count > 0 && tag.type == ZOV_EXIF_LONG)
    return zov_exif_read_u32(context, tag.value.data());
  return std::nullopt;
}

namespace {

enum class WalkEnd { kNoMoreSegments, kNoMoreData, kStopped };

}  // namespace

static WalkEnd walk_segments(Bytes data, guchar marker, const ZovJpegSegmentFunc &segment_func) {
  if (!as_text(data).starts_with("\xFF\xD8"))
    return WalkEnd::kNoMoreSegments;

  // The two bytes checked above keep this subtraction from wrapping around.
  const size_t end = data.size() - kEndMarkerSize;
  for (size_t position = 2; position < end;) {
    if (data[position] != kMarkerPrefix)
      return WalkEnd::kNoMoreSegments;
    while (position < end && data[position] == kMarkerPrefix)
      ++position;
    if (position + 3 > end)
      break;

    // The length counts its own two bytes.
    size_t length = data[position + 1] << 8 | data[position + 2];
    // A length below 2 would make `length - 2` wrap around in the payload below.
    if (data[position] == kStartOfScan || length < 2)
      return WalkEnd::kNoMoreSegments;
    // With the marker at 3 and a length of 16, the payload is bytes 6 to 19 and the next segment
    // starts at 20.
    size_t next = position + 1 + length;
    // The segment runs past the bytes at hand; breaking out reports kNoMoreData, which makes the
    // file reader fetch a longer head.
    if (next > end)
      break;
    if (data[position] == marker && !segment_func(data.subspan(position + 3, length - 2)))
      return WalkEnd::kStopped;
    position = next;
  }
  return WalkEnd::kNoMoreData;
}

bool zov_jpeg_walk_segments(Bytes data, guchar marker, const ZovJpegSegmentFunc &segment_func) {
  return walk_segments(data, marker, segment_func) != WalkEnd::kStopped;
}

// The tag of the directory entry at `entry`, if its type is known and its value lies within the data.
static std::optional<ZovExifTag> read_tag(const ZovExifContext &context, const guchar *entry) {
  guint16 type = zov_exif_read_u16(context, entry + 2);
  if (type == 0 || type >= std::size(kTypeSizes))
    return std::nullopt;

  guint32 count = zov_exif_read_u32(context, entry + 4);
  // In 64 bits, since a 32-bit count times 8 could overflow and slip past the bounds check.
  guint64 size = guint64(count) * kTypeSizes[type];
  const guchar *value = entry + 8;
  // Two SHORTs take 4 bytes and lie in the entry itself; one RATIONAL takes 8, so the field holds
  // its offset instead.
  if (size > 4) {
    gint64 offset = gint64(zov_exif_read_u32(context, value)) + context.adjust;
    if (offset < 0 || offset + size > context.length)
      return std::nullopt;
    value = context.base + offset;
  }
  return ZovExifTag{zov_exif_read_u16(context, entry), ZovExifType(type), count, {value, size_t(size)}};
}

// Depth first, on a stack of its own and each directory once: the data decides how deep they nest.
static bool walk_directories(const ZovExifContext &context, size_t first_offset,
                             const ZovExifTagFunc &tag_func) {
  struct Directory {
    size_t position;
    size_t entries_left;
  };
  std::vector<Directory> open;
  std::unordered_set<size_t> visited;
  auto enter = [&](size_t offset) {
    // The insertion fails for a directory seen before, so offsets that form a loop cannot keep the
    // walk going.
    if (offset + 2 > context.length || !visited.insert(offset).second)
      return;
    // A claimed count is cut to the whole entries that fit: 100 bytes with a directory at 8 leave
    // room for 90 / 12 = 7.
    size_t fitting = (context.length - offset - 2) / kEntrySize;
    open.push_back(
        {offset + 2, std::min<size_t>(zov_exif_read_u16(context, context.base + offset), fitting)});
  };

  for (enter(first_offset); !open.empty();) {
    auto [position, entries_left] = open.back();
    const guchar *here = context.base + position;
    // After its last entry a directory holds the offset of the next one, or 0. The finished one is
    // popped first, so a chain does not deepen the stack.
    if (entries_left == 0) {
      open.pop_back();
      if (position + 4 <= context.length && zov_exif_read_u32(context, here) != 0)
        enter(zov_exif_read_u32(context, here));
      continue;
    }

    // Saved before enter() pushes a child, so that this directory resumes at its next entry once
    // the child is done.
    open.back() = {position + kEntrySize, entries_left - 1};
    guint16 id = zov_exif_read_u16(context, here);
    if (id == kExifDirectoryTag || id == kInteroperabilityDirectoryTag)
      enter(zov_exif_read_u32(context, here + 8));
    else if (auto tag = read_tag(context, here); tag && !tag_func(context, *tag))
      return false;
  }
  return true;
}

static bool walk_segment_tags(Bytes payload, const ZovExifTagFunc &tag_func) {
  constexpr auto kExif = "Exif\0\0"sv, kMultiPicture = "MPF\0"sv;
  bool is_exif = as_text(payload).starts_with(kExif);
  if (payload.size() < kMinimumPayload || (!is_exif && !as_text(payload).starts_with(kMultiPicture)))
    return true;

  Bytes tiff = payload.subspan(is_exif ? kExif.size() : kMultiPicture.size());
  ZovExifContext context{tiff.data(), tiff.size(), is_exif ? 0 : -4, as_text(tiff).starts_with("MM")};
  if ((!context.big_endian && !as_text(tiff).starts_with("II")) ||
      zov_exif_read_u16(context, &tiff[2]) != kTiffMagic)
    return true;
  return walk_directories(context, zov_exif_read_u32(context, &tiff[4]), tag_func);
}

bool zov_jpeg_walk_exif_tags(Bytes data, guchar marker, const ZovExifTagFunc &tag_func) {
  return zov_jpeg_walk_segments(data, marker,
                                [&](Bytes payload) { return walk_segment_tags(payload, tag_func); });
}

// Reads, since a mapping would kill the program when another one shortens the file meanwhile.
std::string zov_jpeg_file_read(const char *path, guint64 offset, size_t length) {
  // Without O_NONBLOCK, opening a FIFO would wait for its writer.
  Fd file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      offset >= guint64(status.st_size))
    return {};
  std::string data(std::min<guint64>(length, status.st_size - offset), '\0');
  ssize_t count = TEMP_FAILURE_RETRY(pread(file.get(), data.data(), data.size(), offset));
  // A failed read gives -1 and thus an empty string; a short one drops the unread tail.
  data.resize(std::max<ssize_t>(count, 0));
  return data;
}

static bool has_all_segments(Bytes head) {
  // Bytes that are no JPEG image count as complete too, which saves reading more of them.
  return walk_segments(head, kJpegExifMarker, [](Bytes) { return true; }) == WalkEnd::kNoMoreSegments;
}

std::string zov_jpeg_file_read_head(const char *path) {
  // Tries 128 KiB, 512 KiB, 2, 8 and 32 MiB, each time from the start. A result shorter than asked
  // means the file has ended.
  for (size_t wanted = kUsualHeadSize;; wanted *= 4) {
    std::string head = zov_jpeg_file_read(path, 0, wanted);
    if (head.size() < wanted || wanted >= kLargestHeadSize || has_all_segments(as_bytes(head)))
      return head;
  }
}

bool zov_jpeg_file_walk(const char *path, guchar marker, const ZovJpegSegmentFunc &segment_func,
                        const ZovExifTagFunc &tag_func) {
  std::string head = zov_jpeg_file_read_head(path);
  if (head.empty())
    return false;
  if (segment_func)
    zov_jpeg_walk_segments(as_bytes(head), marker, segment_func);
  if (tag_func)
    zov_jpeg_walk_exif_tags(as_bytes(head), marker, tag_func);
  // An early stop by a callback still counts as success.
  return true;
}
