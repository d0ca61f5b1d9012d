// A folder as rows of icons, with the names below them or, by the property "text-beside-icons", beside them.
#pragma once

#include "app/views/lorvan-abstract-icon-view.h"

ZOV_DECLARE_TYPE(LorvanIconView, lorvan_icon_view, LORVAN, ICON_VIEW, LorvanAbstractIconView)
