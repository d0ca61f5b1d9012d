// Tells of changes to any LorvanFile, so that a listener need not connect to each.
//
//   "file-changed" (LorvanFile *)    not while frozen
//   "files-changed" (GSList *)       for every change; the list may hold a file more than once
//   "file-destroyed" (LorvanFile *)
#pragma once

#include "app/core/lorvan-file.h"

ZOV_DECLARE_TYPE(LorvanFileMonitor, lorvan_file_monitor, LORVAN, FILE_MONITOR, GObject)

Ref<LorvanFileMonitor> lorvan_file_monitor_get_default();

// These do nothing while nobody holds the monitor.
void lorvan_file_monitor_file_changed(LorvanFile *file);
void lorvan_file_monitor_files_changed(GSList *files);
void lorvan_file_monitor_file_destroyed(LorvanFile *file);

// Reports the file in a "files-changed" from the main loop, for a caller whose own caller expects no signal.
void lorvan_file_monitor_file_changed_later(LorvanFile *file);

// Changes wait until the last thaw, and then go out as one "files-changed". The calls come in pairs.
void lorvan_file_monitor_set_frozen(bool frozen);
