/*
 * Gathers events about files and hands them to the callbacks registered for their paths. Events
 * come from the program itself through lorvan_vfs_monitor_feed, or from the kernel through
 * KernelWatcher, and wait in two queues until a timer runs the delivery. One mutex guards the
 * tables, the queues and the watcher, and is let go only around each callback. Watch wraps a
 * handle so that its registration ends with its owner.
 */
#include <condition_variable>
#include <mutex>
#include <ranges>
#include <span>

#include "vfs/lorvan-vfs-monitor-private.h"
#include "vfs/lorvan-vfs.h"

// What the user has just done shows at once; what others do comes in bursts, and is worth gathering.
constexpr guint kFedDelay = 10;
constexpr guint kKernelDelay = 200;

// A job can report files faster than they are taken in. Between two batches the windows get their turn.
constexpr int kLargestBatch = 2000;

// `handles` owns the handles, along with queued events that share them; `handles_by_path` only
// points to them, so an entry must leave it before its handle is released.
struct LorvanVfsMonitorPrivate {
  std::mutex mutex;
  std::condition_variable delivered;

  std::unordered_map<LorvanVfsMonitorHandle *, std::shared_ptr<LorvanVfsMonitorHandle>> handles;
  std::unordered_map<Ref<LorvanVfsPath>, std::vector<LorvanVfsMonitorHandle *>, LorvanVfsPathHash,
                     LorvanVfsPathEqual>
      handles_by_path;

  MonitorQueue fed_events;
  MonitorQueue kernel_events;
  bool delivery_pending = false;
  // Counts the deliveries that ran until both queues were empty, so that a waiting thread can tell
  // that one has ended since it began to wait.
  guint64 deliveries = 0;
  Source delivery_timer;

  std::optional<KernelWatcher> kernel;
  Source kernel_input;
};

ZOV_DEFINE_TYPE(LorvanVfsMonitor, lorvan_vfs_monitor, G_TYPE_OBJECT)

ZOV_DEFINE_ENUM(LorvanVfsMonitorEvent, lorvan_vfs_monitor_event,
                ZOV_VALUE(LORVAN_VFS_MONITOR_EVENT_CHANGED, "changed"),
                ZOV_VALUE(LORVAN_VFS_MONITOR_EVENT_CREATED, "created"),
                ZOV_VALUE(LORVAN_VFS_MONITOR_EVENT_DELETED, "deleted"))

static void _lorvan_vfs_monitor_deliver(LorvanVfsMonitor *self);

// With the mutex held.
static bool has_events(LorvanVfsMonitor *self) {
  return !priv(self).fed_events.empty() || !priv(self).kernel_events.empty();
}

// With the mutex held.
static void schedule_delivery(LorvanVfsMonitor *self, guint delay) {
  priv(self).delivery_pending = true;
  priv(self).delivery_timer.after(delay, G_PRIORITY_DEFAULT, [self] { _lorvan_vfs_monitor_deliver(self); });
}

static void _lorvan_vfs_monitor_deliver(LorvanVfsMonitor *self) {
  // A callback may give up the last other reference to the monitor, whose mutex is still needed
  // afterwards.
  auto keep_alive = retain(self);
  auto &monitor = priv(self);
  std::unique_lock lock(monitor.mutex);
  // Cleared before the loop, so that an event queued while a callback runs can schedule a delivery
  // of its own.
  monitor.delivery_pending = false;

  for (int count = 0; has_events(self); ++count) {
    // A delivery cut short here neither counts nor wakes those who wait; the one it schedules goes
    // on with the rest. Events of removed handles count towards the batch too.
    if (count == kLargestBatch)
      return schedule_delivery(self, kFedDelay);
    // Fed events go first, and kernel events are taken only while none of those are left.
    auto [handle, name, event] =
        (monitor.fed_events.empty() ? monitor.kernel_events : monitor.fed_events).pop();
    LorvanVfsMonitorCallback callback = handle->callback;
    // The handle was removed while its event was queued. The event's share in it is what keeps it
    // readable here.
    if (!callback)
      continue;
    // Callbacks may add or remove watches or feed events, all of which lock this same mutex, and
    // it is not recursive.
    lock.unlock();
    // An empty name stands for the handle's own path, any other for an entry below it: "x" on a
    // handle for /a gives /a/x.
    auto event_path = name.empty() ? handle->path : _lorvan_vfs_path_child(handle->path, name);
    callback(self, handle.get(), event, handle->path, event_path, handle->user_data);
    lock.lock();
  }

  ++monitor.deliveries;
  monitor.delivered.notify_all();
}

