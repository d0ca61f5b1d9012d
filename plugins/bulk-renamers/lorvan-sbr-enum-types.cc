/*
 * Gives the renamers' enums their GTypes, pairing each enumerator with the label shown to the
 * user. The definitions produce the register and get_type functions, and
 * lorvan_sbr_register_enum_types() runs the registrations for a plugin. That has to happen before
 * the renamers' class_init functions, which pass these types to their property definitions.
 */
#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

// N_() marks a label for translation without translating it here, so the translation is looked up
// where the label is shown. The first argument is the enumerator itself, so renaming one changes
// the name that saved settings have to match.
LORVANX_DEFINE_ENUM(LorvanSbrCaseRenamerMode, lorvan_sbr_case_renamer_mode,
                    ZOV_VALUE(LORVAN_SBR_CASE_RENAMER_MODE_LOWER, N_("lowercase")),
                    ZOV_VALUE(LORVAN_SBR_CASE_RENAMER_MODE_UPPER, N_("UPPERCASE")),
                    ZOV_VALUE(LORVAN_SBR_CASE_RENAMER_MODE_CAMEL, N_("Camelcase")))

LORVANX_DEFINE_ENUM(LorvanSbrInsertMode, lorvan_sbr_insert_mode,
                    ZOV_VALUE(LORVAN_SBR_INSERT_MODE_INSERT, N_("Insert")),
                    ZOV_VALUE(LORVAN_SBR_INSERT_MODE_OVERWRITE, N_("Overwrite")))

LORVANX_DEFINE_ENUM(LorvanSbrNumberMode, lorvan_sbr_number_mode,
                    ZOV_VALUE(LORVAN_SBR_NUMBER_MODE_123, N_("1, 2, 3, ...")),
                    ZOV_VALUE(LORVAN_SBR_NUMBER_MODE_010203, N_("01, 02, 03, ...")),
                    ZOV_VALUE(LORVAN_SBR_NUMBER_MODE_001002003, N_("001, 002, 003, ...")),
                    ZOV_VALUE(LORVAN_SBR_NUMBER_MODE_000100020003, N_("0001, 0002, 0003, ...")),
                    ZOV_VALUE(LORVAN_SBR_NUMBER_MODE_ABC, N_("a, b, c, d, ...")))

LORVANX_DEFINE_ENUM(LorvanSbrOffsetMode, lorvan_sbr_offset_mode,
                    ZOV_VALUE(LORVAN_SBR_OFFSET_MODE_LEFT, N_("From the front (left)")),
                    ZOV_VALUE(LORVAN_SBR_OFFSET_MODE_RIGHT, N_("From the back (right)")))

LORVANX_DEFINE_ENUM(LorvanSbrTextMode, lorvan_sbr_text_mode,
                    ZOV_VALUE(LORVAN_SBR_TEXT_MODE_OTN, N_("Old Name - Text - Number")),
                    ZOV_VALUE(LORVAN_SBR_TEXT_MODE_NTO, N_("Number - Text - Old Name")),
                    ZOV_VALUE(LORVAN_SBR_TEXT_MODE_TN, N_("Text - Number")),
                    ZOV_VALUE(LORVAN_SBR_TEXT_MODE_NT, N_("Number - Text")))

LORVANX_DEFINE_ENUM(LorvanSbrDateMode, lorvan_sbr_date_mode,
                    ZOV_VALUE(LORVAN_SBR_DATE_MODE_NOW, N_("Current")),
                    ZOV_VALUE(LORVAN_SBR_DATE_MODE_ATIME, N_("Date Accessed")),
                    ZOV_VALUE(LORVAN_SBR_DATE_MODE_MTIME, N_("Date Modified")),
                    ZOV_VALUE(LORVAN_SBR_DATE_MODE_TAKEN, N_("Date Picture Taken")))

void lorvan_sbr_register_enum_types(LorvanxProviderPlugin *plugin) {
  // These functions come from the definitions above, under the same prefixes. A new enum needs its
  // own call here as well as a definition.
  lorvan_sbr_case_renamer_mode_register_type(plugin);
  lorvan_sbr_insert_mode_register_type(plugin);
  lorvan_sbr_number_mode_register_type(plugin);
  lorvan_sbr_offset_mode_register_type(plugin);
  lorvan_sbr_text_mode_register_type(plugin);
  lorvan_sbr_date_mode_register_type(plugin);
}
