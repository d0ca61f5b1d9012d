// The extension that adds the property pages of desktop entries and images.

#include "plugins/advanced-properties/lorvan-apr-desktop-page.h"
#include "plugins/advanced-properties/lorvan-apr-image-page.h"
#include "plugins/advanced-properties/lorvan-apr-provider.h"
#include "plugins/lorvan-builtin-extensions.h"

// Static because the type list hands out its address, which must stay valid after that call.
static GType provider_type;

static void lorvan_apr_extension_initialize(LorvanxProviderPlugin *plugin) {
  // Registered first, since the desktop and image pages name this type as their parent.
  lorvan_apr_abstract_page_register_type(plugin);
  lorvan_apr_desktop_page_register_type(plugin);
  lorvan_apr_image_page_register_type(plugin);
  lorvan_apr_provider_register_type(plugin);
  // Valid only once the provider has been registered above. The pages are not listed, as the
  // provider creates them itself.
  provider_type = lorvan_apr_provider_get_type();
}

static void lorvan_apr_extension_shutdown() {}

static void lorvan_apr_extension_list_types(const GType **types, int *n_types) {
  *types = &provider_type;
  *n_types = 1;
}

const LorvanxEntryPoints kAdvancedPropertiesExtension = {
    lorvan_apr_extension_initialize, lorvan_apr_extension_shutdown, lorvan_apr_extension_list_types};