// With the mutex held.
static void _lorvan_vfs_monitor_queue_event(LorvanVfsMonitor *self, bool fed, LorvanVfsMonitorHandle *handle,
                                            std::string_view name, LorvanVfsMonitorEvent event) {
  auto &monitor = priv(self);
  (fed ? monitor.fed_events : monitor.kernel_events).push(handle, name, event);
  // A delivery that is already pending will take this event along, so the timer is left as it is.
  if (!monitor.delivery_pending)
    schedule_delivery(self, fed ? kFedDelay : kKernelDelay);
}

static bool _lorvan_vfs_monitor_read_inotify(LorvanVfsMonitor *self) {
  std::lock_guard lock(priv(self).mutex);
  // The watcher reports straight into _lorvan_vfs_monitor_queue_event, which relies on the lock
  // taken here and must not take it again.
  return priv(self).kernel->read_events();
}

static void lorvan_vfs_monitor_class_init(LorvanVfsMonitorClass *) {}

static void lorvan_vfs_monitor_init(LorvanVfsMonitor *self) {
  auto &monitor = priv(self);
  monitor.kernel.emplace(
      [self](LorvanVfsMonitorHandle *handle, std::string_view name, LorvanVfsMonitorEvent event) {
        _lorvan_vfs_monitor_queue_event(self, false, handle, name, event);
      });
  // Without a descriptor there is nothing to listen to, and only fed events reach the callbacks.
  if (monitor.kernel->descriptor() >= 0)
    monitor.kernel_input.watch(monitor.kernel->descriptor(), G_IO_IN | G_IO_ERR | G_IO_HUP,
                               G_PRIORITY_DEFAULT, [self] { return _lorvan_vfs_monitor_read_inotify(self); });
}

Ref<LorvanVfsMonitor> lorvan_vfs_monitor_get_default() {
  return retain(_lorvan_vfs_monitor);
}

// These files change all the time, without meaning anything by it.
static bool is_volatile(const LorvanVfsPath *path) {
  // The closing slash matters: /proc/1 is volatile, while /proc itself can be watched.
  std::string filename = lorvan_vfs_path_dup_string(path);
  return !lorvan_vfs_path_is_trash(path) && (filename.starts_with("/proc/") || filename.starts_with("/dev/"));
}

// The monitor owns the handle it returns until lorvan_vfs_monitor_remove. The result is null for a
// volatile path, and removal accepts that null, so callers need not tell the cases apart.
LorvanVfsMonitorHandle *lorvan_vfs_monitor_add_fso(LorvanVfsMonitor *monitor, LorvanVfsPath *path,
                                                   LorvanVfsMonitorCallback callback, bool is_directory,
                                                   gpointer user_data) {
  g_return_val_if_fail(LORVAN_VFS_IS_MONITOR(monitor), nullptr);
  g_return_val_if_fail(callback != NULL, nullptr);
  g_return_val_if_fail(path != NULL, nullptr);
  if (is_volatile(path))
    return nullptr;

  auto handle = std::make_shared<LorvanVfsMonitorHandle>();
  handle->callback = callback;
  handle->user_data = user_data;
  // The handle must keep its path, because the kernel watcher holds plain pointers to the path and
  // its parents.
  handle->path = retain(path);
  handle->is_directory = is_directory;

  std::lock_guard lock(priv(monitor).mutex);
  priv(monitor).handles.emplace(handle.get(), handle);
  priv(monitor).handles_by_path[handle->path].push_back(handle.get());
  // A trash path gets no kernel watch, so its handle hears only what is fed.
  if (!lorvan_vfs_path_is_trash(path))
    priv(monitor).kernel->add(handle.get());
  return handle.get();
}

LorvanVfsMonitorHandle *lorvan_vfs_monitor_add_directory(LorvanVfsMonitor *monitor, LorvanVfsPath *path,
                                                         LorvanVfsMonitorCallback callback,
                                                         gpointer user_data) {
  return lorvan_vfs_monitor_add_fso(monitor, path, callback, true, user_data);
}

LorvanVfsMonitorHandle *lorvan_vfs_monitor_add_file(LorvanVfsMonitor *monitor, LorvanVfsPath *path,
                                                    LorvanVfsMonitorCallback callback, gpointer user_data) {
  return lorvan_vfs_monitor_add_fso(monitor, path, callback, false, user_data);
}

