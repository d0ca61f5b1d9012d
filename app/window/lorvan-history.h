// The folders that a window has visited. It is a LorvanNavigator, and puts the actions "back" and "forward"
// into its "action-group".
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanHistory, lorvan_history, LORVAN, HISTORY, GObject)

Ref<LorvanHistory> lorvan_history_new();
