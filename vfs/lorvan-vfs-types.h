// The type, the permission bits and the flags of a file.
#pragma once

#include "util/kit.h"

// The values are those of st_mode >> 12, and of d_type.
enum LorvanVfsFileType : guint8 {
  LORVAN_VFS_FILE_TYPE_UNKNOWN = 0,
  LORVAN_VFS_FILE_TYPE_FIFO = 1,
  LORVAN_VFS_FILE_TYPE_CHARDEV = 2,
  LORVAN_VFS_FILE_TYPE_DIRECTORY = 4,
  LORVAN_VFS_FILE_TYPE_BLOCKDEV = 6,
  LORVAN_VFS_FILE_TYPE_REGULAR = 8,
  LORVAN_VFS_FILE_TYPE_SYMLINK = 10,
  LORVAN_VFS_FILE_TYPE_SOCKET = 12,
  LORVAN_VFS_FILE_TYPE_DOOR = 13,
  LORVAN_VFS_FILE_TYPE_PORT = 14,
};

enum LorvanVfsFileMode : guint16 {
  LORVAN_VFS_FILE_MODE_SUID = 04000,
  LORVAN_VFS_FILE_MODE_SGID = 02000,
  LORVAN_VFS_FILE_MODE_STICKY = 01000,
  LORVAN_VFS_FILE_MODE_USR_ALL = 0700,
  LORVAN_VFS_FILE_MODE_USR_READ = 0400,
  LORVAN_VFS_FILE_MODE_USR_WRITE = 0200,
  LORVAN_VFS_FILE_MODE_USR_EXEC = 0100,
  LORVAN_VFS_FILE_MODE_GRP_ALL = 070,
  LORVAN_VFS_FILE_MODE_GRP_READ = 040,
  LORVAN_VFS_FILE_MODE_GRP_WRITE = 020,
  LORVAN_VFS_FILE_MODE_GRP_EXEC = 010,
  LORVAN_VFS_FILE_MODE_OTH_ALL = 07,
  LORVAN_VFS_FILE_MODE_OTH_READ = 04,
  LORVAN_VFS_FILE_MODE_OTH_WRITE = 02,
  LORVAN_VFS_FILE_MODE_OTH_EXEC = 01,
};
ZOV_FLAG_OPERATORS(LorvanVfsFileMode)

enum LorvanVfsFileFlags : guint8 {
  LORVAN_VFS_FILE_FLAGS_NONE = 0,
  LORVAN_VFS_FILE_FLAGS_SYMLINK = 1 << 0,  // the other facts are those of the link's target
  LORVAN_VFS_FILE_FLAGS_EXECUTABLE = 1 << 1,
  LORVAN_VFS_FILE_FLAGS_HIDDEN = 1 << 2,
  LORVAN_VFS_FILE_FLAGS_READABLE = 1 << 3,
  LORVAN_VFS_FILE_FLAGS_WRITABLE = 1 << 4,
  LORVAN_VFS_FILE_FLAGS_QUICK = 1 << 5,  // the status was not read; no part of the registered type
};
ZOV_FLAG_OPERATORS(LorvanVfsFileFlags)

using LorvanVfsFileSize = gint64;
using LorvanVfsFileTime = gint64;
using LorvanVfsFileDevice = guint64;
using LorvanVfsUserId = guint32;
using LorvanVfsGroupId = guint32;

GType lorvan_vfs_file_type_get_type();
GType lorvan_vfs_file_mode_get_type();
GType lorvan_vfs_file_flags_get_type();
