// A folder as columns of names beside small icons.
#pragma once

#include "app/views/lorvan-abstract-icon-view.h"

ZOV_DECLARE_TYPE(LorvanCompactView, lorvan_compact_view, LORVAN, COMPACT_VIEW, LorvanAbstractIconView)
