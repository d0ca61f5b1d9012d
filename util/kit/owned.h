// Sole owners of what C functions allocate.
#pragma once

#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

// How a T is freed; ZOV_FREED_BY teaches it a type.
template <typename T>
struct Freeing;

#define ZOV_FREED_BY(Type, free_function)                            \
  template <>                                                        \
  struct Freeing<Type> {                                             \
    void operator()(Type *pointer) const { free_function(pointer); } \
  };

ZOV_FREED_BY(char, g_free)
ZOV_FREED_BY(char *, g_strfreev)
ZOV_FREED_BY(guchar, g_free)
ZOV_FREED_BY(int, g_free)
ZOV_FREED_BY(DIR, closedir)
ZOV_FREED_BY(FILE, fclose)
ZOV_FREED_BY(GDir, g_dir_close)
ZOV_FREED_BY(GError, g_error_free)
ZOV_FREED_BY(GKeyFile, g_key_file_free)
ZOV_FREED_BY(GMarkupParseContext, g_markup_parse_context_free)
ZOV_FREED_BY(GOptionContext, g_option_context_free)
ZOV_FREED_BY(GParamSpec *, g_free)
ZOV_FREED_BY(GType, g_free)
ZOV_FREED_BY(GPatternSpec, g_pattern_spec_free)
ZOV_FREED_BY(GSList, g_slist_free)
ZOV_FREED_BY(GSequence, g_sequence_free)
ZOV_FREED_BY(GStringChunk, g_string_chunk_free)
ZOV_FREED_BY(GdkColor, gdk_color_free)
ZOV_FREED_BY(GdkEvent, gdk_event_free)
ZOV_FREED_BY(GdkRegion, gdk_region_destroy)
ZOV_FREED_BY(GtkIconInfo, gtk_icon_info_free)
ZOV_FREED_BY(GtkIconSource, gtk_icon_source_free)
ZOV_FREED_BY(GtkSelectionData, gtk_selection_data_free)
ZOV_FREED_BY(GtkTreePath, gtk_tree_path_free)
ZOV_FREED_BY(GtkTreeRowReference, gtk_tree_row_reference_free)
ZOV_FREED_BY(PangoFontDescription, pango_font_description_free)
ZOV_FREED_BY(PangoFontMetrics, pango_font_metrics_unref)
ZOV_FREED_BY(cairo_t, cairo_destroy)

// Owned<char> is a text, Owned<char *> a NULL-terminated vector of texts.
template <typename T>
using Owned = std::unique_ptr<T, Freeing<T>>;

template <typename T>
Owned<T> own(T *pointer) {
  return Owned<T>(pointer);
}

template <typename Handle>
class OutParameter {
 public:
  explicit OutParameter(Handle &handle) : handle_(handle) {}
  OutParameter(const OutParameter &) = delete;
  ~OutParameter() { handle_.reset(pointer_); }

  typename Handle::element_type **address() { return &pointer_; }
  operator typename Handle::element_type **() { return &pointer_; }

 private:
  Handle &handle_;
  typename Handle::element_type *pointer_ = nullptr;
};

// Lets a C function fill an Owned or a Ref: `g_file_get_contents(name, out(text), nullptr, out(error))`.
// The handle is set at the end of the full expression, so do not read it within the same one.
// Among variadic arguments, write `out(handle).address()`.
template <typename Handle>
OutParameter<Handle> out(Handle &handle) {
  return OutParameter<Handle>(handle);
}

// An open file descriptor, or none.
class Fd {
 public:
  explicit Fd(int descriptor = -1) : descriptor_(descriptor) {}
  Fd(Fd &&other) noexcept : descriptor_(other.release()) {}
  ~Fd() { close(); }

  Fd &operator=(Fd other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }

  int get() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }
  [[nodiscard]] int release() { return std::exchange(descriptor_, -1); }

  // False, with errno set, when the system reports a write that failed late.
  bool close() { return descriptor_ < 0 || ::close(release()) == 0; }

 private:
  int descriptor_;
};
