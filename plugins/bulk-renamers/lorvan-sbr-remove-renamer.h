// Cuts a range of characters out of names.
#pragma once

#include "extension/lorvanx-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

ZOV_DECLARE_TYPE(LorvanSbrRemoveRenamer, lorvan_sbr_remove_renamer, LORVAN_SBR, REMOVE_RENAMER,
                 LorvanxRenamer)

void lorvan_sbr_remove_renamer_register_type(LorvanxProviderPlugin *plugin);

guint lorvan_sbr_remove_renamer_get_end_offset(LorvanSbrRemoveRenamer *renamer);
void lorvan_sbr_remove_renamer_set_end_offset(LorvanSbrRemoveRenamer *renamer, guint end_offset);

LorvanSbrOffsetMode lorvan_sbr_remove_renamer_get_end_offset_mode(LorvanSbrRemoveRenamer *renamer);
void lorvan_sbr_remove_renamer_set_end_offset_mode(LorvanSbrRemoveRenamer *renamer,
                                                   LorvanSbrOffsetMode end_offset_mode);

guint lorvan_sbr_remove_renamer_get_start_offset(LorvanSbrRemoveRenamer *renamer);
void lorvan_sbr_remove_renamer_set_start_offset(LorvanSbrRemoveRenamer *renamer, guint start_offset);

LorvanSbrOffsetMode lorvan_sbr_remove_renamer_get_start_offset_mode(LorvanSbrRemoveRenamer *renamer);
void lorvan_sbr_remove_renamer_set_start_offset_mode(LorvanSbrRemoveRenamer *renamer,
                                                     LorvanSbrOffsetMode start_offset_mode);
