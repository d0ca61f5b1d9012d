// Keeps the known volumes and relays their signals. The one implementation there is never has a volume.
#pragma once

#include "vfs/lorvan-vfs-info.h"
#include "vfs/lorvan-vfs-volume.h"

// Abstract base that carries the list and the signals; a subclass supplies the volumes through add
// and remove.
ZOV_DECLARE_DERIVABLE_TYPE(LorvanVfsVolumeManager, lorvan_vfs_volume_manager, LORVAN_VFS, VOLUME_MANAGER,
                           GObject)

struct LorvanVfsVolumeManagerClass {
  GObjectClass parent_class;

  // The base class fills this with a search for the innermost mount, so a subclass may leave it
  // alone.
  LorvanVfsVolume *(*get_volume_by_info)(LorvanVfsVolumeManager *manager, const LorvanVfsInfo *info);

  // Signals
  void (*volumes_added)(LorvanVfsVolumeManager *manager, GList *volumes);
  void (*volumes_removed)(LorvanVfsVolumeManager *manager, GList *volumes);
  void (*volume_mounted)(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
  // Comes before the attempt; when that fails, no volume_unmounted follows.
  void (*volume_pre_unmount)(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
  void (*volume_unmounted)(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
};

// Adds nothing to the base except that it can be instantiated.
ZOV_DECLARE_TYPE(LorvanVfsVolumeManagerNone, lorvan_vfs_volume_manager_none, LORVAN_VFS, VOLUME_MANAGER_NONE,
                 LorvanVfsVolumeManager)

Ref<LorvanVfsVolumeManager> lorvan_vfs_volume_manager_get_default();
// Newest first. The list stays the manager's: do not free it, nor keep it across an add or remove.
GList *lorvan_vfs_volume_manager_get_volumes(LorvanVfsVolumeManager *manager);

// The mounted volume that holds the file, or null.
LorvanVfsVolume *lorvan_vfs_volume_manager_get_volume_by_info(LorvanVfsVolumeManager *manager,
                                                              const LorvanVfsInfo *info);

// For implementations.
void lorvan_vfs_volume_manager_add(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
void lorvan_vfs_volume_manager_remove(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
// Adding a volume already connects these three to its own signals, so calling one for a signal
// that the volume emits itself would announce it twice.
void lorvan_vfs_volume_manager_volume_mounted(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
void lorvan_vfs_volume_manager_volume_pre_unmount(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
void lorvan_vfs_volume_manager_volume_unmounted(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume);
