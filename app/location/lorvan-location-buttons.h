// The path bar: a location bar with one button for each folder from the root down, which scrolls when
// they do not fit. Going up keeps the buttons of the deeper folders.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanLocationButtons, lorvan_location_buttons, LORVAN, LOCATION_BUTTONS, GtkContainer)
