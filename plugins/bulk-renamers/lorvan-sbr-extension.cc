/*
 * Connects the bulk renamers to the plugin host through a table of three entry points.
 * Initialisation registers the enums and classes and then records the provider's type, which is
 * the one type that the listing reports.
 */
#include "plugins/bulk-renamers/lorvan-sbr-case-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-date-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-insert-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-number-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-provider.h"
#include "plugins/bulk-renamers/lorvan-sbr-remove-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-replace-renamer.h"
#include "plugins/lorvan-builtin-extensions.h"

// Static because the listing hands out its address, which must stay valid after the call returns.
static GType provider_type;

static void lorvan_sbr_extension_initialize(LorvanxProviderPlugin *plugin) {
  // The enums come first because the renamers' properties are defined with their types.
  lorvan_sbr_register_enum_types(plugin);
  lorvan_sbr_case_renamer_register_type(plugin);
  lorvan_sbr_insert_renamer_register_type(plugin);
  lorvan_sbr_number_renamer_register_type(plugin);
  lorvan_sbr_provider_register_type(plugin);
  lorvan_sbr_remove_renamer_register_type(plugin);
  lorvan_sbr_replace_renamer_register_type(plugin);
  lorvan_sbr_date_renamer_register_type(plugin);
  provider_type = lorvan_sbr_provider_get_type();
}

static void lorvan_sbr_extension_shutdown() {}

// Gives a useful type only after initialisation has filled in provider_type.
static void lorvan_sbr_extension_list_types(const GType **types, int *n_types) {
  *types = &provider_type;
  *n_types = 1;
}

const LorvanxEntryPoints kBulkRenamersExtension = {
    lorvan_sbr_extension_initialize, lorvan_sbr_extension_shutdown, lorvan_sbr_extension_list_types};
