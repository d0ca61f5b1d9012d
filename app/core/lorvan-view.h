// A component that shows the contents of a folder. Its properties are "loading", "statusbar-text",
// "show-hidden", "zoom-level" and "view-flags".
#pragma once

#include "app/core/lorvan-component.h"

ZOV_DECLARE_INTERFACE(LorvanView, lorvan_view, LORVAN, VIEW)

struct LorvanViewIface {
  GTypeInterface parent;
  gboolean (*get_loading)(LorvanView *view);
  const char *(*get_statusbar_text)(LorvanView *view);
  gboolean (*get_show_hidden)(LorvanView *view);
  void (*set_show_hidden)(LorvanView *view, gboolean show_hidden);
  LorvanZoomLevel (*get_zoom_level)(LorvanView *view);
  void (*set_zoom_level)(LorvanView *view, LorvanZoomLevel level);
  void (*reset_zoom_level)(LorvanView *view);
  void (*reload)(LorvanView *view);
  gboolean (*get_visible_range)(LorvanView *view, Ref<LorvanFile> *start_file, Ref<LorvanFile> *end_file);
  void (*scroll_to_file)(LorvanView *view, LorvanFile *file, gboolean select, gboolean use_align,
                         float row_align, float col_align);
};

bool lorvan_view_get_loading(LorvanView *view);
const char *lorvan_view_get_statusbar_text(LorvanView *view);
bool lorvan_view_get_show_hidden(LorvanView *view);
void lorvan_view_set_show_hidden(LorvanView *view, bool show_hidden);
LorvanZoomLevel lorvan_view_get_zoom_level(LorvanView *view);
void lorvan_view_set_zoom_level(LorvanView *view, LorvanZoomLevel level);
void lorvan_view_reset_zoom_level(LorvanView *view);
void lorvan_view_reload(LorvanView *view);

// False when no file is visible. Either pointer may be null.
bool lorvan_view_get_visible_range(LorvanView *view, Ref<LorvanFile> *start_file, Ref<LorvanFile> *end_file);

// Aligns as gtk_tree_view_scroll_to_cell() does. A view that is loading scrolls when it has finished.
void lorvan_view_scroll_to_file(LorvanView *view, LorvanFile *file, bool select, bool use_align,
                                float row_align, float col_align);
