// The choices that the renamers offer. Settings files hold the values' names, and combo boxes their nicks.
#pragma once

#include "extension/lorvanx-provider-plugin.h"

enum LorvanSbrCaseRenamerMode {
  LORVAN_SBR_CASE_RENAMER_MODE_LOWER,
  LORVAN_SBR_CASE_RENAMER_MODE_UPPER,
  LORVAN_SBR_CASE_RENAMER_MODE_CAMEL,
};

enum LorvanSbrInsertMode {
  LORVAN_SBR_INSERT_MODE_INSERT,
  LORVAN_SBR_INSERT_MODE_OVERWRITE,
};

enum LorvanSbrNumberMode {
  LORVAN_SBR_NUMBER_MODE_123,
  LORVAN_SBR_NUMBER_MODE_010203,
  LORVAN_SBR_NUMBER_MODE_001002003,
  LORVAN_SBR_NUMBER_MODE_000100020003,
  LORVAN_SBR_NUMBER_MODE_ABC,
};

enum LorvanSbrOffsetMode {
  LORVAN_SBR_OFFSET_MODE_LEFT,
  LORVAN_SBR_OFFSET_MODE_RIGHT,
};

// The order of the Old name, the Text and the Number.
enum LorvanSbrTextMode {
  LORVAN_SBR_TEXT_MODE_OTN,
  LORVAN_SBR_TEXT_MODE_NTO,
  LORVAN_SBR_TEXT_MODE_TN,
  LORVAN_SBR_TEXT_MODE_NT,
};

enum LorvanSbrDateMode {
  LORVAN_SBR_DATE_MODE_NOW,
  LORVAN_SBR_DATE_MODE_ATIME,
  LORVAN_SBR_DATE_MODE_MTIME,
  LORVAN_SBR_DATE_MODE_TAKEN,
};

GType lorvan_sbr_case_renamer_mode_get_type();
GType lorvan_sbr_insert_mode_get_type();
GType lorvan_sbr_number_mode_get_type();
GType lorvan_sbr_offset_mode_get_type();
GType lorvan_sbr_text_mode_get_type();
GType lorvan_sbr_date_mode_get_type();

void lorvan_sbr_register_enum_types(LorvanxProviderPlugin *plugin);
