#include "util/kit/type.h"

GType register_class(GType parent, const char *name, const GTypeInfo &info, GTypeFlags flags,
                     std::initializer_list<Implementation> implementations) {
  GType type = g_type_register_static(parent, g_intern_static_string(name), &info, flags);
  for (const Implementation &implementation : implementations)
    g_type_add_interface_static(type, implementation.interface, &implementation.info);
  return type;
}

GType register_interface(const char *name, size_t size, GClassInitFunc default_init,
                         std::initializer_list<GType> prerequisites) {
  GType type = g_type_register_static_simple(G_TYPE_INTERFACE, g_intern_static_string(name), size,
                                             default_init, 0, nullptr, GTypeFlags(0));
  for (GType prerequisite : prerequisites)
    g_type_interface_add_prerequisite(type, prerequisite);
  return type;
}
