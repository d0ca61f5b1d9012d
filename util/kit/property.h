// Properties declared together with their getter and setter, in a class initialiser:
//
//   define_property(klass, g_param_spec_string("title", ...), vusk_heading_get_title,
//   vusk_heading_set_title);
//
// A getter takes the instance, a setter the instance and the new value; either may be nullptr.
#pragma once

#include <functional>

#include "util/kit/signature.h"
#include "util/kit/value.h"

struct PropertyAccess {
  std::function<void(GObject *, GValue *)> get;
  std::function<void(GObject *, const GValue *)> set;
};

// The untyped forms, for properties that come from a table.
void define_property(gpointer klass, GParamSpec *pspec, PropertyAccess access);
void override_property(gpointer klass, const char *name, PropertyAccess access);

template <typename Getter, typename Setter>
PropertyAccess property_access(Getter getter, Setter setter) {
  PropertyAccess access;
  if constexpr (!std::is_null_pointer_v<Getter>)
    access.get = [getter](GObject *object, GValue *value) {
      value_set(value, getter(reinterpret_cast<ParameterOf<Getter, 0>>(object)));
    };
  if constexpr (!std::is_null_pointer_v<Setter>)
    access.set = [setter](GObject *object, const GValue *value) {
      setter(reinterpret_cast<ParameterOf<Setter, 0>>(object), value_get<ParameterOf<Setter, 1>>(value));
    };
  return access;
}

template <typename Getter, typename Setter>
void define_property(gpointer klass, GParamSpec *pspec, Getter getter, Setter setter) {
  define_property(klass, pspec, property_access(getter, setter));
}

// Implements a property of an interface, or takes over one of a parent class.
template <typename Getter, typename Setter>
void override_property(gpointer klass, const char *name, Getter getter, Setter setter) {
  override_property(klass, name, property_access(getter, setter));
}

// A property that is nothing but a member of the private struct; `changed` runs after each store.
template <typename Self, typename Private, typename Member>
void define_field(gpointer klass, GParamSpec *pspec, Member Private::*member,
                  std::type_identity_t<void (*)(Self *)> changed = nullptr) {
  define_property(
      klass, pspec, [member](Self *self) -> const Member & { return priv(self).*member; },
      [member, changed](Self *self, Member content) {
        priv(self).*member = std::move(content);
        if (changed)
          changed(self);
      });
}

// Every property of an object, its ancestors' included.
std::vector<GParamSpec *> list_properties(gpointer object);
