/*
 * Forwards the calls of an extension to whatever object implements the plugin interface. Each
 * wrapper checks its arguments first and then calls the matching slot, so an implementer receives
 * only arguments that passed these checks. Registering a class is built from two of the wrappers:
 * one call for the type, then one for each interface. When a check fails, GLib logs a critical
 * message and the wrapper returns false, G_TYPE_INVALID or nothing.
 */
#include "extension/lorvanx-provider-plugin.h"

ZOV_DEFINE_INTERFACE(LorvanxProviderPlugin, lorvanx_provider_plugin)

static void lorvanx_provider_plugin_default_init(LorvanxProviderPluginIface *iface) {
  // An interface only declares the property, so each implementing class has to override it. With
  // explicit notify, GObject sends no notification on its own when the property is set; the
  // implementer does so when the value really changes.
  g_object_interface_install_property(
      iface, g_param_spec_boolean("resident", _("Resident"), _("Don't unload the plugin from memory"), FALSE,
                                  G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY));
}

bool lorvanx_provider_plugin_get_resident(LorvanxProviderPlugin *plugin) {
  g_return_val_if_fail(LORVANX_IS_PROVIDER_PLUGIN(plugin), false);
  // The slots are called without a null check, here and in the other wrappers, so an implementer
  // must fill them all.
  return LORVANX_PROVIDER_PLUGIN_GET_IFACE(plugin)->get_resident(plugin);
}

void lorvanx_provider_plugin_set_resident(LorvanxProviderPlugin *plugin, bool resident) {
  g_return_if_fail(LORVANX_IS_PROVIDER_PLUGIN(plugin));
  LORVANX_PROVIDER_PLUGIN_GET_IFACE(plugin)->set_resident(plugin, resident);
}

GType lorvanx_provider_plugin_register_type(LorvanxProviderPlugin *plugin, GType type_parent,
                                            const char *type_name, const GTypeInfo *type_info,
                                            GTypeFlags flags) {
  g_return_val_if_fail(LORVANX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
  // Rejects a parent that was declared final or that is no registered type, such as one whose own
  // registration has not run yet.
  g_return_val_if_fail(G_TYPE_IS_DERIVABLE(type_parent), G_TYPE_INVALID);
  g_return_val_if_fail(type_name != NULL && *type_name != '\0', G_TYPE_INVALID);
  g_return_val_if_fail(type_info != NULL, G_TYPE_INVALID);
  return LORVANX_PROVIDER_PLUGIN_GET_IFACE(plugin)->register_type(plugin, type_parent, type_name, type_info,
                                                                  flags);
}

void lorvanx_provider_plugin_add_interface(LorvanxProviderPlugin *plugin, GType instance_type,
                                           GType interface_type, const GInterfaceInfo *interface_info) {
  g_return_if_fail(LORVANX_IS_PROVIDER_PLUGIN(plugin));
  // The interface must already be known to the type system at this point.
  g_return_if_fail(G_TYPE_IS_INTERFACE(interface_type));
  g_return_if_fail(interface_info != NULL);
  LORVANX_PROVIDER_PLUGIN_GET_IFACE(plugin)->add_interface(plugin, instance_type, interface_type,
                                                           interface_info);
}

GType lorvanx_provider_plugin_register_enum(LorvanxProviderPlugin *plugin, const char *name,
                                            const GEnumValue *const_static_values) {
  g_return_val_if_fail(LORVANX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
  g_return_val_if_fail(name != NULL && *name != '\0', G_TYPE_INVALID);
  // GLib keeps the pointer to this array instead of copying it, so the array must outlive the type
  // and end with an all-zero entry. The same holds for flags.
  g_return_val_if_fail(const_static_values != NULL, G_TYPE_INVALID);
  return LORVANX_PROVIDER_PLUGIN_GET_IFACE(plugin)->register_enum(plugin, name, const_static_values);
}

GType lorvanx_provider_plugin_register_flags(LorvanxProviderPlugin *plugin, const char *name,
                                             const GFlagsValue *const_static_values) {
  g_return_val_if_fail(LORVANX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
  g_return_val_if_fail(name != NULL && *name != '\0', G_TYPE_INVALID);
  g_return_val_if_fail(const_static_values != NULL, G_TYPE_INVALID);
  return LORVANX_PROVIDER_PLUGIN_GET_IFACE(plugin)->register_flags(plugin, name, const_static_values);
}

GType lorvanx_provider_plugin_register_class(LorvanxProviderPlugin *plugin, GType parent, const char *name,
                                             const GTypeInfo &info, GTypeFlags flags,
                                             std::initializer_list<Implementation> implementations) {
  // The type comes first because adding an interface needs its id. With two implementations this
  // makes one register call and two add calls; with an empty list only the type is registered.
  GType type = lorvanx_provider_plugin_register_type(plugin, parent, name, &info, flags);
  for (const Implementation &implementation : implementations)
    lorvanx_provider_plugin_add_interface(plugin, type, implementation.interface, &implementation.info);
  return type;
}
