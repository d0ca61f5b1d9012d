// Numbers files by their place in the list.
#pragma once

#include "extension/lorvanx-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

ZOV_DECLARE_TYPE(LorvanSbrNumberRenamer, lorvan_sbr_number_renamer, LORVAN_SBR, NUMBER_RENAMER,
                 LorvanxRenamer)

void lorvan_sbr_number_renamer_register_type(LorvanxProviderPlugin *plugin);

LorvanSbrNumberMode lorvan_sbr_number_renamer_get_mode(LorvanSbrNumberRenamer *renamer);
void lorvan_sbr_number_renamer_set_mode(LorvanSbrNumberRenamer *renamer, LorvanSbrNumberMode mode);

const char *lorvan_sbr_number_renamer_get_start(LorvanSbrNumberRenamer *renamer);
void lorvan_sbr_number_renamer_set_start(LorvanSbrNumberRenamer *renamer, const char *start);

const char *lorvan_sbr_number_renamer_get_text(LorvanSbrNumberRenamer *renamer);
void lorvan_sbr_number_renamer_set_text(LorvanSbrNumberRenamer *renamer, const char *text);

LorvanSbrTextMode lorvan_sbr_number_renamer_get_text_mode(LorvanSbrNumberRenamer *renamer);
void lorvan_sbr_number_renamer_set_text_mode(LorvanSbrNumberRenamer *renamer, LorvanSbrTextMode text_mode);
