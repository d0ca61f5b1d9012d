// The trash back end's writing half. An item's record is made before its data arrives, and removed after
// the data is gone.
#pragma once

#include "vfs/jobs/lorvan-vfs-local-transfer.h"
#include "vfs/jobs/lorvan-vfs-trash.h"

// One of the two paths is in the trash. These give the path that was made: a target directly below the root
// stands for a new item, whatever its name.
Ref<LorvanVfsPath> _lorvan_vfs_trash_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error);
Ref<LorvanVfsPath> _lorvan_vfs_trash_copy(LorvanVfsPath *source, LorvanVfsPath *target,
                                          const LorvanVfsCopyProgressFunc &progress, GError **error);

// One file, link or empty folder; that it is missing is no error.
bool _lorvan_vfs_trash_remove(LorvanVfsPath *path, GError **error);

// Writes the record of a new item, which reserves the item's name.
std::optional<LorvanVfsTrashLocation> _lorvan_vfs_trash_new_info_file(LorvanVfsPath *source, GError **error);

// Whether moving that folder would take a part of the trash along.
bool _lorvan_vfs_trash_lies_in(const std::string &folder);
