// The side pane that lists the shortcuts. It also adds itself to the window's "Send To" menu.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanShortcutsPane, lorvan_shortcuts_pane, LORVAN, SHORTCUTS_PANE, GtkScrolledWindow)
