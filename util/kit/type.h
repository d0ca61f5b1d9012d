// Classes, interfaces and enumerations as GObject types. widgets/vusk-heading.cc is a whole example.
#pragma once

#include <glib-object.h>

#include <initializer_list>
#include <utility>

#include "util/kit/signature.h"

// clang-format off

// In the header: the instance and class structs, name_get_type(), the cast MODULE_OBJECT(), the test
// MODULE_IS_OBJECT(), and priv(), which gives the class's own code its `NamePrivate`.
#define ZOV_DECLARE_TYPE(Name, name, MODULE, OBJECT, Parent) \
  struct Name##Class { Parent##Class parent_class; };        \
  ZOV_DECLARE_DERIVABLE_TYPE(Name, name, MODULE, OBJECT, Parent)

// The same for a class with virtual slots, whose `struct NameClass` follows by hand.
#define ZOV_DECLARE_DERIVABLE_TYPE(Name, name, MODULE, OBJECT, Parent)                                 \
  struct Name##Class;                                                                                  \
  struct Name##Private;                                                                                \
  struct Name { Parent parent; Name##Private *private_data; };                                         \
  ZOV_DECLARE_CASTS(Name, name, MODULE, OBJECT)                                                        \
  inline Name##Private &priv(const Name *self) { return *self->private_data; }                         \
  inline Name##Class *MODULE##_##OBJECT##_CLASS(gpointer klass) {                                      \
    return G_TYPE_CHECK_CLASS_CAST(klass, name##_get_type(), Name##Class);                             \
  }                                                                                                    \
  inline Name##Class *MODULE##_##OBJECT##_GET_CLASS(gpointer object) {                                 \
    return G_TYPE_INSTANCE_GET_CLASS(object, name##_get_type(), Name##Class);                          \
  }

// An interface, whose `struct NameIface` follows by hand.
#define ZOV_DECLARE_INTERFACE(Name, name, MODULE, OBJECT)                                              \
  struct Name;                                                                                         \
  struct Name##Iface;                                                                                  \
  ZOV_DECLARE_CASTS(Name, name, MODULE, OBJECT)                                                        \
  inline Name##Iface *MODULE##_##OBJECT##_GET_IFACE(gpointer object) {                                 \
    return G_TYPE_INSTANCE_GET_INTERFACE(object, name##_get_type(), Name##Iface);                      \
  }

#define ZOV_DECLARE_CASTS(Name, name, MODULE, OBJECT)                                                  \
  GType name##_get_type();                                                                             \
  inline Name *MODULE##_##OBJECT(gpointer object) {                                                    \
    return G_TYPE_CHECK_INSTANCE_CAST(object, name##_get_type(), Name);                                \
  }                                                                                                    \
  inline bool MODULE##_IS_##OBJECT(gconstpointer object) {                                             \
    return G_TYPE_CHECK_INSTANCE_TYPE(object, name##_get_type());                                      \
  }

// In the source, after `struct NamePrivate`: registers the type on first use, with the interfaces given
// as implements<>(). The source then defines name_class_init() and name_init(), and chains up through
// `name_parent_class`. The private struct is constructed before name_init() and destroyed at
// finalization; its destructor is the class's finalizer.
#define ZOV_DEFINE_TYPE(Name, name, parent_type, ...) \
  ZOV_DEFINE_STATIC_TYPE(Name, name, parent_type, GTypeFlags(0), __VA_ARGS__)

#define ZOV_DEFINE_ABSTRACT_TYPE(Name, name, parent_type, ...) \
  ZOV_DEFINE_STATIC_TYPE(Name, name, parent_type, G_TYPE_FLAG_ABSTRACT, __VA_ARGS__)

#define ZOV_DEFINE_STATIC_TYPE(Name, name, parent_type, flags, ...)                                    \
  ZOV_DEFINE_TYPE_INFO(Name, name)                                                                     \
  GType name##_get_type() {                                                                            \
    static const GType type = register_class(parent_type, #Name, name##_info, flags, {__VA_ARGS__});   \
    return type;                                                                                       \
  }

#define ZOV_DEFINE_TYPE_INFO(Name, name)                                                               \
  static void name##_class_init(Name##Class *klass);                                                   \
  static void name##_init(Name *self);                                                                 \
  static gpointer name##_parent_class;                                                                 \
  static constexpr GTypeInfo name##_info =                                                             \
      class_info<Name, Name##Class, Name##Private, name##_parent_class, name##_class_init, name##_init>();

// The arguments after the names are the prerequisites. The source then defines name_default_init().
#define ZOV_DEFINE_INTERFACE(Name, name, ...)                                                          \
  static void name##_default_init(Name##Iface *iface);                                                 \
  GType name##_get_type() {                                                                            \
    static const GType type = register_interface(#Name, sizeof(Name##Iface), [](gpointer iface, gpointer) { \
      name##_default_init(static_cast<Name##Iface *>(iface));                                          \
    }, {__VA_ARGS__});                                                                                 \
    return type;                                                                                       \
  }

