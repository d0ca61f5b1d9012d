/*
 * Implements a GTypeModule that gets its three entry points either from a shared library or
 * directly from the program. Using the module runs load, which opens the library if there is one
 * and then lets the extension register its types through the plugin interface. Dropping the last
 * use runs unload, which reverses this. Listing types works only while the entry points are set.
 */
#include "extension/lorvanx-provider-module.h"

#include <gmodule.h>

#include "vfs/extra-resource.h"

ZOV_FREED_BY(GModule, g_module_close)

struct LorvanxProviderModulePrivate {
  // Stays empty for a built-in module, which has no library to open or close.
  Owned<GModule> library;
  bool resident = false;
  bool builtin = false;
  LorvanxEntryPoints entry_points{};
};

static bool get_resident(LorvanxProviderModule *self) {
  return priv(self).resident;
}

static void set_resident(LorvanxProviderModule *self, bool resident) {
  auto &module = priv(self);
  // A built-in module that is resident ignores all further changes. Returning early also keeps
  // "resident" from being announced when its value stays the same.
  if (module.resident == resident || (module.builtin && module.resident))
    return;
  module.resident = resident;
  g_object_notify(G_OBJECT(self), "resident");
}

static void plugin_init(LorvanxProviderPluginIface *iface) {
  iface->get_resident = slot<get_resident>;
  iface->set_resident = slot<set_resident>;
  // The registration slots go straight to GTypeModule, which ties each type to this module.
  iface->register_type = slot<g_type_module_register_type>;
  iface->add_interface = slot<g_type_module_add_interface>;
  iface->register_enum = slot<g_type_module_register_enum>;
  iface->register_flags = slot<g_type_module_register_flags>;
}

ZOV_DEFINE_TYPE(LorvanxProviderModule, lorvanx_provider_module, G_TYPE_TYPE_MODULE,
                implements<plugin_init>(lorvanx_provider_plugin_get_type()))

static bool open_library(LorvanxProviderModule *self) {
  const char *name = G_TYPE_MODULE(self)->name;
  std::string path = join_path(extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_LORVANXDIR), name);
  // Extensions export the same three symbol names, so local binding keeps the symbols of one from
  // resolving to those of another.
  auto library = own(g_module_open(path.c_str(), GModuleFlags(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL)));
  if (!library) {
    g_warning("Failed to load plugin `%s': %s", name, g_module_error());
    return false;
  }

  auto find = [&](const char *symbol, auto *function) {
    return g_module_symbol(library.get(), symbol, reinterpret_cast<gpointer *>(function));
  };
  // The pointers are gathered in a local first. If one symbol is missing, the module keeps its
  // former state and the library is closed on return.
  LorvanxEntryPoints found{};
  if (!find("lorvan_extension_shutdown", &found.shutdown) ||
      !find("lorvan_extension_initialize", &found.initialize) ||
      !find("lorvan_extension_list_types", &found.list_types)) {
    g_warning("Plugin `%s' lacks required symbols.", name);
    return false;
  }
  priv(self).library = std::move(library);
  priv(self).entry_points = found;
  return true;
}

static bool load(LorvanxProviderModule *self) {
  auto &module = priv(self);
  if (!module.builtin && !open_library(self))
    return false;
  module.entry_points.initialize(LORVANX_PROVIDER_PLUGIN(self));
  // After this call GLib ignores requests to close the library, so the reset in unload no longer
  // removes its code from memory.
  if (module.library && module.resident)
    g_module_make_resident(module.library.get());
  return true;
}

static void unload(LorvanxProviderModule *self) {
  auto &module = priv(self);
  // Shutdown has to run before the library closes, since its code lives there. The pointers into
  // the library are then cleared, while a built-in module keeps its own for another load.
  module.entry_points.shutdown();
  module.library.reset();
  if (!module.builtin)
    module.entry_points = {};
}

static void lorvanx_provider_module_class_init(LorvanxProviderModuleClass *klass) {
  G_TYPE_MODULE_CLASS(klass)->load = slot<load>;
  G_TYPE_MODULE_CLASS(klass)->unload = slot<unload>;
  override_property(klass, "resident", get_resident, set_resident);
}

static void lorvanx_provider_module_init(LorvanxProviderModule *) {}

Ref<LorvanxProviderModule> lorvanx_provider_module_new(const char *filename) {
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(*filename != '\0', nullptr);
  auto module = make_object<LorvanxProviderModule>(lorvanx_provider_module_get_type());
  g_type_module_set_name(G_TYPE_MODULE(module.get()), filename);
  return module;
}

Ref<LorvanxProviderModule> lorvanx_provider_module_new_builtin(const LorvanxEntryPoints &entry_points) {
  auto module = make_object<LorvanxProviderModule>(lorvanx_provider_module_get_type());
  // Writes the fields directly, so no notification is sent.
  priv(module) = {.resident = true, .builtin = true, .entry_points = entry_points};
  return module;
}

void lorvanx_provider_module_list_types(LorvanxProviderModule *module, const GType **types, int *n_types) {
  g_return_if_fail(LORVANX_IS_PROVIDER_MODULE(module));
  // Fails for a library module that is not loaded.
  g_return_if_fail(priv(module).entry_points.list_types != NULL);
  g_return_if_fail(n_types != NULL);
  g_return_if_fail(types != NULL);
  priv(module).entry_points.list_types(types, n_types);
}
