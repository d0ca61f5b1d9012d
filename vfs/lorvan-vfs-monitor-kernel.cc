/*
 * Follows names through inotify, which itself follows inodes. Each handle is bound to a watch on
 * its file, if there is one, and to a watch on the nearest existing folder above it, and is listed
 * as a listener under both. read_events passes each kernel event to dispatch, which finds the
 * listeners and reports to them. When a name on the way to the file appears or vanishes, the
 * handle is bound again, and the difference between the two bindings is reported.
 */
#include <sys/inotify.h>
#include <sys/stat.h>

#include "vfs/lorvan-vfs-monitor-private.h"

// A rename is a move away for the old name and a move in for the new one, so it counts as
// vanishing and appearing.
constexpr guint32 kAppeared = IN_CREATE | IN_MOVED_TO;
constexpr guint32 kVanished = IN_DELETE | IN_MOVED_FROM;
constexpr guint32 kWatchMask = IN_MODIFY | kAppeared | kVanished | IN_DELETE_SELF | IN_MOVE_SELF;
// This must have room for at least one event with the longest file name, or the read fails.
constexpr size_t kReadBufferSize = 16384;

KernelWatcher::KernelWatcher(Report report)
    : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), report_(std::move(report)) {}

// The kernel gives all who watch one inode the same watch.
int KernelWatcher::add_watch(const LorvanVfsPath *path) {
  // The mask is the same for each path, because a second call on an inode replaces the mask set by
  // the first.
  return inotify_add_watch(inotify_.get(), lorvan_vfs_path_dup_string(path).c_str(), kWatchMask);
}

KernelWatcher::Binding KernelWatcher::bind(LorvanVfsMonitorHandle *handle) {
  Binding binding;

  // Up to a folder that exists, then down again: one that appears meanwhile is either found or reported.
  std::vector<const LorvanVfsPath *> missing;
  // For /a/b/c with only /a present, this ends with a watch on /a and `step` at /a/b. If /a/b has
  // appeared by the second loop, the watch moves there and `step` becomes /a/b/c.
  for (const LorvanVfsPath *step = handle->path; step->parent; step = step->parent) {
    binding.step = step;
    binding.ancestor = add_watch(step->parent);
    if (binding.ancestor != kNoWatch || (errno != ENOENT && errno != ENOTDIR))
      break;
    missing.push_back(step);
  }
  for (; !missing.empty(); missing.pop_back()) {
    int deeper = add_watch(missing.back()->parent);
    if (deeper == kNoWatch)
      break;
    binding.step = missing.back();
    if (int passed = std::exchange(binding.ancestor, deeper); passed != deeper)
      drop_if_unused(passed);
  }

  struct stat status;
  binding.file = add_watch(handle->path);
  // A file that exists but cannot be watched, for want of read permission for instance, still
  // counts as existing.
  binding.exists =
      binding.file != kNoWatch || lstat(lorvan_vfs_path_dup_string(handle->path).c_str(), &status) == 0;
  return binding;
}

void KernelWatcher::drop_if_unused(int watch) {
  // Listeners sort by watch first, so the first one at or after this key tells whether the watch
  // has any left. While bind runs, the former binding is still listed and keeps the watches it
  // uses.
  auto first = listeners_.lower_bound({watch, "", nullptr});
  // This fails, to no harm, when the kernel has dropped the watch along with its file.
  if (watch != kNoWatch && (first == listeners_.end() || std::get<int>(*first) != watch))
    inotify_rm_watch(inotify_.get(), watch);
}

// Points the handle at whatever has its name now, and tells how that differs from before.
std::optional<LorvanVfsMonitorEvent> KernelWatcher::rebind(LorvanVfsMonitorHandle *handle) {
  Binding now = bind(handle);
  // On the first call for a handle this gives a default binding, which says that the file does not
  // exist.
  Binding before = std::exchange(bindings_[handle], now);
  unlisten(handle, before);
  if (now.file != kNoWatch)
    listeners_.insert({now.file, "", handle});
  if (now.ancestor != kNoWatch)
    listeners_.insert({now.ancestor, lorvan_vfs_path_get_name(now.step), handle});
  // The new listeners must be in place by now, or a watch that both bindings share would be
  // removed.
  drop_if_unused(before.file);
  drop_if_unused(before.ancestor);

  // A file replaced by another exists before and after, but its watch differs, say 5 and then 7,
  // so it is reported as created.
  if (now.exists == before.exists && now.file == before.file)
    return std::nullopt;
  return now.exists ? LORVAN_VFS_MONITOR_EVENT_CREATED : LORVAN_VFS_MONITOR_EVENT_DELETED;
}

