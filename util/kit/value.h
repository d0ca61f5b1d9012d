// C++ values into and out of GValues. The GValue's own type decides how they are stored.
#pragma once

#include <type_traits>

#include "util/kit/ref.h"
#include "util/kit/text.h"

// A GValue that unsets itself.
class Value {
 public:
  Value() = default;
  explicit Value(GType type) { g_value_init(&value_, type); }
  Value(Value &&other) noexcept : value_(std::exchange(other.value_, {})) {}
  ~Value() { g_value_unset(&value_); }

  Value &operator=(Value other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }

  GValue *get() { return &value_; }
  const GValue *get() const { return &value_; }

 private:
  GValue value_{};
};

gint64 value_get_integer(const GValue *value);
double value_get_real(const GValue *value);
void value_set_integer(GValue *value, gint64 number);
void value_set_real(GValue *value, double number);
void value_set_pointer(GValue *value, gconstpointer pointer);

// A pointer is borrowed from the value; a Ref or a string is the caller's.
template <typename T>
T value_get(const GValue *value) {
  if constexpr (std::is_same_v<T, const GValue *>)
    return value;
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    return static_cast<T>(value_get_integer(value));
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(value_get_real(value));
  else if constexpr (std::is_pointer_v<T>)
    return static_cast<T>(g_value_peek_pointer(value));
  else if constexpr (std::is_same_v<T, std::optional<std::string>>)
    return optional_string(g_value_get_string(value));
  else if constexpr (std::is_same_v<T, std::string>)
    return optional_string(g_value_get_string(value)).value_or("");
  else
    return retain(value_get<typename T::element_type *>(value));
}

// The value takes a copy or a reference of its own.
template <typename T>
void value_set(GValue *value, const T &content) {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    value_set_integer(value, static_cast<gint64>(content));
  else if constexpr (std::is_floating_point_v<T>)
    value_set_real(value, content);
  else if constexpr (std::is_pointer_v<std::decay_t<T>>)
    value_set_pointer(value, content);
  else if constexpr (std::is_same_v<T, std::optional<std::string>>)
    g_value_set_string(value, c_str(content));
  else if constexpr (std::is_same_v<T, std::string>)
    g_value_set_string(value, content.c_str());
  else
    value_set_pointer(value, content.get());
}

// `get_property<bool>(preferences, "misc-single-click")`. Ask for an object as a Ref, a text as a string.
template <typename T>
T get_property(gpointer object, const char *name) {
  static_assert(!std::is_pointer_v<T>, "the pointer would outlive the value it is borrowed from");
  Value value;
  g_object_get_property(G_OBJECT(object), name, value.get());
  return value_get<T>(value.get());
}

// One cell of a tree model, under the same rule.
template <typename T>
T get_cell(GtkTreeModel *model, GtkTreeIter *iter, int column) {
  static_assert(!std::is_pointer_v<T>, "the pointer would outlive the value it is borrowed from");
  Value value;
  gtk_tree_model_get_value(model, iter, column, value.get());
  return value_get<T>(value.get());
}
