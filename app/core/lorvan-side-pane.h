// A component beside the view, with the property "show-hidden".
#pragma once

#include "app/core/lorvan-component.h"

ZOV_DECLARE_INTERFACE(LorvanSidePane, lorvan_side_pane, LORVAN, SIDE_PANE)

struct LorvanSidePaneIface {
  GTypeInterface parent;
  // An implementer sets both pointers in its interface init function. They use gboolean, GLib's
  // int, while the wrappers below take and give bool.
  gboolean (*get_show_hidden)(LorvanSidePane *pane);
  void (*set_show_hidden)(LorvanSidePane *pane, gboolean show_hidden);
};

bool lorvan_side_pane_get_show_hidden(LorvanSidePane *pane);
void lorvan_side_pane_set_show_hidden(LorvanSidePane *pane, bool show_hidden);
