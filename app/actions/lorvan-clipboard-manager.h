// Files on a display's clipboard, in the format that other programs of the desktop understand.
//
// The property "can-paste" says whether the clipboard offers files. The signal "changed" follows every
// look at what it offers.
#pragma once

#include "util/kit.h"

struct LorvanFile;
struct LorvanVfsPath;

ZOV_DECLARE_TYPE(LorvanClipboardManager, lorvan_clipboard_manager, LORVAN, CLIPBOARD_MANAGER, GObject)

Ref<LorvanClipboardManager> lorvan_clipboard_manager_get_for_display(GdkDisplay *display);

bool lorvan_clipboard_manager_get_can_paste(LorvanClipboardManager *manager);
bool lorvan_clipboard_manager_is_file_cut(LorvanClipboardManager *manager, const LorvanFile *file);

// `files` is a list of LorvanFile.
void lorvan_clipboard_manager_copy_files(LorvanClipboardManager *manager, GList *files);
void lorvan_clipboard_manager_cut_files(LorvanClipboardManager *manager, GList *files);

// Asks for the clipboard's files, and copies, moves or links them once they arrive. `widget` is the parent
// of any dialog and may be gone by then. It and the closure may be null.
void lorvan_clipboard_manager_paste_files(LorvanClipboardManager *manager, LorvanVfsPath *target_path,
                                          GtkWidget *widget, GClosure *new_files_closure, bool link = false);
