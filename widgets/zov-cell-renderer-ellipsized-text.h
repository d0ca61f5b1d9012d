// A text cell that, with "follow-state", draws the selection and the focus closely around its text.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(ZovCellRendererEllipsizedText, zov_cell_renderer_ellipsized_text, ZOV,
                 CELL_RENDERER_ELLIPSIZED_TEXT, GtkCellRendererText)

GtkCellRenderer *zov_cell_renderer_ellipsized_text_new();
