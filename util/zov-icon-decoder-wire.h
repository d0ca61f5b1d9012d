// The wire between the program and the child that decodes images for it: one request, then one reply, each
// a head of fixed length and a body whose length the head gives. Both ends check every head before they
// believe any of its numbers; the program trusts nothing that the child says.
#pragma once

#include "util/kit.h"
#include "util/zov-pixbuf.h"

namespace icon_wire {

// The largest box that may be asked for; views draw icons no larger than 1024 pixels.
constexpr guint32 kLargestBox = kLargestIconImageSide;
constexpr guint32 kLongestPath = 4096;
constexpr guint32 kLongestMessage = 1024;

// What tells a changed file from the one that was decoded or refused.
struct FileStamp {
  guint64 device = 0;
  guint64 inode = 0;
  guint64 length = 0;
  gint64 modified_seconds = 0;
  gint64 modified_nanoseconds = 0;
  gint64 changed_seconds = 0;
  gint64 changed_nanoseconds = 0;

  bool operator==(const FileStamp &) const = default;
};

constexpr guint32 kRequestMagic = 0x3151495a;  // "ZIQ1"
constexpr guint32 kReplyMagic = 0x3152495a;    // "ZIR1"

struct RequestHead {
  guint32 magic = kRequestMagic;
  guint32 width = 0;
  guint32 height = 0;
  guint32 path_length = 0;  // then the path, without a terminating null
};

enum ReplyStatus : guint32 { kDecoded = 0, kRefused = 1 };

struct ReplyHead {
  guint32 magic = kReplyMagic;
  guint32 status = kRefused;
  FileStamp stamp;  // of the file as it was read; all zero when it could not be opened
  // Of a decoded image: 8-bit RGB or RGBA, rows packed one behind the other.
  guint32 width = 0;
  guint32 height = 0;
  guint32 has_alpha = 0;
  guint32 rowstride = 0;
  guint32 body_length = 0;  // the pixels, or the reason of a refusal as UTF-8
  guint32 padding = 0;
};

static_assert(std::is_trivially_copyable_v<RequestHead> && std::is_trivially_copyable_v<ReplyHead>);

inline bool is_valid_request(const RequestHead &head) {
  return head.magic == kRequestMagic && head.width >= 1 && head.width <= kLargestBox && head.height >= 1 &&
         head.height <= kLargestBox && head.path_length >= 1 && head.path_length <= kLongestPath;
}

// Whether a reply may answer a request for that box: an image within it, its rows packed, its length that
// of its rows; or a short reason.
inline bool is_valid_reply(const ReplyHead &head, guint32 width, guint32 height) {
  if (head.magic != kReplyMagic || head.padding != 0)
    return false;
  if (head.status == kRefused)
    return head.width == 0 && head.height == 0 && head.has_alpha == 0 && head.rowstride == 0 &&
           head.body_length <= kLongestMessage;
  if (head.status != kDecoded || head.width < 1 || head.width > width || head.height < 1 ||
      head.height > height || head.has_alpha > 1)
    return false;
  guint64 row = guint64(head.width) * (3 + head.has_alpha);
  return head.rowstride == row && head.body_length == row * head.height;
}

}  // namespace icon_wire
