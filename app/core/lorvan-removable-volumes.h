// Follows the volumes that deserve a row in a list of places: those that are removable and present.
#pragma once

#include <map>

#include "app/core/lorvan-file.h"

class LorvanRemovableVolumes {
 public:
  struct Listener {
    std::function<void(LorvanVfsVolume *)> appeared;
    std::function<void(LorvanVfsVolume *)> changed;
    std::function<void(LorvanVfsVolume *)> vanished;
    std::function<void(LorvanVfsVolume *)> unmounting;  // optional
  };

  // Those that are there already appear at once.
  void start(Listener listener);

 private:
  struct Known {
    Ref<LorvanVfsVolume> volume;
    Connection changed;
    bool shown = false;
  };

  void add(GList *volumes);
  void remove(GList *volumes);
  void update(LorvanVfsVolume *volume);

  Listener listener_;
  Ref<LorvanVfsVolumeManager> manager_;  // outlives the references to its volumes
  std::map<LorvanVfsVolume *, Known> known_;
  Connections manager_handlers_;
};

// Null, without an error, for a volume that is not mounted.
Ref<LorvanFile> lorvan_volume_get_mount_file(LorvanVfsVolume *volume, GError **error);
