// The settings, each a property. Changes are saved at the next idle moment, and those that another process
// saves arrive as notifications. The table in the source lists them all.
#pragma once

#include "app/core/lorvan-enum-types.h"

ZOV_DECLARE_TYPE(LorvanPreferences, lorvan_preferences, LORVAN, PREFERENCES, GObject)

Ref<LorvanPreferences> lorvan_preferences_get();

bool lorvan_preferences_get_boolean(const char *name);

// `value` has the property's own type, as for g_object_set().
template <typename T>
void lorvan_preferences_set(const char *name, T value) {
  g_object_set(lorvan_preferences_get().get(), name, value, nullptr);
}
