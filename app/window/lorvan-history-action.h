// An action whose tool button has a drop-down menu. "show-menu" (GtkMenu *) asks for a new one to be filled.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanHistoryAction, lorvan_history_action, LORVAN, HISTORY_ACTION, GtkAction)

// Insensitive at first.
Ref<GtkAction> lorvan_history_action_new(const char *name, const char *label, const char *tooltip,
                                         const char *stock_id);