void lorvan_vfs_monitor_remove(LorvanVfsMonitor *self, LorvanVfsMonitorHandle *handle) {
  g_return_if_fail(LORVAN_VFS_IS_MONITOR(self));
  auto &monitor = priv(self);
  std::lock_guard lock(monitor.mutex);
  g_return_if_fail(handle == NULL || monitor.handles.contains(handle));
  if (!handle)
    return;

  // Queued events may outlive the removal, and the null callback is what makes the delivery pass
  // over them.
  handle->callback = nullptr;
  monitor.kernel->remove(handle);
  auto on_path = monitor.handles_by_path.find(handle->path);
  std::erase(on_path->second, handle);
  if (on_path->second.empty())
    monitor.handles_by_path.erase(on_path);
  // This comes last, since it may free the handle, and the steps above still read its path.
  monitor.handles.erase(handle);
}

LorvanVfsPath *lorvan_vfs_monitor_handle_get_path(const LorvanVfsMonitorHandle *handle) {
  return handle->path;
}

// The span views the table itself, so it holds only while the mutex is held and no handle is added
// or removed. A null path, such as the parent of the root, yields an empty span.
static std::span<LorvanVfsMonitorHandle *> handles_on(LorvanVfsMonitor *self, const LorvanVfsPath *path) {
  auto &table = priv(self).handles_by_path;
  auto found = path ? table.find(path) : table.end();
  return found == table.end() ? std::span<LorvanVfsMonitorHandle *>() : found->second;
}

void lorvan_vfs_monitor_feed(LorvanVfsMonitor *monitor, LorvanVfsMonitorEvent event, LorvanVfsPath *path) {
  g_return_if_fail(LORVAN_VFS_IS_MONITOR(monitor));
  g_return_if_fail(event == LORVAN_VFS_MONITOR_EVENT_CHANGED || event == LORVAN_VFS_MONITOR_EVENT_CREATED ||
                   event == LORVAN_VFS_MONITOR_EVENT_DELETED);
  std::lock_guard lock(priv(monitor).mutex);
  // An event about /a/b goes to the handles on /a/b with an empty name, and to the folder handles
  // on /a with the name "b". In both cases the handle added last is served first.
  for (LorvanVfsMonitorHandle *handle : handles_on(monitor, path) | std::views::reverse)
    _lorvan_vfs_monitor_queue_event(monitor, true, handle, "", event);
  for (LorvanVfsMonitorHandle *handle : handles_on(monitor, path->parent) | std::views::reverse) {
    if (handle->is_directory)
      _lorvan_vfs_monitor_queue_event(monitor, true, handle, lorvan_vfs_path_get_name(path), event);
  }
}

// Returns at once when nothing is queued. A callback that waits here while events are queued holds
// up the very delivery it is waiting for.
void lorvan_vfs_monitor_wait(LorvanVfsMonitor *self) {
  g_return_if_fail(LORVAN_VFS_IS_MONITOR(self));
  auto &monitor = priv(self);
  std::unique_lock lock(monitor.mutex);

  // One delivery is enough: on a busy disk the next may always be pending already.
  guint64 before = monitor.deliveries;
  monitor.delivered.wait(lock, [&] { return !has_events(self) || monitor.deliveries != before; });
}

// The handle carries this state's address as its user data. The callback is shared, so that a
// running call can hold on to it.
struct Watch::State {
  Ref<LorvanVfsMonitor> monitor;
  std::shared_ptr<Callback> callback;
  LorvanVfsMonitorHandle *handle;
};

Watch::Watch(LorvanVfsPath *path, bool is_directory, Callback callback)
    : state_(new State{lorvan_vfs_monitor_get_default(), std::make_shared<Callback>(std::move(callback))}) {
  auto relay = [](LorvanVfsMonitor *, LorvanVfsMonitorHandle *, LorvanVfsMonitorEvent event, LorvanVfsPath *,
                  LorvanVfsPath *event_path, gpointer state) {
    // The callback may end its own Watch, which deletes the state; this copy keeps the function
    // alive until it returns.
    std::shared_ptr<Callback> outlives_the_watch = static_cast<State *>(state)->callback;
    (*outlives_the_watch)(event, event_path);
  };
  // The relay uses only the callback, which is set before the handle is registered, so the handle
  // can be filled in afterwards. It stays null for a volatile path.
  state_->handle = lorvan_vfs_monitor_add_fso(state_->monitor, path, relay, is_directory, state_.get());
}

// Removal comes before the delete, so that events still queued find a null callback and not a
// pointer to freed state.
void Watch::Ending::operator()(State *state) const {
  lorvan_vfs_monitor_remove(state->monitor, state->handle);
  delete state;
}

Watch Watch::directory(LorvanVfsPath *path, Callback callback) {
  return Watch(path, true, std::move(callback));
}

Watch Watch::file(LorvanVfsPath *path, Callback callback) {
  return Watch(path, false, std::move(callback));
}
