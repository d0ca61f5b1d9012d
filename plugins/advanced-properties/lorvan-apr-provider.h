// Offers a property page for a single local desktop entry or image.
#pragma once

#include "extension/lorvanx-provider-plugin.h"

ZOV_DECLARE_TYPE(LorvanAprProvider, lorvan_apr_provider, LORVAN_APR, PROVIDER, GObject)

void lorvan_apr_provider_register_type(LorvanxProviderPlugin *plugin);
