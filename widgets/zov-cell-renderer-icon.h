// A cell that shows "icon", a themed icon's name or an image's absolute file name, at "size" pixels.
// With "follow-state" it is tinted when selected and brightened under the pointer.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(ZovCellRendererIcon, zov_cell_renderer_icon, ZOV, CELL_RENDERER_ICON, GtkCellRenderer)

GtkCellRenderer *zov_cell_renderer_icon_new();
