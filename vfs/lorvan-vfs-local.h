// The local back end's reading half: records of files, and the entries of folders. Any thread may call it.
#pragma once

#include <sys/stat.h>

#include "vfs/lorvan-vfs-info.h"

// A file of this name lists a folder's entries in the folder's place.
constexpr char kRawIndexName[] = "this-directory-raw-index";

// The record of the file `filename`, under the name `path`, which may be a trash path.
Ref<LorvanVfsInfo> _lorvan_vfs_local_get_info(LorvanVfsPath *path, const char *filename, GError **error,
                                              bool quick);

bool _lorvan_vfs_local_get_free_space(const LorvanVfsPath *path, LorvanVfsFileSize *free_space);
std::optional<std::string> _lorvan_vfs_local_get_metadata(const LorvanVfsPath *path,
                                                          LorvanVfsInfoMetadata kind, GError **error);
void _lorvan_vfs_local_store_status(LorvanVfsInfo *info, const struct stat &status);
bool _lorvan_vfs_local_rename(LorvanVfsInfo *info, const char *name, GError **error);

// The entries of the folder `filename` as children of `path`, the last one read first; none on failure.
// `subdirs`, when given, also gets those that are folders. Only without it is a raw index read in the
// folder's place, so whoever goes on to change files asks for it.
std::optional<LorvanVfsPathList> _lorvan_vfs_local_read_dir(LorvanVfsPath *path, const char *filename,
                                                            bool follow_links, List<LorvanVfsPath *> *subdirs,
                                                            GError **error);

// Hands over the record of each entry, the last one read first; none on failure.
void _lorvan_vfs_local_listdir(LorvanVfsPath *path, GError **error, bool quick,
                               const LorvanVfsInfoReceiver &receive);
