// The icon cell of the side panes: with a "volume" it draws that, and otherwise its file as usual.
#pragma once

#include "app/icons/lorvan-icon-renderer.h"

ZOV_DECLARE_TYPE(LorvanShortcutsIconRenderer, lorvan_shortcuts_icon_renderer, LORVAN, SHORTCUTS_ICON_RENDERER,
                 LorvanIconRenderer)

GtkCellRenderer *lorvan_shortcuts_icon_renderer_new();
