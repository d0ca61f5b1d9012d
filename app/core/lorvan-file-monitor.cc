/*
 * Passes news of changed and destroyed files on to whoever listens to the monitor's signals.
 * Reports come in through free functions, which tell nobody while no monitor exists. Changes
 * reported during a freeze are collected and come out as one list at its end, while destruction is
 * told at once even then.
 */
#include "app/core/lorvan-file-monitor.h"

using Files = std::vector<Ref<LorvanFile>>;

struct LorvanFileMonitorPrivate {
  Files pending;  // while frozen
  int freeze_count = 0;
  Files postponed;
  Source postponed_report;
};

ZOV_DEFINE_TYPE(LorvanFileMonitor, lorvan_file_monitor, G_TYPE_OBJECT)

static LorvanFileMonitor *the_monitor;
static guint file_changed_signal, files_changed_signal, file_destroyed_signal;

static void dispose(LorvanFileMonitor *self) {
  the_monitor = nullptr;
  // The idle callback refers to the private data, so it must not run once that is gone.
  priv(self).postponed_report.cancel();
  G_OBJECT_CLASS(lorvan_file_monitor_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_file_monitor_class_init(LorvanFileMonitorClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  SignalOptions options{.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS};
  file_changed_signal = define_signal(klass, "file-changed", {lorvan_file_get_type()}, options);
  // The list travels as a bare pointer and is not copied, so a handler may use it only during the
  // signal.
  files_changed_signal = define_signal(klass, "files-changed", {G_TYPE_POINTER}, options);
  file_destroyed_signal = define_signal(klass, "file-destroyed", {lorvan_file_get_type()}, options);
}

static void lorvan_file_monitor_init(LorvanFileMonitor *self) {
  // This pointer holds no reference; dispose clears it.
  the_monitor = self;
}

// The newest comes first in the list.
static void report_all(Files files) {
  if (files.empty())
    return;
  // The vector has its full size from the start, so the addresses of its links stay valid. A, B, C
  // are linked as C, B, A.
  std::vector<GSList> links(files.size());
  for (size_t index = 0; index < files.size(); ++index)
    links[index] = {files[index].get(), index > 0 ? &links[index - 1] : nullptr};
  lorvan_file_monitor_files_changed(&links.back());
}

Ref<LorvanFileMonitor> lorvan_file_monitor_get_default() {
  return shared_instance<LorvanFileMonitor>(lorvan_file_monitor_get_type());
}

void lorvan_file_monitor_file_changed(LorvanFile *file) {
  // A handler may drop the last other reference to the file, which the second signal still needs.
  auto held = retain(file);
  // A change during a freeze gets no "file-changed" afterwards, only its place in the list of
  // "files-changed".
  if (the_monitor && priv(the_monitor).freeze_count == 0)
    g_signal_emit(the_monitor, file_changed_signal, 0, file);
  GSList only{file, nullptr};
  lorvan_file_monitor_files_changed(&only);
}

void lorvan_file_monitor_files_changed(GSList *files) {
  if (!the_monitor)
    return;
  if (priv(the_monitor).freeze_count == 0) {
    g_signal_emit(the_monitor, files_changed_signal, 0, files);
    return;
  }
  for (LorvanFile *file : items<LorvanFile>(files))
    priv(the_monitor).pending.push_back(retain(file));
}

void lorvan_file_monitor_file_destroyed(LorvanFile *file) {
  if (the_monitor)
    g_signal_emit(the_monitor, file_destroyed_signal, 0, file);
}

void lorvan_file_monitor_file_changed_later(LorvanFile *file) {
  if (!the_monitor)
    return;
  auto &monitor = priv(the_monitor);
  monitor.postponed.push_back(retain(file));
  // One report takes along whatever is postponed before it runs. If a freeze is on by then, the
  // files move to pending.
  if (!monitor.postponed_report)
    monitor.postponed_report.when_idle(G_PRIORITY_HIGH_IDLE,
                                       [&monitor] { report_all(std::exchange(monitor.postponed, {})); });
}

void lorvan_file_monitor_set_frozen(bool frozen) {
  if (!the_monitor)
    return;
  auto &monitor = priv(the_monitor);
  // Freezes nest: after two of them, the second thaw reports, and a thaw too many is ignored.
  // pending is emptied before the signal, so changes made by handlers start a new list.
  if (frozen)
    ++monitor.freeze_count;
  else if (monitor.freeze_count > 0 && --monitor.freeze_count == 0)
    report_all(std::exchange(monitor.pending, {}));
}
