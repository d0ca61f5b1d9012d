#include <sys/stat.h>

#include <algorithm>

#include "app/icons/lorvan-icon-factory-private.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "util/zov-pixbuf.h"
#include "util/zov-setup.h"
#include "vfs/extra-resource.h"

constexpr char kFactoryKey[] = "lorvan-icon-factory";
constexpr char kFallbackImage[] = "Varnholt-fallback-icon.png";
constexpr int kNoQueueLimit = -1;

ZOV_DEFINE_TYPE(LorvanIconFactory, lorvan_icon_factory, G_TYPE_OBJECT)

static guint theme_changed_signal() {
  return g_signal_lookup("changed", GTK_TYPE_ICON_THEME);
}

// A hook, so that the cache is empty before any handler of the signal loads its icons anew.
static gboolean theme_changed(GSignalInvocationHint *, guint, const GValue *, gpointer self) {
  priv(LORVAN_ICON_FACTORY(self)).cache.clear();
  return TRUE;
}

static void disable_thumbnails(LorvanIconFactory *self, const char *filename, const GError *error) {
  g_warning("Failed to store thumbnail for \"%s\" (%s), disabling thumbnailing", filename, error->message);
  priv(self).storing_failed = true;
  g_object_set(self, "show-thumbnails", FALSE, nullptr);
}

// Rendering an SVG is slow, so it is done once and kept as the thumbnail of its file.
static Ref<GdkPixbuf> load_svg(LorvanIconFactory *self, const char *filename, LorvanIconBox box) {
  auto path = lorvan_vfs_path_new(filename, nullptr);
  auto info = path ? _lorvan_vfs_info_new_for_path(path, nullptr) : nullptr;
  if (!info)
    return nullptr;

  LorvanVfsThumbFactory *factory =
      lorvan_icon_factory_get_thumbnailer(self, lorvan_icon_factory_needed_size(box)).factory;
  Ref<GdkPixbuf> image;
  lorvan_vfs_thumb_factory_lookup_thumbnail_pixbuf(factory, info, &image);
  if (!image && !priv(self).storing_failed && lorvan_vfs_thumb_factory_can_thumbnail(factory, info)) {
    image = lorvan_vfs_thumb_factory_generate_thumbnail(factory, info);
    Owned<GError> error;
    if (image && !lorvan_vfs_thumb_factory_store_thumbnail(factory, image, info, out(error)))
      disable_thumbnails(self, filename, error.get());
  }
  return image ? lorvan_pixbuf_scale_to_box(image, box.width, box.height) : nullptr;
}

static Ref<GdkPixbuf> load_from_theme(LorvanIconFactory *self, const char *name, LorvanIconBox box) {
  GtkIconTheme *theme = priv(self).theme;
  const char *resolved = zov_icon_theme_resolve(theme, name);
  auto icon = own(gtk_icon_theme_lookup_icon(theme, resolved ? resolved : name,
                                             std::min(box.width, box.height), GTK_ICON_LOOKUP_USE_BUILTIN));
  if (!icon)
    return nullptr;

  // Only an installed drawing is drawn here; any other file is decoded apart, and until it is, none is given,
  // and whoever draws it draws again at the decoder's "decoded".
  const char *filename = gtk_icon_info_get_filename(icon.get());
  if (filename && g_str_has_suffix(filename, ".svg") && zov_icon_theme_file_is_installed(filename)) {
    if (auto image = load_svg(self, filename, box))
      return image;
  }
  auto image = zov_icon_info_load_icon(icon.get(), box.width, box.height);
  return image ? zov_gdk_pixbuf_scale_down(image, true, box.width, box.height) : nullptr;
}

static Ref<GdkPixbuf> load_fallback(LorvanIconBox box) {
  std::string filename = join_path(extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_DATADIR),
                                   std::string("pixmaps/Varnholt/") + kFallbackImage);
  if (auto installed =
          adopt(gdk_pixbuf_new_from_file_at_scale(filename.c_str(), box.width, box.height, TRUE, nullptr)))
    return installed;
  return lorvan_pixbuf_scale_to_box(zov_builtin_image(kFallbackImage).get(), box.width, box.height);
}

static Ref<GdkPixbuf> load_themed(LorvanIconFactory *self, const char *name, LorvanIconBox box) {
  auto image = priv(self).cache.find(name, box);
  if (!image && (image = load_from_theme(self, name, box)))
    priv(self).cache.insert(name, box, image);
  return image;
}

// An icon named by its file, as a launcher may have it. While it is cached only its status is read, so that
// an edited image is drawn anew. It is decoded apart: until it is, and for one that is missing or refused,
// none is given, as for an unknown name, and whoever draws it draws the file's own icon meanwhile and draws
// again at the decoder's "decoded".
static Ref<GdkPixbuf> load_from_file(LorvanIconFactory *self, const char *filename, LorvanIconBox box) {
  struct stat status;
  if (stat(filename, &status) != 0 || !S_ISREG(status.st_mode))
    return nullptr;
  IconCache::Stamp stamp{status.st_mtime, status.st_size, status.st_mtim.tv_nsec};
  if (auto cached = priv(self).cache.find(filename, box, stamp))
    return cached;
  auto image = zov_icon_decoder_lookup(filename, box.width, box.height);
  if (!image)
    return nullptr;
  // Like a themed icon, a small picture is drawn at the size asked.
  if (zov_gdk_pixbuf_ratio_to_box(image, box.width, box.height) < 1)
    image = lorvan_pixbuf_scale_to_box(image, box.width, box.height);
  priv(self).cache.insert(filename, box, image, stamp);
  return image;
}

