// Handles for reference-counted things: Ref<T> owns a reference, Weak<T> only watches.
#pragma once

#include <gtk/gtk.h>

#include <utility>

// How a T is counted. Everything is taken for a GObject unless ZOV_COUNTED_BY says otherwise.
template <typename T>
struct Counting {
  static void ref(T *object) { g_object_ref(object); }
  static void unref(T *object) { g_object_unref(object); }
};

#define ZOV_COUNTED_BY(Type, ref_function, unref_function)      \
  template <>                                                   \
  struct Counting<Type> {                                       \
    static void ref(Type *record) { ref_function(record); }     \
    static void unref(Type *record) { unref_function(record); } \
  };

ZOV_COUNTED_BY(GBytes, g_bytes_ref, g_bytes_unref)
ZOV_COUNTED_BY(GClosure, g_closure_ref, g_closure_unref)
ZOV_COUNTED_BY(GHashTable, g_hash_table_ref, g_hash_table_unref)
ZOV_COUNTED_BY(GMainLoop, g_main_loop_ref, g_main_loop_unref)
ZOV_COUNTED_BY(GMappedFile, g_mapped_file_ref, g_mapped_file_unref)
ZOV_COUNTED_BY(GRegex, g_regex_ref, g_regex_unref)
ZOV_COUNTED_BY(GSource, g_source_ref, g_source_unref)
ZOV_COUNTED_BY(GdkCursor, gdk_cursor_ref, gdk_cursor_unref)
ZOV_COUNTED_BY(GtkIconSet, gtk_icon_set_ref, gtk_icon_set_unref)
ZOV_COUNTED_BY(GtkTargetList, gtk_target_list_ref, gtk_target_list_unref)
ZOV_COUNTED_BY(PangoAttrList, pango_attr_list_ref, pango_attr_list_unref)

// One reference to a T, or none. Made by adopt(), retain() or sink().
template <typename T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const Ref &other) : pointer_(other.pointer_) {
    if (pointer_)
      Counting<T>::ref(pointer_);
  }
  Ref(Ref &&other) noexcept : pointer_(other.release()) {}
  ~Ref() { reset(); }

  Ref &operator=(Ref other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }

  T *get() const { return pointer_; }
  T *operator->() const { return pointer_; }
  T &operator*() const { return *pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // A named handle lends its pointer silently. A temporary wants get(), since the pointer dies with it.
  operator T *() const & { return pointer_; }
  operator T *() const && = delete;

  [[nodiscard]] T *release() { return std::exchange(pointer_, nullptr); }

  // Takes over the caller's reference to `adopted`.
  void reset(T *adopted = nullptr) {
    if (T *old = std::exchange(pointer_, adopted))
      Counting<T>::unref(old);
  }

 private:
  T *pointer_ = nullptr;
};

// Takes over a reference that the caller was given.
template <typename T>
Ref<T> adopt(T *pointer) {
  Ref<T> handle;
  handle.reset(pointer);
  return handle;
}

// Takes a new reference to something borrowed.
template <typename T>
Ref<T> retain(T *pointer) {
  if (pointer)
    Counting<T>::ref(pointer);
  return adopt(pointer);
}

// Claims the floating reference of a new widget or cell renderer.
template <typename T>
Ref<T> sink(T *object) {
  if (object)
    g_object_ref_sink(object);
  return adopt(object);
}

// A new object that is not floating; `properties` are name, value pairs.
template <typename T, typename... Properties>
Ref<T> make_object(GType type, Properties... properties) {
  if constexpr (sizeof...(properties) == 0)
    return adopt(static_cast<T *>(g_object_new(type, nullptr)));
  else
    return adopt(static_cast<T *>(g_object_new(type, properties..., nullptr)));
}

// A pointer to an object that turns null when the object is disposed of. Main thread only.
template <typename T>
class Weak {
 public:
  Weak(T *object = nullptr) { reset(object); }
  Weak(const Weak &other) { reset(other.get()); }
  ~Weak() { reset(); }

  Weak &operator=(const Weak &other) {
    reset(other.get());
    return *this;
  }

  T *get() const { return static_cast<T *>(object_); }
  operator T *() const { return get(); }

  void reset(T *object = nullptr) {
    if (object_)
      g_object_remove_weak_pointer(static_cast<GObject *>(object_), &object_);
    object_ = object;
    if (object_)
      g_object_add_weak_pointer(static_cast<GObject *>(object_), &object_);
  }

 private:
  gpointer object_ = nullptr;
};

// The one instance of T: made on the first request, gone when its last holder lets go. Main thread only.
template <typename T>
Ref<T> shared_instance(GType type) {
  static gpointer instance = nullptr;
  if (instance)
    return retain(static_cast<T *>(instance));
  instance = g_object_new(type, nullptr);
  g_object_add_weak_pointer(static_cast<GObject *>(instance), &instance);
  return adopt(static_cast<T *>(instance));
}

// Hangs a reference on `owner`, to be found with attached().
template <typename T>
void attach(gpointer owner, const char *key, Ref<T> value) {
  g_object_set_data_full(G_OBJECT(owner), key, value.release(),
                         [](gpointer data) { adopt(static_cast<T *>(data)); });
}

template <typename T>
T *attached(gpointer owner, const char *key) {
  return static_cast<T *>(g_object_get_data(G_OBJECT(owner), key));
}
