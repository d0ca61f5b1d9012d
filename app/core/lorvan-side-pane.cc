/*
 * Registers the side pane interface and its property, and passes the two calls on to the
 * implementing class, which must have filled in both function pointers because neither is checked.
 */
#include "app/core/lorvan-side-pane.h"

ZOV_DEFINE_INTERFACE(LorvanSidePane, lorvan_side_pane, GTK_TYPE_WIDGET, lorvan_component_get_type())

static void lorvan_side_pane_default_init(LorvanSidePaneIface *iface) {
  g_object_interface_install_property(
      iface, g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, G_PARAM_READWRITE));
}

bool lorvan_side_pane_get_show_hidden(LorvanSidePane *pane) {
  return LORVAN_SIDE_PANE_GET_IFACE(pane)->get_show_hidden(pane);
}

void lorvan_side_pane_set_show_hidden(LorvanSidePane *pane, bool show_hidden) {
  LORVAN_SIDE_PANE_GET_IFACE(pane)->set_show_hidden(pane, show_hidden);
}
