// The entry points of the custom-actions extension.
#include "plugins/custom-actions/lorvan-uca-chooser.h"
#include "plugins/custom-actions/lorvan-uca-editor.h"
#include "plugins/custom-actions/lorvan-uca-provider.h"
#include "plugins/lorvan-builtin-extensions.h"

// Static, because lorvan_uca_extension_list_types gives out its address. It holds the type only
// after lorvan_uca_extension_initialize has run.
static GType provider_type;

static void lorvan_uca_extension_initialize(LorvanxProviderPlugin *plugin) {
  lorvan_uca_chooser_register_type(plugin);
  lorvan_uca_editor_register_type(plugin);
  lorvan_uca_model_register_type(plugin);
  lorvan_uca_provider_register_type(plugin);
  // Read after the registration above, which is what gives the type its value. The other types are
  // registered too, but this one alone is listed.
  provider_type = lorvan_uca_provider_get_type();
}

static void lorvan_uca_extension_shutdown() {}

static void lorvan_uca_extension_list_types(const GType **types, int *n_types) {
  *types = &provider_type;
  *n_types = 1;
}

const LorvanxEntryPoints kCustomActionsExtension = {
    lorvan_uca_extension_initialize, lorvan_uca_extension_shutdown, lorvan_uca_extension_list_types};
