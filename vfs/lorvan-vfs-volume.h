// A medium that can be mounted. The class is abstract.
#pragma once

#include "vfs/lorvan-vfs-path.h"

// The order counts: lorvan_vfs_volume_is_disc() takes the run from CDROM to DVDPLUSRW as discs, so
// a new disc kind belongs inside that run and other kinds outside it.
enum LorvanVfsVolumeKind {
  LORVAN_VFS_VOLUME_KIND_UNKNOWN,
  LORVAN_VFS_VOLUME_KIND_CDROM,
  LORVAN_VFS_VOLUME_KIND_CDR,
  LORVAN_VFS_VOLUME_KIND_CDRW,
  LORVAN_VFS_VOLUME_KIND_DVDROM,
  LORVAN_VFS_VOLUME_KIND_DVDRAM,
  LORVAN_VFS_VOLUME_KIND_DVDR,
  LORVAN_VFS_VOLUME_KIND_DVDRW,
  LORVAN_VFS_VOLUME_KIND_DVDPLUSR,
  LORVAN_VFS_VOLUME_KIND_DVDPLUSRW,
  LORVAN_VFS_VOLUME_KIND_FLOPPY,
  LORVAN_VFS_VOLUME_KIND_HARDDISK,
  LORVAN_VFS_VOLUME_KIND_USBSTICK,
  LORVAN_VFS_VOLUME_KIND_AUDIO_PLAYER,
  // A disc as well, but outside the run, so it is tested by name.
  LORVAN_VFS_VOLUME_KIND_AUDIO_CD,
  LORVAN_VFS_VOLUME_KIND_MEMORY_CARD,
  LORVAN_VFS_VOLUME_KIND_REMOVABLE_DISK,
};

// Bits that combine: present and mountable but not mounted is 2 | 4 = 6.
enum LorvanVfsVolumeStatus : unsigned {
  LORVAN_VFS_VOLUME_STATUS_MOUNTED = 1 << 0,
  LORVAN_VFS_VOLUME_STATUS_PRESENT = 1 << 1,
  LORVAN_VFS_VOLUME_STATUS_MOUNTABLE = 1 << 2,
};
ZOV_FLAG_OPERATORS(LorvanVfsVolumeStatus)

GType lorvan_vfs_volume_kind_get_type();
GType lorvan_vfs_volume_status_get_type();

ZOV_DECLARE_DERIVABLE_TYPE(LorvanVfsVolume, lorvan_vfs_volume, LORVAN_VFS, VOLUME, GObject)

struct LorvanVfsVolumeClass {
  GObjectClass parent_class;

  // The entries from here to `is_ejectable` are called without a test for null, so a concrete
  // subclass has to set them.
  LorvanVfsVolumeKind (*get_kind)(LorvanVfsVolume *volume);
  const char *(*get_name)(LorvanVfsVolume *volume);
  LorvanVfsVolumeStatus (*get_status)(LorvanVfsVolume *volume);
  LorvanVfsPath *(*get_mount_point)(LorvanVfsVolume *volume);
  gboolean (*is_ejectable)(LorvanVfsVolume *volume);
  const char *(*lookup_icon_name)(LorvanVfsVolume *volume, GtkIconTheme *icon_theme);  // optional
  // This and the next two return TRUE on success, which decides whether a signal follows. One
  // caller picks among them by member pointer, so their signatures have to stay alike.
  gboolean (*eject)(LorvanVfsVolume *volume, GtkWidget *window, GError **error);
  gboolean (*mount)(LorvanVfsVolume *volume, GtkWidget *window, GError **error);
  gboolean (*unmount)(LorvanVfsVolume *volume, GtkWidget *window, GError **error);

  // Signals
  void (*changed)(LorvanVfsVolume *volume);
  void (*mounted)(LorvanVfsVolume *volume);
  // Emitted before an unmount or eject is tried, whether or not it then works.
  void (*pre_unmount)(LorvanVfsVolume *volume);
  // Follows a successful eject as well as an unmount.
  void (*unmounted)(LorvanVfsVolume *volume);
};

LorvanVfsVolumeKind lorvan_vfs_volume_get_kind(LorvanVfsVolume *volume);
const char *lorvan_vfs_volume_get_name(LorvanVfsVolume *volume);
LorvanVfsVolumeStatus lorvan_vfs_volume_get_status(LorvanVfsVolume *volume);
LorvanVfsPath *lorvan_vfs_volume_get_mount_point(LorvanVfsVolume *volume);  // may be null
// Not null for valid arguments: a generic device icon is the last resort, even if the theme lacks
// it.
const char *lorvan_vfs_volume_lookup_icon_name(LorvanVfsVolume *volume, GtkIconTheme *icon_theme);

bool lorvan_vfs_volume_is_disc(LorvanVfsVolume *volume);
bool lorvan_vfs_volume_is_ejectable(LorvanVfsVolume *volume);
bool lorvan_vfs_volume_is_mountable(LorvanVfsVolume *volume);
bool lorvan_vfs_volume_is_mounted(LorvanVfsVolume *volume);
bool lorvan_vfs_volume_is_present(LorvanVfsVolume *volume);
// False for the unknown kind as well as for a hard disk.
bool lorvan_vfs_volume_is_removable(LorvanVfsVolume *volume);

// These block; `window`, when given, shows the watch cursor meanwhile.
bool lorvan_vfs_volume_eject(LorvanVfsVolume *volume, GtkWidget *window, GError **error);
bool lorvan_vfs_volume_mount(LorvanVfsVolume *volume, GtkWidget *window, GError **error);
bool lorvan_vfs_volume_unmount(LorvanVfsVolume *volume, GtkWidget *window, GError **error);

// For implementations: emits "changed".
void _lorvan_vfs_volume_changed(LorvanVfsVolume *volume);