// Defines name_get_type() from rows of ZOV_VALUE(LORVAN_DATE_STYLE_ISO, "iso").
#define ZOV_DEFINE_ENUM(Name, name, ...) \
  ZOV_DEFINE_VALUES(Name, name, GEnumValue, g_enum_register_static, __VA_ARGS__)

#define ZOV_DEFINE_FLAGS(Name, name, ...) \
  ZOV_DEFINE_VALUES(Name, name, GFlagsValue, g_flags_register_static, __VA_ARGS__)

#define ZOV_VALUE(value, nick) {value, #value, nick}

#define ZOV_DEFINE_VALUES(Name, name, Row, register_function, ...)                                     \
  GType name##_get_type() {                                                                            \
    static const Row values[] = {__VA_ARGS__, {}};                                                     \
    static const GType type = register_function(#Name, values);                                        \
    return type;                                                                                       \
  }

// clang-format on

struct Implementation {
  GType interface;
  GInterfaceInfo info;
};

// `implements<tree_model_init>(GTK_TYPE_TREE_MODEL)`, where tree_model_init() fills a GtkTreeModelIface.
template <auto kInit>
Implementation implements(GType interface) {
  auto init = [](gpointer iface, gpointer) { kInit(static_cast<ParameterOf<decltype(kInit), 0>>(iface)); };
  return {interface, {init, nullptr, nullptr}};
}

template <auto kFunction>
struct Slot {
  template <typename Result, typename Instance, typename... Arguments>
  using Pointer = Result (*)(Instance *, Arguments...);

  template <typename Result, typename Instance, typename... Arguments>
  operator Pointer<Result, Instance, Arguments...>() const {
    return [](Instance *instance, Arguments... arguments) -> Result {
      using Function = decltype(kFunction);
      return [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
        [[maybe_unused]] auto all = std::tie(arguments...);
        return kFunction(reinterpret_cast<ParameterOf<Function, 0>>(instance), std::get<kIndex>(all)...);
      }
      (std::make_index_sequence<kArity<Function> - 1>());
    };
  }
};

// Fills a virtual slot with a function that takes its own instance type, and only as many of the other
// arguments as it needs: `widget_class->expose_event = slot<expose>;`.
template <auto kFunction>
constexpr Slot<kFunction> slot;

template <typename Self, typename Class, typename Private, gpointer &kParentClass, auto kClassInit,
          auto kInit>
constexpr GTypeInfo class_info() {
  GTypeInfo info{};
  info.class_size = sizeof(Class);
  info.class_init = [](gpointer klass, gpointer) {
    kParentClass = g_type_class_peek_parent(klass);
    kClassInit(static_cast<Class *>(klass));
    g_assert(G_OBJECT_CLASS(klass)->finalize == G_OBJECT_CLASS(kParentClass)->finalize);
    G_OBJECT_CLASS(klass)->finalize = [](GObject *object) {
      delete reinterpret_cast<Self *>(object)->private_data;
      G_OBJECT_CLASS(kParentClass)->finalize(object);
    };
  };
  info.instance_size = sizeof(Self);
  info.instance_init = [](GTypeInstance *instance, gpointer) {
    auto *self = reinterpret_cast<Self *>(instance);
    self->private_data = new Private();
    kInit(self);
  };
  return info;
}

GType register_class(GType parent, const char *name, const GTypeInfo &info, GTypeFlags flags,
                     std::initializer_list<Implementation> implementations);
GType register_interface(const char *name, size_t size, GClassInitFunc default_init,
                         std::initializer_list<GType> prerequisites);
