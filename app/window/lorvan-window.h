// The file manager's main window. It owns the current folder and hands it, through bindings, to its view,
// bars, side pane, history and launcher; they ask for another one with "change-directory".
//
// Properties: "current-directory", "zoom-level", and read-only "show-hidden", "ui-manager", "desktop-window".
#pragma once

#include "app/core/lorvan-enum-types.h"
#include "util/kit.h"

struct LorvanFile;

ZOV_DECLARE_DERIVABLE_TYPE(LorvanWindow, lorvan_window, LORVAN, WINDOW, GtkWindow)

struct LorvanWindowClass {
  GtkWindowClass parent_class;

  // Signals for key bindings.
  gboolean (*back)(LorvanWindow *window);
  gboolean (*reload)(LorvanWindow *window);
  gboolean (*toggle_sidepane)(LorvanWindow *window);
  gboolean (*zoom_in)(LorvanWindow *window);
  gboolean (*zoom_out)(LorvanWindow *window);
  gboolean (*zoom_reset)(LorvanWindow *window);
  gboolean (*go_up)(LorvanWindow *window);
};

// Makes the next window that is constructed the desktop: screen-sized, with an icon view and nothing else.
void lorvan_window_request_desktop();

// The directory may be null. A file that is no folder is refused with an error dialog.
LorvanFile *lorvan_window_get_current_directory(LorvanWindow *window);
void lorvan_window_set_current_directory(LorvanWindow *window, LorvanFile *directory);

void lorvan_window_scroll_to_file(LorvanWindow *window, LorvanFile *file, bool select, bool use_align,
                                  float row_align, float col_align);

void lorvan_window_set_zoom_level(LorvanWindow *window, LorvanZoomLevel level);
