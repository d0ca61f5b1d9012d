// The local back end's writing half: copies, links and moves of single files. None of them replaces a
// file; a target that is in the way gives G_FILE_ERROR_EXIST.
#pragma once

#include "vfs/lorvan-vfs-path.h"

// Gets the bytes copied since its last call. Answering false stops the copy with G_FILE_ERROR_INTR.
using LorvanVfsCopyProgressFunc = std::function<bool(guint64 bytes)>;

// Both give the path that was made: the target or, when that is the source, the first free duplicate
// name. A folder is copied without its contents, and may be there already. A copy that fails leaves
// nothing of the file, and one that takes longer than a single write gets its name only when it is whole.
// On failure `attempt`, when given, is where the copy or link was to be made, so that a message can name it.
Ref<LorvanVfsPath> _lorvan_vfs_local_copy(LorvanVfsPath *source, LorvanVfsPath *target,
                                          const LorvanVfsCopyProgressFunc &progress, GError **error,
                                          Ref<LorvanVfsPath> *attempt = nullptr);
Ref<LorvanVfsPath> _lorvan_vfs_local_link(LorvanVfsPath *source, LorvanVfsPath *target, GError **error,
                                          Ref<LorvanVfsPath> *attempt = nullptr);

// A hidden name, most likely free, for a file that is not yet whole.
std::string _lorvan_vfs_local_temporary_name();

// A rename, so within one file system only.
bool _lorvan_vfs_local_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error);

// "copy of NAME", "another link to NAME" and so on, for `number` from 1.
Ref<LorvanVfsPath> _lorvan_vfs_local_duplicate_path(LorvanVfsPath *source, LorvanVfsPath *target_folder,
                                                    guint number, bool is_link, GError **error);

// Whether both names lead to one existing directory entry, by whatever links and mounts. Two hard links to
// a file are two entries.
bool _lorvan_vfs_local_same_entry(const std::string &a, const std::string &b);

// Whether `folder` is a real folder, and `filename`, which need not exist, leads to it or below it.
bool _lorvan_vfs_local_holds(const std::string &folder, const std::string &filename);

// Whether `link` is a symbolic link that ends at the entry `filename`.
bool _lorvan_vfs_local_links_to(const std::string &link, const std::string &filename);

// False also for what cannot be read.
bool _lorvan_vfs_local_has_entries(const std::string &folder);
