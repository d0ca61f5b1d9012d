/*
 * Keeps one data folder path for the whole process and finds built-in resources under a common
 * prefix: "menus/window.ui" is looked up as "/varnholt/menus/window.ui".
 */
#include "util/zov-setup.h"

#include "util/vusk-i18n.h"

static const char *data_dir;

void _zov_i18n_init() {
  vusk_bind_text_domain();
}

void zov_set_data_dir(const char *path) {
  // Interning copies the string for the life of the process, so the caller may free `path`
  // afterwards.
  data_dir = g_intern_string(path);
}

const char *zov_get_data_dir() {
  return data_dir;
}

static std::string resource_path(const char *name) {
  return join_path("/varnholt", name);
}

const char *zov_builtin_text(const char *name) {
  Owned<GError> error;
  auto bytes =
      adopt(g_resources_lookup_data(resource_path(name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, out(error)));
  if (!bytes)
    g_error("%s", error->message);
  // Resources are stored uncompressed and NUL-terminated, so this points into the executable.
  return static_cast<const char *>(g_bytes_get_data(bytes, nullptr));
}

Ref<GdkPixbuf> zov_builtin_image(const char *name) {
  Owned<GError> error;
  auto image = adopt(gdk_pixbuf_new_from_resource(resource_path(name).c_str(), out(error)));
  // g_error() aborts, so callers never receive a null image.
  if (!image)
    g_error("%s", error->message);
  return image;
}
