// What the sources of LorvanFile share. There is one of these per entry of a folder, so it is kept small.
#pragma once

#include "app/core/lorvan-file.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

// What only a few files ever need.
struct LorvanFileExtras {
  Watch watch;
  int watch_count = 0;
  Ref<LorvanMetafile> metafile;
  std::optional<Strings> emblem_names;  // the user's, once they are loaded
  std::optional<LorvanVfsImageMetaData> image_meta_data;
};

// How far the owner, mode, size and times of the record can be trusted.
enum class FileStatus : guint8 { kUnread, kKnown, kUnreadable };

// What asking the system whether the user may read and write the file has found, until the file changes. The
// mode bits alone do not tell: a read-only medium, an access list or an immutable file forbids more.
enum class FileAccess : guint8 { kUnasked, kFull, kNoRead, kNoWrite };

struct LorvanFilePrivate {
  Ref<LorvanVfsInfo> info;
  std::unique_ptr<LorvanFileExtras> extras;
  guint32 stamp = 0;  // of the last look at the record, in tenths of a second
  LorvanFileThumbState thumb_state = LORVAN_FILE_THUMB_STATE_UNKNOWN;
  FileStatus status = FileStatus::kUnread;
  FileAccess access = FileAccess::kUnasked;
  bool in_destruction : 1 = false;
  bool destroy_emitted : 1 = false;
};

inline bool is_quick(const LorvanVfsInfo *info) {
  return info->flags & LORVAN_VFS_FILE_FLAGS_QUICK;
}

// Whether completing a record of this type may show the file to be of any other.
inline bool is_unresolved(LorvanVfsFileType type) {
  return type == LORVAN_VFS_FILE_TYPE_UNKNOWN || type == LORVAN_VFS_FILE_TYPE_SYMLINK;
}

LorvanFileExtras &lorvan_file_extras(LorvanFile *file);

// Gives the file another record of the same path, without a signal.
void lorvan_file_install_info(LorvanFile *file, Ref<LorvanVfsInfo> info);
void lorvan_file_renew_stamp(LorvanFile *file);