static Ref<GdkPixbuf> load_named(LorvanIconFactory *self, const char *name, LorvanIconBox box,
                                 bool fallback) {
  Ref<GdkPixbuf> image;
  if (name && *name)
    image = g_path_is_absolute(name) ? load_from_file(self, name, box) : load_themed(self, name, box);
  return image || !fallback ? image : load_fallback(box);
}

static bool may_have_thumbnail(LorvanIconFactory *self, const LorvanFile *file) {
  return !priv(self).storing_failed && lorvan_file_get_info_fast(file)->type == LORVAN_VFS_FILE_TYPE_REGULAR;
}

static void dispose(LorvanIconFactory *self) {
  auto &factory = priv(self);
  if (gulong hook = std::exchange(factory.theme_hook, 0)) {
    g_signal_remove_emission_hook(theme_changed_signal(), hook);
    g_object_set_data(G_OBJECT(factory.theme.get()), kFactoryKey, nullptr);
  }
  factory.cache.clear();
  G_OBJECT_CLASS(lorvan_icon_factory_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_icon_factory_class_init(LorvanIconFactoryClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  define_property(klass,
                  g_param_spec_object("icon-theme", nullptr, nullptr, GTK_TYPE_ICON_THEME, G_PARAM_READABLE),
                  lorvan_icon_factory_get_icon_theme, nullptr);
  define_field<LorvanIconFactory>(
      klass, g_param_spec_boolean("show-thumbnails", nullptr, nullptr, FALSE, G_PARAM_READWRITE),
      &LorvanIconFactoryPrivate::show_thumbnails);
}

static void lorvan_icon_factory_init(LorvanIconFactory *) {}

Ref<LorvanIconFactory> lorvan_icon_factory_get_default() {
  return lorvan_icon_factory_get_for_icon_theme(gtk_icon_theme_get_default());
}

Ref<LorvanIconFactory> lorvan_icon_factory_get_for_icon_theme(GtkIconTheme *theme) {
  if (auto *existing = attached<LorvanIconFactory>(theme, kFactoryKey))
    return retain(existing);
  auto self = make_object<LorvanIconFactory>(lorvan_icon_factory_get_type());
  priv(self).theme = retain(theme);
  priv(self).theme_hook = g_signal_add_emission_hook(theme_changed_signal(), 0, theme_changed, self, nullptr);
  g_object_set_data(G_OBJECT(theme), kFactoryKey, self);
  return self;
}

GtkIconTheme *lorvan_icon_factory_get_icon_theme(LorvanIconFactory *factory) {
  return priv(factory).theme;
}

Ref<GdkPixbuf> lorvan_icon_factory_load_icon(LorvanIconFactory *factory, const char *name, int size,
                                             bool fallback) {
  return load_named(factory, name, {size, size}, fallback);
}

// A dialog asks only once, so the loading icon would stay in it for good.
Ref<GdkPixbuf> lorvan_icon_factory_load_file_icon(LorvanIconFactory *self, LorvanFile *file,
                                                  LorvanFileIconState state, int size) {
  // A dialog may be the first to show a launcher, and only its full record names its icon. Views have the
  // records of the launchers they show read in the background.
  if (lorvan_file_is_desktop_file_fast(file))
    lorvan_file_get_info(file);
  if (priv(self).show_thumbnails && may_have_thumbnail(self, file)) {
    if (auto thumbnail = lorvan_icon_factory_load_thumbnail(self, file, {size, size}, kNoQueueLimit))
      return zov_gdk_pixbuf_scale_down(thumbnail, true, size, size);
  }
  return lorvan_icon_factory_load_file_icon_full(self, file, state, size, size, kNoQueueLimit, false);
}

Ref<GdkPixbuf> lorvan_icon_factory_load_file_icon_full(LorvanIconFactory *self, LorvanFile *file,
                                                       LorvanFileIconState state, int width, int height,
                                                       int queue_limit, bool show_thumbnails) {
  LorvanIconBox box{width, height};
  if (auto custom = load_named(self, lorvan_file_get_info_fast(file)->custom_icon, box, false))
    return custom;

  if (show_thumbnails && may_have_thumbnail(self, file)) {
    if (auto thumbnail = lorvan_icon_factory_load_thumbnail(self, file, box, queue_limit))
      return thumbnail;
    box = kThumbnailSizes[lorvan_icon_factory_needed_size(box)];
    if (lorvan_file_get_thumb_state(file) == LORVAN_FILE_THUMB_STATE_LOADING) {
      if (auto loading = load_named(self, "gnome-fs-loading-icon", box, false))
        return loading;
    }
  }
  return load_named(self, lorvan_file_get_icon_name(file, state, priv(self).theme), box, true);
}

Ref<GdkPixbuf> lorvan_pixbuf_scale_to_box(GdkPixbuf *pixbuf, int width, int height) {
  return zov_gdk_pixbuf_scale_ratio_rect(pixbuf, width, height);
}
