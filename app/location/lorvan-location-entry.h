// The location bar for typing: a path entry, and a button that drops down the shortcuts.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanLocationEntry, lorvan_location_entry, LORVAN, LOCATION_ENTRY, GtkHBox)

struct LorvanLocationEntryClass {
  GtkHBoxClass parent_class;

  // "reset", on Escape: shows the current folder again.
  gboolean (*reset)(LorvanLocationEntry *entry);
};
