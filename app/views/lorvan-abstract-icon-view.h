// The base of the views that show a grid: their sorting menu, type-ahead search, clicks and gestures.
#pragma once

#include "app/views/lorvan-standard-view.h"

ZOV_DECLARE_TYPE(LorvanAbstractIconView, lorvan_abstract_icon_view, LORVAN, ABSTRACT_ICON_VIEW,
                 LorvanStandardView)
