// A folder as a table, with the columns that the shared column model asks for.
#pragma once

#include "app/views/lorvan-standard-view.h"

ZOV_DECLARE_TYPE(LorvanDetailsView, lorvan_details_view, LORVAN, DETAILS_VIEW, LorvanStandardView)

// Fixed columns keep their widths, so that no row need be measured; others grow with their texts.
bool lorvan_details_view_get_fixed_columns(LorvanDetailsView *view);
void lorvan_details_view_set_fixed_columns(LorvanDetailsView *view, bool fixed_columns);
