// The side pane that shows the folder tree.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanTreePane, lorvan_tree_pane, LORVAN, TREE_PANE, GtkScrolledWindow)
