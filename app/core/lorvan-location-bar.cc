/*
 * Defines the location bar interface and hands each focus request, with its text, straight to the
 * implementing class.
 */
#include "app/core/lorvan-location-bar.h"

ZOV_DEFINE_INTERFACE(LorvanLocationBar, lorvan_location_bar, lorvan_component_get_type())

static void lorvan_location_bar_default_init(LorvanLocationBarIface *) {}

bool lorvan_location_bar_accept_focus(LorvanLocationBar *bar, const char *initial_text) {
  return LORVAN_LOCATION_BAR_GET_IFACE(bar)->accept_focus(bar, initial_text);
}
