/*
 * Queues events in a list, with a hash index over it that finds an equal event already waiting.
 */
#include "vfs/lorvan-vfs-monitor-private.h"

size_t MonitorQueue::KeyHash::operator()(const Key &key) const noexcept {
  auto [handle, name, event] = key;
  return std::hash<std::string_view>()(name) + std::hash<void *>()(handle) + event;
}

void MonitorQueue::push(LorvanVfsMonitorHandle *handle, std::string_view name, LorvanVfsMonitorEvent event) {
  auto queued = positions_.find({handle, name, event});
  if (queued == positions_.end()) {
    auto position = entries_.insert(entries_.end(), {handle->shared_from_this(), std::string(name), event});
    // The key views the name in the list entry, not the caller's, which may be gone sooner. List
    // entries keep their address, even when spliced.
    positions_.emplace(Key{handle, position->name, event}, position);
    return;
  }

  // The last word on a file must be the true one: created, deleted and created again, it exists.
  for (auto other : {LORVAN_VFS_MONITOR_EVENT_CREATED, LORVAN_VFS_MONITOR_EVENT_DELETED}) {
    if (other != event && positions_.contains({handle, name, other}))
      entries_.splice(entries_.end(), entries_, queued->second);
  }
}

LorvanVfsMonitorQueuedEvent MonitorQueue::pop() {
  LorvanVfsMonitorQueuedEvent &first = entries_.front();
  // The index entry goes first, since its key views the name that is moved out next. The queue
  // must not be empty.
  positions_.erase({first.handle.get(), first.name, first.event});
  LorvanVfsMonitorQueuedEvent entry = std::move(first);
  entries_.pop_front();
  return entry;
}
