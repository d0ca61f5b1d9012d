// Inserts a text into names, or writes it over a part of them.
#pragma once

#include "extension/lorvanx-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

// Declares the renamer's type, its registration with the plugin and the accessors of its settings.
// The offset and its mode together form one position, and the insert mode decides what happens to
// the characters there.
ZOV_DECLARE_TYPE(LorvanSbrInsertRenamer, lorvan_sbr_insert_renamer, LORVAN_SBR, INSERT_RENAMER,
                 LorvanxRenamer)

void lorvan_sbr_insert_renamer_register_type(LorvanxProviderPlugin *plugin);

LorvanSbrInsertMode lorvan_sbr_insert_renamer_get_mode(LorvanSbrInsertRenamer *renamer);
void lorvan_sbr_insert_renamer_set_mode(LorvanSbrInsertRenamer *renamer, LorvanSbrInsertMode mode);

guint lorvan_sbr_insert_renamer_get_offset(LorvanSbrInsertRenamer *renamer);
void lorvan_sbr_insert_renamer_set_offset(LorvanSbrInsertRenamer *renamer, guint offset);

LorvanSbrOffsetMode lorvan_sbr_insert_renamer_get_offset_mode(LorvanSbrInsertRenamer *renamer);
// Selects the end from which the offset counts; the offset's number is kept when this changes.
void lorvan_sbr_insert_renamer_set_offset_mode(LorvanSbrInsertRenamer *renamer,
                                               LorvanSbrOffsetMode offset_mode);

const char *lorvan_sbr_insert_renamer_get_text(LorvanSbrInsertRenamer *renamer);
// Null is allowed, and process() treats it as empty. Invalid UTF-8 is rejected.
void lorvan_sbr_insert_renamer_set_text(LorvanSbrInsertRenamer *renamer, const char *text);
