#include "util/kit/property.h"

#include <deque>
#include <mutex>

#include "util/kit/owned.h"

// A property's id is its place, counted from 1, in one table for all classes. The table is never freed,
// since objects may be in use until the process is gone; classes may be initialised on any thread.
static std::deque<PropertyAccess> &table() {
  static auto &accessors = *new std::deque<PropertyAccess>;
  return accessors;
}

static std::mutex table_mutex;

static const PropertyAccess *find_access(guint id) {
  std::lock_guard lock(table_mutex);
  return id >= 1 && id <= table().size() ? &table()[id - 1] : nullptr;
}

static void get_by_id(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  if (const PropertyAccess *access = find_access(id); access && access->get)
    access->get(object, value);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void set_by_id(GObject *object, guint id, const GValue *value, GParamSpec *pspec) {
  if (const PropertyAccess *access = find_access(id); access && access->set)
    access->set(object, value);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static guint enrol(gpointer klass, PropertyAccess access) {
  G_OBJECT_CLASS(klass)->get_property = get_by_id;
  G_OBJECT_CLASS(klass)->set_property = set_by_id;
  std::lock_guard lock(table_mutex);
  table().push_back(std::move(access));
  return table().size();
}

void define_property(gpointer klass, GParamSpec *pspec, PropertyAccess access) {
  g_object_class_install_property(G_OBJECT_CLASS(klass), enrol(klass, std::move(access)), pspec);
}

void override_property(gpointer klass, const char *name, PropertyAccess access) {
  g_object_class_override_property(G_OBJECT_CLASS(klass), enrol(klass, std::move(access)), name);
}

std::vector<GParamSpec *> list_properties(gpointer object) {
  guint count = 0;
  auto pspecs = own(g_object_class_list_properties(G_OBJECT_GET_CLASS(object), &count));
  return {pspecs.get(), pspecs.get() + count};
}
