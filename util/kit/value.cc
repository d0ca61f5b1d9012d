#include "util/kit/value.h"

static GType fundamental_type(const GValue *value) {
  return G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value));
}

gint64 value_get_integer(const GValue *value) {
  switch (fundamental_type(value)) {
    case G_TYPE_BOOLEAN:
      return g_value_get_boolean(value);
    case G_TYPE_UINT:
      return g_value_get_uint(value);
    case G_TYPE_LONG:
      return g_value_get_long(value);
    case G_TYPE_ULONG:
      return g_value_get_ulong(value);
    case G_TYPE_INT64:
      return g_value_get_int64(value);
    case G_TYPE_UINT64:
      return g_value_get_uint64(value);
    case G_TYPE_ENUM:
      return g_value_get_enum(value);
    case G_TYPE_FLAGS:
      return g_value_get_flags(value);
    default:
      return G_VALUE_HOLDS_GTYPE(value) ? gint64(g_value_get_gtype(value)) : g_value_get_int(value);
  }
}

double value_get_real(const GValue *value) {
  return G_VALUE_HOLDS_FLOAT(value) ? g_value_get_float(value) : g_value_get_double(value);
}

void value_set_integer(GValue *value, gint64 number) {
  switch (fundamental_type(value)) {
    case G_TYPE_BOOLEAN:
      return g_value_set_boolean(value, number != 0);
    case G_TYPE_UINT:
      return g_value_set_uint(value, number);
    case G_TYPE_LONG:
      return g_value_set_long(value, number);
    case G_TYPE_ULONG:
      return g_value_set_ulong(value, number);
    case G_TYPE_INT64:
      return g_value_set_int64(value, number);
    case G_TYPE_UINT64:
      return g_value_set_uint64(value, number);
    case G_TYPE_ENUM:
      return g_value_set_enum(value, number);
    case G_TYPE_FLAGS:
      return g_value_set_flags(value, number);
    default:
      return G_VALUE_HOLDS_GTYPE(value) ? g_value_set_gtype(value, number) : g_value_set_int(value, number);
  }
}

void value_set_real(GValue *value, double number) {
  if (G_VALUE_HOLDS_FLOAT(value))
    g_value_set_float(value, number);
  else
    g_value_set_double(value, number);
}

void value_set_pointer(GValue *value, gconstpointer pointer) {
  switch (fundamental_type(value)) {
    case G_TYPE_STRING:
      return g_value_set_string(value, static_cast<const char *>(pointer));
    case G_TYPE_BOXED:
      return g_value_set_boxed(value, pointer);
    case G_TYPE_POINTER:
      return g_value_set_pointer(value, const_cast<gpointer>(pointer));
    default:
      return g_value_set_object(value, const_cast<gpointer>(pointer));
  }
}
