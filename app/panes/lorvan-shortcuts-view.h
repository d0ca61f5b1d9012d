// The list of shortcuts. Bookmarks are reordered by dragging them, and added by dropping folders between
// rows.
//
//   "shortcut-activated" (LorvanFile *)
#pragma once

#include "app/panes/lorvan-places-view.h"

ZOV_DECLARE_TYPE(LorvanShortcutsView, lorvan_shortcuts_view, LORVAN, SHORTCUTS_VIEW, LorvanPlacesView)

GtkWidget *lorvan_shortcuts_view_new();

// Selects nothing when the file, which may be null, has no row.
void lorvan_shortcuts_view_select_by_file(LorvanShortcutsView *view, LorvanFile *file);
