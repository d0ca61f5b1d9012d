// Puts the custom actions into the context menus and runs them, and offers the dialog that manages them.
#pragma once

#include "extension/lorvanx-provider-plugin.h"

ZOV_DECLARE_TYPE(LorvanUcaProvider, lorvan_uca_provider, LORVAN_UCA, PROVIDER, GObject)

void lorvan_uca_provider_register_type(LorvanxProviderPlugin *plugin);
