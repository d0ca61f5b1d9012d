// A component that shows where the window is, above the view.
#pragma once

#include "app/core/lorvan-component.h"

ZOV_DECLARE_INTERFACE(LorvanLocationBar, lorvan_location_bar, LORVAN, LOCATION_BAR)

struct LorvanLocationBarIface {
  GTypeInterface parent;
  gboolean (*accept_focus)(LorvanLocationBar *bar, const char *initial_text);
};

// Whether the bar took the keyboard focus for a location to be typed. The text may be null.
bool lorvan_location_bar_accept_focus(LorvanLocationBar *bar, const char *initial_text);
