// The module as its extension sees it: the place to register types. Property: "resident".
#pragma once

#include "util/kit.h"

// Extensions reach the type system through this interface, so their code need not know which kind
// of module stands behind it.
ZOV_DECLARE_INTERFACE(LorvanxProviderPlugin, lorvanx_provider_plugin, LORVANX, PROVIDER_PLUGIN)

struct LorvanxProviderPluginIface {
  // Must stay the first member, since GObject accesses the start of each interface structure as a
  // GTypeInterface.
  GTypeInterface parent;
  gboolean (*get_resident)(LorvanxProviderPlugin *plugin);
  void (*set_resident)(LorvanxProviderPlugin *plugin, gboolean resident);
  // Returns the id of the new type. With GTypeModule behind the slot, registering the same name
  // after a reload gives the same id again.
  GType (*register_type)(LorvanxProviderPlugin *plugin, GType type_parent, const char *type_name,
                         const GTypeInfo *type_info, GTypeFlags flags);
  void (*add_interface)(LorvanxProviderPlugin *plugin, GType instance_type, GType interface_type,
                        const GInterfaceInfo *interface_info);
  GType (*register_enum)(LorvanxProviderPlugin *plugin, const char *name,
                         const GEnumValue *const_static_values);
  GType (*register_flags)(LorvanxProviderPlugin *plugin, const char *name,
                          const GFlagsValue *const_static_values);
  // Spare room: a new slot can replace one of these pointers without changing the size of the
  // structure or the offsets of the other slots.
  gpointer reserved[4];
};

// A resident plugin stays in memory once it is loaded.
bool lorvanx_provider_plugin_get_resident(LorvanxProviderPlugin *plugin);
void lorvanx_provider_plugin_set_resident(LorvanxProviderPlugin *plugin, bool resident);

GType lorvanx_provider_plugin_register_type(LorvanxProviderPlugin *plugin, GType type_parent,
                                            const char *type_name, const GTypeInfo *type_info,
                                            GTypeFlags flags);
void lorvanx_provider_plugin_add_interface(LorvanxProviderPlugin *plugin, GType instance_type,
                                           GType interface_type, const GInterfaceInfo *interface_info);
GType lorvanx_provider_plugin_register_enum(LorvanxProviderPlugin *plugin, const char *name,
                                            const GEnumValue *const_static_values);
GType lorvanx_provider_plugin_register_flags(LorvanxProviderPlugin *plugin, const char *name,
                                             const GFlagsValue *const_static_values);

// A class together with its interfaces.
GType lorvanx_provider_plugin_register_class(LorvanxProviderPlugin *plugin, GType parent, const char *name,
                                             const GTypeInfo &info, GTypeFlags flags,
                                             std::initializer_list<Implementation> implementations);

// clang-format off

// The kit's ZOV_DEFINE_ macros for an extension. Each also defines
// `void name_register_type(LorvanxProviderPlugin *plugin)`, which the header declares and the extension's
// initialize entry point calls, parents before children.
#define LORVANX_DEFINE_TYPE(Name, name, parent_type, ...) \
  LORVANX_DEFINE_CLASS(Name, name, parent_type, GTypeFlags(0), __VA_ARGS__)

// The type cannot be instantiated itself and serves only as a parent for others.
#define LORVANX_DEFINE_ABSTRACT_TYPE(Name, name, parent_type, ...) \
  LORVANX_DEFINE_CLASS(Name, name, parent_type, G_TYPE_FLAG_ABSTRACT, __VA_ARGS__)

// The macro appends the zero entry that GLib needs at the end, so the list must not contain one:
// two values give an array of three.
#define LORVANX_DEFINE_ENUM(Name, name, ...)                       \
  static const GEnumValue name##_values[] = {__VA_ARGS__, {}};     \
  LORVANX_DEFINE_REGISTRATION(name, lorvanx_provider_plugin_register_enum(plugin, #Name, name##_values))

// The variable arguments become the list of interface implementations and may be empty. The text
// of Name is also the registered type name, so it must be unique in the process.
#define LORVANX_DEFINE_CLASS(Name, name, parent_type, flags, ...)  \
  ZOV_DEFINE_TYPE_INFO(Name, name)                                 \
  LORVANX_DEFINE_REGISTRATION(name,                                \
      lorvanx_provider_plugin_register_class(plugin, parent_type, #Name, name##_info, flags, {__VA_ARGS__}))

// Unlike a usual get_type function, the one made here registers nothing: it returns 0 until the
// register function has run. That is why a parent must be registered before a child whose macro
// names its get_type. The registration expression uses the name "plugin", which is the parameter
// of the generated function.
#define LORVANX_DEFINE_REGISTRATION(name, registration)            \
  static GType name##_type;                                        \
  GType name##_get_type() { return name##_type; }                  \
  void name##_register_type(LorvanxProviderPlugin *plugin) { name##_type = registration; }

// clang-format on