void KernelWatcher::unlisten(LorvanVfsMonitorHandle *handle, const Binding &binding) {
  listeners_.erase({binding.file, "", handle});
  if (binding.step)
    listeners_.erase({binding.ancestor, lorvan_vfs_path_get_name(binding.step), handle});
}

// Pending events are read before the binding is made, and the event that rebind returns is
// ignored, or a file that was there all along would be announced as created.
void KernelWatcher::add(LorvanVfsMonitorHandle *handle) {
  // What happened before now is no news for this handle.
  if (read_events())
    rebind(handle);
}

void KernelWatcher::remove(LorvanVfsMonitorHandle *handle) {
  auto removed = bindings_.extract(handle);
  if (!removed)
    return;
  unlisten(handle, removed.mapped());
  drop_if_unused(removed.mapped().file);
  drop_if_unused(removed.mapped().ancestor);
}

void KernelWatcher::follow_name(LorvanVfsMonitorHandle *handle) {
  if (auto event = rebind(handle))
    report_(handle, "", *event);
}

// Without a name, all of them. It is a copy, since telling a listener may move it to another watch.
std::vector<LorvanVfsMonitorHandle *> KernelWatcher::listeners_of(
    int watch, std::optional<std::string_view> name) const {
  std::vector<LorvanVfsMonitorHandle *> handles;
  // The empty name and the null handle sort before all others, so the search begins at the first
  // listener of the name, or of the whole watch.
  for (auto it = listeners_.lower_bound({watch, name.value_or(""), nullptr}); it != listeners_.end(); ++it) {
    auto [its_watch, its_name, handle] = *it;
    if (its_watch != watch || (name && its_name != *name))
      break;
    handles.push_back(handle);
  }
  return handles;
}

void KernelWatcher::entry_changed(int watch, std::string_view name, LorvanVfsMonitorEvent event) {
  for (LorvanVfsMonitorHandle *handle : listeners_of(watch, "")) {
    if (handle->is_directory)
      report_(handle, name, event);
  }
  for (LorvanVfsMonitorHandle *handle : listeners_of(watch, name)) {
    // This is settled before follow_name replaces the binding. A step that is only a folder on the
    // way gives no report of its own, just a reason to bind again.
    bool is_the_file = bindings_[handle].step == handle->path;
    if (is_the_file)
      report_(handle, "", event);
    if (event != LORVAN_VFS_MONITOR_EVENT_CHANGED)
      follow_name(handle);
  }
}

void KernelWatcher::events_were_lost() {
  for (auto &[handle, binding] : bindings_) {
    // The binding is overwritten in place, so the test below sees the new state. A file that is
    // still there may have been modified unseen, hence the extra event.
    follow_name(handle);
    if (binding.exists)
      report_(handle, "", LORVAN_VFS_MONITOR_EVENT_CHANGED);
  }
}

void KernelWatcher::dispatch(int watch, guint32 mask, std::string_view name) {
  // This comes first because an overflow belongs to no watch.
  if (mask & IN_Q_OVERFLOW) {
    events_were_lost();
  } else if (mask & kAppeared) {
    entry_changed(watch, name, LORVAN_VFS_MONITOR_EVENT_CREATED);
  } else if (mask & kVanished) {
    entry_changed(watch, name, LORVAN_VFS_MONITOR_EVENT_DELETED);
  } else if (!name.empty()) {
    entry_changed(watch, name, LORVAN_VFS_MONITOR_EVENT_CHANGED);
  } else if (mask & IN_MODIFY) {
    for (LorvanVfsMonitorHandle *handle : listeners_of(watch, ""))
      report_(handle, "", LORVAN_VFS_MONITOR_EVENT_CHANGED);
  } else {
    // The watched file itself was deleted, moved away or unmounted.
    for (LorvanVfsMonitorHandle *handle : listeners_of(watch, std::nullopt))
      follow_name(handle);
  }
}

bool KernelWatcher::read_events() {
  alignas(inotify_event) char buffer[kReadBufferSize];
  while (inotify_) {
    ssize_t length = read(inotify_.get(), buffer, sizeof buffer);
    if (length <= 0)
      return length == 0 || errno == EAGAIN || errno == EINTR;

    // The kernel hands over whole events only.
    for (const char *next = buffer; next < buffer + length;) {
      auto *event = reinterpret_cast<const inotify_event *>(next);
      dispatch(event->wd, event->mask, event->len > 0 ? event->name : "");
      // `len` covers the name with its padding, so it leads to the next event.
      next += sizeof(inotify_event) + event->len;
    }
  }
  return false;
}
