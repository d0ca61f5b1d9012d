/*
 * Defines the interface through which a folder view of whatever kind is controlled. The init
 * function installs the properties, and each wrapper looks up the interface table of the instance
 * and calls the matching function there. No wrapper checks its pointer, so an implementing class
 * must fill in the whole table.
 */
#include "app/core/lorvan-view.h"

ZOV_DEFINE_INTERFACE(LorvanView, lorvan_view, GTK_TYPE_WIDGET, lorvan_component_get_type())

static void lorvan_view_default_init(LorvanViewIface *iface) {
  // GObject expects an implementing class to override each of these properties. "view-flags" has
  // no wrapper below and is reached as a property.
  for (GParamSpec *pspec : {
           g_param_spec_boolean("loading", nullptr, nullptr, FALSE, G_PARAM_READABLE),
           g_param_spec_string("statusbar-text", nullptr, nullptr, nullptr, G_PARAM_READABLE),
           g_param_spec_boolean("show-hidden", nullptr, nullptr, FALSE, G_PARAM_READWRITE),
           g_param_spec_enum("zoom-level", nullptr, nullptr, lorvan_zoom_level_get_type(),
                             LORVAN_ZOOM_LEVEL_NORMAL, G_PARAM_READWRITE),
           g_param_spec_int("view-flags", nullptr, nullptr, 0, kMaxViewFlags, kDefaultViewFlags,
                            G_PARAM_READWRITE),
       })
    g_object_interface_install_property(iface, pspec);
}

bool lorvan_view_get_loading(LorvanView *view) {
  return LORVAN_VIEW_GET_IFACE(view)->get_loading(view);
}

// The string is handed on uncopied, so how long it stays valid is up to the implementation.
const char *lorvan_view_get_statusbar_text(LorvanView *view) {
  return LORVAN_VIEW_GET_IFACE(view)->get_statusbar_text(view);
}

bool lorvan_view_get_show_hidden(LorvanView *view) {
  return LORVAN_VIEW_GET_IFACE(view)->get_show_hidden(view);
}

void lorvan_view_set_show_hidden(LorvanView *view, bool show_hidden) {
  LORVAN_VIEW_GET_IFACE(view)->set_show_hidden(view, show_hidden);
}

LorvanZoomLevel lorvan_view_get_zoom_level(LorvanView *view) {
  return LORVAN_VIEW_GET_IFACE(view)->get_zoom_level(view);
}

void lorvan_view_set_zoom_level(LorvanView *view, LorvanZoomLevel level) {
  LORVAN_VIEW_GET_IFACE(view)->set_zoom_level(view, level);
}

void lorvan_view_reset_zoom_level(LorvanView *view) {
  LORVAN_VIEW_GET_IFACE(view)->reset_zoom_level(view);
}

void lorvan_view_reload(LorvanView *view) {
  LORVAN_VIEW_GET_IFACE(view)->reload(view);
}

// Null pointers are passed on as they are, so the implementation has to test them before it
// writes.
bool lorvan_view_get_visible_range(LorvanView *view, Ref<LorvanFile> *start_file, Ref<LorvanFile> *end_file) {
  return LORVAN_VIEW_GET_IFACE(view)->get_visible_range(view, start_file, end_file);
}

void lorvan_view_scroll_to_file(LorvanView *view, LorvanFile *file, bool select, bool use_align,
                                float row_align, float col_align) {
  LORVAN_VIEW_GET_IFACE(view)->scroll_to_file(view, file, select, use_align, row_align, col_align);
}
