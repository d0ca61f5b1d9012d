// Inserts the current time into names, or one of the times of each file.
#pragma once

#include "extension/lorvanx-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

// Declares the renamer's type, its registration with the plugin and the accessors of its four
// settings. The extension registers the type during initialisation.
ZOV_DECLARE_TYPE(LorvanSbrDateRenamer, lorvan_sbr_date_renamer, LORVAN_SBR, DATE_RENAMER, LorvanxRenamer)

void lorvan_sbr_date_renamer_register_type(LorvanxProviderPlugin *plugin);

LorvanSbrDateMode lorvan_sbr_date_renamer_get_mode(LorvanSbrDateRenamer *renamer);
void lorvan_sbr_date_renamer_set_mode(LorvanSbrDateRenamer *renamer, LorvanSbrDateMode mode);

const char *lorvan_sbr_date_renamer_get_format(LorvanSbrDateRenamer *renamer);
// Null is allowed; text that is not valid UTF-8 is rejected and the former format stays.
void lorvan_sbr_date_renamer_set_format(LorvanSbrDateRenamer *renamer, const char *format);

guint lorvan_sbr_date_renamer_get_offset(LorvanSbrDateRenamer *renamer);
// Counted in characters, from the end of the name that the offset mode selects.
void lorvan_sbr_date_renamer_set_offset(LorvanSbrDateRenamer *renamer, guint offset);

LorvanSbrOffsetMode lorvan_sbr_date_renamer_get_offset_mode(LorvanSbrDateRenamer *renamer);
void lorvan_sbr_date_renamer_set_offset_mode(LorvanSbrDateRenamer *renamer, LorvanSbrOffsetMode offset_mode);
