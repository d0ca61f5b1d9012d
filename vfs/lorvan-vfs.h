// The file-system layer's start and end, and folder listings. Its jobs are started from vfs/jobs/.
#pragma once

#include "vfs/lorvan-vfs-info.h"

struct LorvanVfsMimeDatabase;
struct LorvanVfsMonitor;

// Counted: the first call starts the layer, the last stops it.
void lorvan_vfs_init();
void lorvan_vfs_shutdown();

// The records of a folder's entries, local or in the trash. The list is empty on failure, which only
// `error` tells from an empty folder.
LorvanVfsInfoList _lorvan_vfs_io_listdir(LorvanVfsPath *path, GError **error, bool quick);
LorvanVfsInfoList _lorvan_vfs_listdir_infos_fast(LorvanVfsPath *path, GError **error);

// The same one by one, so that a caller who knows most of them already never holds two of each.
void _lorvan_vfs_io_listdir_each(LorvanVfsPath *path, GError **error, bool quick,
                                 const LorvanVfsInfoReceiver &receive);

// Held by the layer while it runs. The MIME infos are compared by identity.
extern LorvanVfsMonitor *_lorvan_vfs_monitor;
extern LorvanVfsMimeDatabase *_lorvan_vfs_mime_database;
extern LorvanVfsMimeInfo *lorvan_vfs_mime_inode_directory;
extern LorvanVfsMimeInfo *lorvan_vfs_mime_application_x_desktop;
extern LorvanVfsMimeInfo *lorvan_vfs_mime_application_x_executable;
extern LorvanVfsMimeInfo *lorvan_vfs_mime_application_x_shellscript;
extern LorvanVfsMimeInfo *lorvan_vfs_mime_application_octet_stream;
