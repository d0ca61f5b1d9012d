// Replaces a text in names, or the match of a regular expression.
#pragma once

#include "extension/lorvanx-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

ZOV_DECLARE_TYPE(LorvanSbrReplaceRenamer, lorvan_sbr_replace_renamer, LORVAN_SBR, REPLACE_RENAMER,
                 LorvanxRenamer)

void lorvan_sbr_replace_renamer_register_type(LorvanxProviderPlugin *plugin);

bool lorvan_sbr_replace_renamer_get_case_sensitive(LorvanSbrReplaceRenamer *renamer);
void lorvan_sbr_replace_renamer_set_case_sensitive(LorvanSbrReplaceRenamer *renamer, bool case_sensitive);

const char *lorvan_sbr_replace_renamer_get_pattern(LorvanSbrReplaceRenamer *renamer);
void lorvan_sbr_replace_renamer_set_pattern(LorvanSbrReplaceRenamer *renamer, const char *pattern);

const char *lorvan_sbr_replace_renamer_get_replacement(LorvanSbrReplaceRenamer *renamer);
void lorvan_sbr_replace_renamer_set_replacement(LorvanSbrReplaceRenamer *renamer, const char *replacement);

bool lorvan_sbr_replace_renamer_get_regexp(LorvanSbrReplaceRenamer *renamer);
void lorvan_sbr_replace_renamer_set_regexp(LorvanSbrReplaceRenamer *renamer, bool regexp);
