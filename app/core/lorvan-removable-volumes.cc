#include "app/core/lorvan-removable-volumes.h"

void LorvanRemovableVolumes::start(Listener listener) {
  listener_ = std::move(listener);
  manager_ = lorvan_vfs_volume_manager_get_default();
  manager_handlers_.add(manager_, "volumes-added", [this](GList *volumes) { add(volumes); });
  manager_handlers_.add(manager_, "volumes-removed", [this](GList *volumes) { remove(volumes); });
  manager_handlers_.add(manager_, "volume-pre-unmount", [this](LorvanVfsVolume *volume) {
    if (listener_.unmounting && known_.at(volume).shown)
      listener_.unmounting(volume);
  });
  add(lorvan_vfs_volume_manager_get_volumes(manager_));
}

void LorvanRemovableVolumes::add(GList *volumes) {
  for (LorvanVfsVolume *volume : items<LorvanVfsVolume>(volumes)) {
    known_[volume] = {retain(volume), connect(volume, "changed", [this, volume] { update(volume); })};
    update(volume);
  }
}

void LorvanRemovableVolumes::remove(GList *volumes) {
  for (LorvanVfsVolume *volume : items<LorvanVfsVolume>(volumes)) {
    if (auto entry = known_.extract(volume); entry && entry.mapped().shown)
      listener_.vanished(volume);
  }
}

void LorvanRemovableVolumes::update(LorvanVfsVolume *volume) {
  bool shown = lorvan_vfs_volume_is_removable(volume) && lorvan_vfs_volume_is_present(volume);
  bool was_shown = std::exchange(known_.at(volume).shown, shown);
  if (shown && was_shown)
    listener_.changed(volume);
  else if (shown)
    listener_.appeared(volume);
  else if (was_shown)
    listener_.vanished(volume);
}

Ref<LorvanFile> lorvan_volume_get_mount_file(LorvanVfsVolume *volume, GError **error) {
  LorvanVfsPath *mount_point = lorvan_vfs_volume_get_mount_point(volume);
  if (!mount_point || !lorvan_vfs_volume_is_mounted(volume))
    return nullptr;
  return lorvan_file_get_for_path(mount_point, error);
}
