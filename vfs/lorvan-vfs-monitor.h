// Watches files and folders. Events come from the kernel and from the program's own operations; they are
// gathered, rid of duplicates and delivered in batches on the main thread.
#pragma once

#include "vfs/lorvan-vfs-path.h"

ZOV_DECLARE_TYPE(LorvanVfsMonitor, lorvan_vfs_monitor, LORVAN_VFS, MONITOR, GObject)

enum LorvanVfsMonitorEvent {
  LORVAN_VFS_MONITOR_EVENT_CHANGED,
  LORVAN_VFS_MONITOR_EVENT_CREATED,
  LORVAN_VFS_MONITOR_EVENT_DELETED,
};

GType lorvan_vfs_monitor_event_get_type();

struct LorvanVfsMonitorHandle;

// `event_path` is the handle's path or, for a folder, one of its entries. The callback may add and remove
// handles, its own too. A file that is replaced by a rename is "created". A folder that is "changed" may
// have changed in any way: events were lost.
using LorvanVfsMonitorCallback = void (*)(LorvanVfsMonitor *monitor, LorvanVfsMonitorHandle *handle,
                                          LorvanVfsMonitorEvent event, LorvanVfsPath *handle_path,
                                          LorvanVfsPath *event_path, gpointer user_data);

Ref<LorvanVfsMonitor> lorvan_vfs_monitor_get_default();

// A handle follows the name: what it watches need not exist yet, and may be replaced. Nothing below /proc
// and /dev is watched; there the handle is null.
LorvanVfsMonitorHandle *lorvan_vfs_monitor_add_directory(LorvanVfsMonitor *monitor, LorvanVfsPath *path,
                                                         LorvanVfsMonitorCallback callback,
                                                         gpointer user_data);
LorvanVfsMonitorHandle *lorvan_vfs_monitor_add_file(LorvanVfsMonitor *monitor, LorvanVfsPath *path,
                                                    LorvanVfsMonitorCallback callback, gpointer user_data);
LorvanVfsMonitorHandle *lorvan_vfs_monitor_add_fso(LorvanVfsMonitor *monitor, LorvanVfsPath *path,
                                                   LorvanVfsMonitorCallback callback, bool is_directory,
                                                   gpointer user_data);
void lorvan_vfs_monitor_remove(LorvanVfsMonitor *monitor, LorvanVfsMonitorHandle *handle);
LorvanVfsPath *lorvan_vfs_monitor_handle_get_path(const LorvanVfsMonitorHandle *handle);

// Tells of a change that the program has made itself. From any thread.
void lorvan_vfs_monitor_feed(LorvanVfsMonitor *monitor, LorvanVfsMonitorEvent event, LorvanVfsPath *path);

// Blocks until what is queued has been delivered. Never on the main thread.
void lorvan_vfs_monitor_wait(LorvanVfsMonitor *monitor);

// A handle on the layer's monitor that ends with its owner:
//
//   folder.watch = Watch::directory(path, [self](LorvanVfsMonitorEvent event, LorvanVfsPath *entry) { ... });
//
// The callback may end its own Watch, and may destroy the Watch's owner.
class Watch {
 public:
  using Callback = std::function<void(LorvanVfsMonitorEvent event, LorvanVfsPath *event_path)>;

  static Watch directory(LorvanVfsPath *path, Callback callback);
  static Watch file(LorvanVfsPath *path, Callback callback);

  Watch() = default;

  void cancel() { state_.reset(); }
  explicit operator bool() const { return bool(state_); }

 private:
  struct State;
  struct Ending {
    void operator()(State *state) const;
  };

  Watch(LorvanVfsPath *path, bool is_directory, Callback callback);

  std::unique_ptr<State, Ending> state_;
};
