// One extension as a type module: built into the program, or loaded from the extension directory.
#pragma once

#include "extension/lorvanx-provider-plugin.h"

// A shared object exports these as lorvan_extension_initialize, _shutdown and _list_types.
struct LorvanxEntryPoints {
  void (*initialize)(LorvanxProviderPlugin *plugin);
  void (*shutdown)();
  void (*list_types)(const GType **types, int *n_types);
};

ZOV_DECLARE_TYPE(LorvanxProviderModule, lorvanx_provider_module, LORVANX, PROVIDER_MODULE, GTypeModule)

// Once a module has registered a type, the type system needs it for the rest of the run.
Ref<LorvanxProviderModule> lorvanx_provider_module_new(const char *filename);
Ref<LorvanxProviderModule> lorvanx_provider_module_new_builtin(const LorvanxEntryPoints &entry_points);

// The provider types of a loaded module.
void lorvanx_provider_module_list_types(LorvanxProviderModule *module, const GType **types, int *n_types);
