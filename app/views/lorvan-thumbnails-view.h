// The icon view with a zoom level of its own, for looking at pictures.
#pragma once

#include "app/views/lorvan-icon-view.h"

ZOV_DECLARE_TYPE(LorvanThumbnailsView, lorvan_thumbnails_view, LORVAN, THUMBNAILS_VIEW, LorvanIconView)
