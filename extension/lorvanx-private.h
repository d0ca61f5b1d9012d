#pragma once

#include "util/kit.h"
#include "util/zov-gtk-extensions.h"

// Takes over what a provider's slot returned, and makes each object keep the provider alive.
template <typename T>
List<Ref<T>> adopt_from_provider(gpointer provider, GList *objects) {
  for (GObject *object : items<GObject>(objects)) {
    if (g_object_is_floating(object))
      zov_gtk_object_ref_sink(object);
    attach(object, "lorvanx-object-list", retain(G_OBJECT(provider)));
  }
  return List<Ref<T>>::adopt(objects);
}
