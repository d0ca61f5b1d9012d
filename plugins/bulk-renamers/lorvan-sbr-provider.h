// Offers the six renamers to the bulk-rename dialog.
#pragma once

#include "extension/lorvanx-provider-plugin.h"

ZOV_DECLARE_TYPE(LorvanSbrProvider, lorvan_sbr_provider, LORVAN_SBR, PROVIDER, GObject)

void lorvan_sbr_provider_register_type(LorvanxProviderPlugin *plugin);
