// Draws the icon or thumbnail of a "file", with its "emblems". Also: "size", "follow-state", "drop-file", and
// "view-flags", which decide on thumbnails and on the light selection for this renderer alone.
#pragma once

#include "app/icons/lorvan-icon-factory.h"

ZOV_DECLARE_TYPE(LorvanIconRenderer, lorvan_icon_renderer, LORVAN, ICON_RENDERER, GtkCellRenderer)

GtkCellRenderer *lorvan_icon_renderer_new();

// Quicker than the property, for a cell data function. The file may be null.
void lorvan_icon_renderer_set_file(LorvanIconRenderer *renderer, LorvanFile *file);

// The box that an icon of the renderer's "size" is fitted into.
LorvanIconBox lorvan_icon_renderer_get_box(LorvanIconRenderer *renderer);

// Whether the display's clipboard holds the file as cut. It is defined beside the clipboard manager.
bool lorvan_file_is_cut(LorvanFile *file, GdkDisplay *display);
