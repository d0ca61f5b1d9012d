/*
 * Holds a list of volumes and turns their signals into signals of the manager, so that a listener
 * connects once instead of to every volume. Adding a volume takes a reference, connects three
 * handlers and announces it; removing undoes this, and disposal removes whatever is left. The
 * handlers go through the public notification functions, which refuse a volume that is not in the
 * list. A lookup by file goes through the class, where the default compares the file's path with
 * the mount points.
 */
#include "vfs/lorvan-vfs-volume-manager.h"

#include <unordered_map>

// A volume has an entry in `relays` exactly while it is in `volumes`: adding creates both and
// removing drops both. The list holds the reference; the map's keys are bare pointers that rely on
// it.
struct LorvanVfsVolumeManagerPrivate {
  List<Ref<LorvanVfsVolume>> volumes;
  std::unordered_map<LorvanVfsVolume *, Connections> relays;
};

struct LorvanVfsVolumeManagerNonePrivate {};

ZOV_DEFINE_ABSTRACT_TYPE(LorvanVfsVolumeManager, lorvan_vfs_volume_manager, G_TYPE_OBJECT)
ZOV_DEFINE_TYPE(LorvanVfsVolumeManagerNone, lorvan_vfs_volume_manager_none,
                lorvan_vfs_volume_manager_get_type())

static LorvanVfsVolume *get_volume_by_info(LorvanVfsVolumeManager *self, const LorvanVfsInfo *info) {
  // A path that cannot be put in terms of the file scheme belongs to no volume.
  auto path = _lorvan_vfs_path_translate(info->path, LORVAN_VFS_PATH_SCHEME_FILE, nullptr);
  if (!path)
    return nullptr;

  // Mounts can nest, so the first match is not enough. With volumes at / and /media/usb, the file
  // /media/usb/a lies within both; as /media/usb lies within /, it wins whichever comes first in
  // the list.
  LorvanVfsVolume *innermost = nullptr;
  for (LorvanVfsVolume *volume : priv(self).volumes) {
    LorvanVfsPath *mount_point = lorvan_vfs_volume_get_mount_point(volume);
    if (!lorvan_vfs_volume_is_mounted(volume) || !mount_point ||
        !lorvan_vfs_path_lies_within(path, mount_point))
      continue;
    if (!innermost || lorvan_vfs_path_lies_within(mount_point, lorvan_vfs_volume_get_mount_point(innermost)))
      innermost = volume;
  }
  return innermost;
}

static void dispose(LorvanVfsVolumeManager *self) {
  // Each pass takes the front volume off, so the loop ends, and a repeated dispose, which GObject
  // allows, finds the list empty. This runs ahead of the parent's dispose, which disconnects the
  // listeners, so that they still hear of each removal.
  while (!priv(self).volumes.empty()) {
    LorvanVfsVolume *volume = priv(self).volumes.front();
    // The list's own reference accounts for one; a higher count means that someone else still
    // holds the volume.
    if (G_OBJECT(volume)->ref_count > 1)
      g_warning(
          "Attempt detected to finalize the LorvanVfsVolumeManager, while there are still LorvanVfsVolume "
          "instances with a reference count of 2 or more. This usually presents a bug in the application.");
    lorvan_vfs_volume_manager_remove(self, volume);
  }
  G_OBJECT_CLASS(lorvan_vfs_volume_manager_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_vfs_volume_manager_class_init(LorvanVfsVolumeManagerClass *klass) {
  using Class = LorvanVfsVolumeManagerClass;
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  klass->get_volume_by_info = get_volume_by_info;

  GType volume = lorvan_vfs_volume_get_type();
  define_signal(klass, "volumes-added", {G_TYPE_POINTER}, {.slot = offsetof(Class, volumes_added)});
  define_signal(klass, "volumes-removed", {G_TYPE_POINTER}, {.slot = offsetof(Class, volumes_removed)});
  define_signal(klass, "volume-mounted", {volume}, {.slot = offsetof(Class, volume_mounted)});
  define_signal(klass, "volume-pre-unmount", {volume}, {.slot = offsetof(Class, volume_pre_unmount)});
  define_signal(klass, "volume-unmounted", {volume}, {.slot = offsetof(Class, volume_unmounted)});
}

static void lorvan_vfs_volume_manager_init(LorvanVfsVolumeManager *) {}

static void lorvan_vfs_volume_manager_none_class_init(LorvanVfsVolumeManagerNoneClass *) {}

static void lorvan_vfs_volume_manager_none_init(LorvanVfsVolumeManagerNone *) {}

Ref<LorvanVfsVolumeManager> lorvan_vfs_volume_manager_get_default() {
  return shared_instance<LorvanVfsVolumeManager>(lorvan_vfs_volume_manager_none_get_type());
}

GList *lorvan_vfs_volume_manager_get_volumes(LorvanVfsVolumeManager *manager) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME_MANAGER(manager), nullptr);
  return priv(manager).volumes;
}

LorvanVfsVolume *lorvan_vfs_volume_manager_get_volume_by_info(LorvanVfsVolumeManager *manager,
                                                              const LorvanVfsInfo *info) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME_MANAGER(manager), nullptr);
  g_return_val_if_fail(info != NULL, nullptr);
  return LORVAN_VFS_VOLUME_MANAGER_GET_CLASS(manager)->get_volume_by_info(manager, info);
}

void lorvan_vfs_volume_manager_add(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume) {
  g_return_if_fail(g_list_find(priv(manager).volumes, volume) == NULL);
  // Goes to the front, so the list runs from the newest volume to the oldest.
  priv(manager).volumes.push_front(retain(volume));

  // The handlers capture bare pointers to manager and volume, so they must not outlive the
  // volume's place in the list.
  Connections &relays = priv(manager).relays[volume];
  relays.add(volume, "mounted", [=] { lorvan_vfs_volume_manager_volume_mounted(manager, volume); });
  relays.add(volume, "pre-unmount", [=] { lorvan_vfs_volume_manager_volume_pre_unmount(manager, volume); });
  relays.add(volume, "unmounted", [=] { lorvan_vfs_volume_manager_volume_unmounted(manager, volume); });
  // The list is a temporary that is gone once the emission returns; a handler that wants to keep
  // it has to copy it.
  g_signal_emit_by_name(manager, "volumes-added", List<LorvanVfsVolume *>::of(volume).get());
}

void lorvan_vfs_volume_manager_remove(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume) {
  g_return_if_fail(g_list_find(priv(manager).volumes, volume) != NULL);
  // Takes a reference first: the next line may drop the last other one, and the signal's handlers
  // still need the volume.
  auto removed = List<Ref<LorvanVfsVolume>>::of(retain(volume));
  priv(manager).volumes.remove(volume);
  priv(manager).relays.erase(volume);
  // By now the volume is off the list, so a handler that asks for the volumes no longer finds it.
  g_signal_emit_by_name(manager, "volumes-removed", removed.get());
}

static void relay(LorvanVfsVolumeManager *manager, const char *signal, LorvanVfsVolume *volume) {
  g_return_if_fail(g_list_find(priv(manager).volumes, volume) != NULL);
  g_signal_emit_by_name(manager, signal, volume);
}

void lorvan_vfs_volume_manager_volume_mounted(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume) {
  relay(manager, "volume-mounted", volume);
}

void lorvan_vfs_volume_manager_volume_pre_unmount(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume) {
  relay(manager, "volume-pre-unmount", volume);
}

void lorvan_vfs_volume_manager_volume_unmounted(LorvanVfsVolumeManager *manager, LorvanVfsVolume *volume) {
  relay(manager, "volume-unmounted", volume);
}
