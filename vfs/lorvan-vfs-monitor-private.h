// The monitor's parts: its handles, its queues of events, and its ear to the kernel. The monitor's mutex
// guards them all.
#pragma once

#include <list>
#include <set>
#include <unordered_map>

#include "vfs/lorvan-vfs-monitor.h"

// Shared with the events that are queued for it, which may outlast its removal.
struct LorvanVfsMonitorHandle : std::enable_shared_from_this<LorvanVfsMonitorHandle> {
  LorvanVfsMonitorCallback callback;  // null once removed
  gpointer user_data;
  Ref<LorvanVfsPath> path;
  bool is_directory;
};

struct LorvanVfsMonitorQueuedEvent {
  std::shared_ptr<LorvanVfsMonitorHandle> handle;
  std::string name;  // of an entry of the folder; empty for the handle's own path
  LorvanVfsMonitorEvent event;
};

// Events in the order they happened, each distinct one once.
class MonitorQueue {
 public:
  bool empty() const { return entries_.empty(); }
  void push(LorvanVfsMonitorHandle *handle, std::string_view name, LorvanVfsMonitorEvent event);
  LorvanVfsMonitorQueuedEvent pop();

 private:
  using Key = std::tuple<LorvanVfsMonitorHandle *, std::string_view, LorvanVfsMonitorEvent>;
  struct KeyHash {
    size_t operator()(const Key &key) const noexcept;
  };

  std::list<LorvanVfsMonitorQueuedEvent> entries_;
  std::unordered_map<Key, std::list<LorvanVfsMonitorQueuedEvent>::iterator, KeyHash> positions_;
};

// Turns inotify's events, which are about inodes, into events about the names that handles watch. For that
// it watches both the file and the nearest folder above it that exists.
class KernelWatcher {
 public:
  using Report = std::function<void(LorvanVfsMonitorHandle *, std::string_view name, LorvanVfsMonitorEvent)>;

  explicit KernelWatcher(Report report);

  // -1 when the kernel cannot be asked; the other calls then do nothing.
  int descriptor() const { return inotify_.get(); }

  void add(LorvanVfsMonitorHandle *handle);
  void remove(LorvanVfsMonitorHandle *handle);

  // Reports all that has happened. False when the descriptor has failed for good.
  bool read_events();

 private:
  static constexpr int kNoWatch = -1;

  struct Binding {
    int file = kNoWatch;
    int ancestor = kNoWatch;
    const LorvanVfsPath *step = nullptr;  // the entry of `ancestor` that leads to the file, or is the file
    bool exists = false;
  };

  // Who listens to a kernel watch: to one name in it or, under the empty name, to the watched file itself.
  using Listener = std::tuple<int, std::string_view, LorvanVfsMonitorHandle *>;

  int add_watch(const LorvanVfsPath *path);
  Binding bind(LorvanVfsMonitorHandle *handle);
  void unlisten(LorvanVfsMonitorHandle *handle, const Binding &binding);
  void drop_if_unused(int watch);
  std::optional<LorvanVfsMonitorEvent> rebind(LorvanVfsMonitorHandle *handle);
  void follow_name(LorvanVfsMonitorHandle *handle);
  std::vector<LorvanVfsMonitorHandle *> listeners_of(int watch, std::optional<std::string_view> name) const;
  void entry_changed(int watch, std::string_view name, LorvanVfsMonitorEvent event);
  void events_were_lost();
  void dispatch(int watch, guint32 mask, std::string_view name);

  Fd inotify_;
  Report report_;
  std::unordered_map<LorvanVfsMonitorHandle *, Binding> bindings_;
  std::set<Listener> listeners_;
};
