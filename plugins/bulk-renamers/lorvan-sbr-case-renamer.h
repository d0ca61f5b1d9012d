// Changes names to lower case, upper case or capitalised words.
#pragma once

#include "extension/lorvanx-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

ZOV_DECLARE_TYPE(LorvanSbrCaseRenamer, lorvan_sbr_case_renamer, LORVAN_SBR, CASE_RENAMER, LorvanxRenamer)

void lorvan_sbr_case_renamer_register_type(LorvanxProviderPlugin *plugin);

LorvanSbrCaseRenamerMode lorvan_sbr_case_renamer_get_mode(LorvanSbrCaseRenamer *renamer);
void lorvan_sbr_case_renamer_set_mode(LorvanSbrCaseRenamer *renamer, LorvanSbrCaseRenamerMode mode);
