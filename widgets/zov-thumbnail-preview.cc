#include "widgets/zov-thumbnail-preview.h"

#include <sys/stat.h>

#include "util/zov-filename.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "util/zov-pixbuf.h"
#include "util/zov-setup.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-thumbnail.h"

constexpr int kImageBoxSize = 152;
constexpr int kIconSize = 64;
constexpr int kSpacing = 2;
constexpr int kFrameEdge = 3;
constexpr int kFrameShadow = 6;

struct ZovThumbnailPreviewPrivate {
  GtkImage *image;
  GtkLabel *name_label;
  GtkLabel *size_label;
  Connection style_changed;
  std::optional<std::string> awaited_uri;  // of an image whose decoding is awaited
  Connection decoded;
};

namespace {

struct SpecialKind {
  mode_t format;
  const char *icon;
  const char *name;
};

}  // namespace

constexpr SpecialKind kSpecialKinds[] = {
    {S_IFBLK, "gnome-fs-blockdev", N_("Block Device")}, {S_IFCHR, "gnome-fs-chardev", N_("Character Device")},
    {S_IFDIR, "gnome-fs-directory", N_("Folder")},      {S_IFIFO, "gnome-fs-fifo", N_("FIFO")},
    {S_IFSOCK, "gnome-fs-socket", N_("Socket")},
};

ZOV_DEFINE_TYPE(ZovThumbnailPreview, zov_thumbnail_preview, GTK_TYPE_FRAME)

// A button that ignores the pointer looks like the header of the file list beside it.
static GtkWidget *build_header() {
  GtkWidget *button = gtk_widget_new(GTK_TYPE_BUTTON, "child", zov_label_new(_("Preview")), nullptr);
  for (const char *signal :
       {"button-press-event", "button-release-event", "enter-notify-event", "leave-notify-event"})
    connect_for_life(button, signal, [] { return true; });
  return button;
}

static GtkWidget *build_details(ZovThumbnailPreview *self) {
  auto &preview = priv(self);
  GtkWidget *box = zov_vbox_new(kSpacing, kSpacing);
  preview.image = GTK_IMAGE(zov_box_add(box, gtk_image_new()));
  gtk_image_set_pixel_size(preview.image, kIconSize);
  gtk_widget_set_size_request(GTK_WIDGET(preview.image), kImageBoxSize, kImageBoxSize);
  preview.name_label = GTK_LABEL(zov_box_add(box, gtk_label_new(nullptr)));
  gtk_label_set_justify(preview.name_label, GTK_JUSTIFY_CENTER);
  gtk_label_set_ellipsize(preview.name_label, PANGO_ELLIPSIZE_MIDDLE);
  // Any other label would be centred by its last request, and the file chooser paints before the next one.
  preview.size_label = GTK_LABEL(zov_box_add(box, gtk_label_new(nullptr)));
  gtk_label_set_ellipsize(preview.size_label, PANGO_ELLIPSIZE_END);
  return box;
}

static void use_base_color(ZovThumbnailPreview *self, GtkWidget *background) {
  auto block = priv(self).style_changed.block();
  GdkColor base = zov_widget_get_style(background)->base[GTK_STATE_NORMAL];
  gtk_widget_modify_bg(background, GTK_STATE_NORMAL, &base);
}

static void zov_thumbnail_preview_class_init(ZovThumbnailPreviewClass *) {
  _zov_i18n_init();
}

static void zov_thumbnail_preview_init(ZovThumbnailPreview *self) {
  gtk_frame_set_shadow_type(GTK_FRAME(self), GTK_SHADOW_IN);
  priv(self).decoded = connect(zov_icon_decoder(), "decoded", [self] {
    if (auto uri = std::exchange(priv(self).awaited_uri, std::nullopt))
      zov_thumbnail_preview_set_uri(self, uri->c_str());
  });

  GtkWidget *box = zov_vbox_new(0);
  zov_box_add(box, build_header());
  zov_box_add(box, build_details(self));

  GtkWidget *background = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(background), box);
  gtk_container_add(GTK_CONTAINER(self), background);
  gtk_widget_show_all(background);
  use_base_color(self, background);
  priv(self).style_changed = connect(background, "style-set", [self, background] {
    if (zov_widget_get_realized(background))
      use_base_color(self, background);
  });
  zov_thumbnail_preview_set_uri(self, nullptr);
}

static std::string describe_size(off_t size) {
  constexpr double kKilo = 1024, kMega = kKilo * kKilo, kGiga = kMega * kKilo;
  if (size > kGiga)
    return strprintf(_("%0.1f GB"), size / kGiga);
  if (size > kMega)
    return strprintf(_("%0.1f MB"), size / kMega);
  if (size > kKilo)
    return strprintf(_("%0.1f kB"), size / kKilo);
  return strprintf(_("%lu B"), gulong(size));
}

static std::string display_name(const char *uri, const char *path) {
  if (path)
    return take_string(g_filename_display_basename(path));
  const char *slash = strrchr(uri, '/');
  return zov_filename_display(slash && slash[1] ? slash + 1 : uri);
}

static void show_thumbnail(GtkImage *image, Ref<GdkPixbuf> thumbnail) {
  if (!thumbnail)
    return gtk_image_set_from_stock(image, GTK_STOCK_MISSING_IMAGE, GTK_ICON_SIZE_DIALOG);
  int size = std::max(gdk_pixbuf_get_width(thumbnail), gdk_pixbuf_get_height(thumbnail));
  if (size >= kNormalThumbnailSize && zov_gdk_pixbuf_has_opaque_border(thumbnail))
    thumbnail = zov_gdk_pixbuf_frame(thumbnail, zov_builtin_image("zov-thumbnail-frame.png").get(),
                                     kFrameEdge, kFrameEdge, kFrameShadow, kFrameShadow);
  gtk_image_set_from_pixbuf(image, thumbnail);
}

// Sets the image, and gives the text for the line below the name.
static std::string show_file(ZovThumbnailPreview *self, const char *uri, const char *path) {
  GtkImage *image = priv(self).image;
  struct stat status;
  bool exists = path && stat(path, &status) == 0;
  for (const SpecialKind &kind : kSpecialKinds) {
    if (exists && (status.st_mode & S_IFMT) == kind.format) {
      gtk_image_set_from_icon_name(image, zov_icon_name(kind.icon), GTK_ICON_SIZE_DIALOG);
      return _(kind.name);
    }
  }

  auto thumbnail = _zov_thumbnail_lookup_for_uri(uri, kNormalThumbnailSize, nullptr);
  // Decoded apart, and shown once it is.
  if (!thumbnail && path && exists && S_ISREG(status.st_mode)) {
    thumbnail = _zov_thumbnail_lookup_for_icon_file(path, kNormalThumbnailSize);
    if (!thumbnail)
      priv(self).awaited_uri = uri;
  }
  show_thumbnail(image, thumbnail);
  return exists ? describe_size(status.st_size) : "";
}

void zov_thumbnail_preview_set_uri(ZovThumbnailPreview *preview, const char *uri) {
  g_return_if_fail(ZOV_IS_THUMBNAIL_PREVIEW(preview));
  auto &parts = priv(preview);
  gtk_widget_set_sensitive(GTK_WIDGET(preview), uri != nullptr);
  parts.awaited_uri.reset();
  if (uri) {
    auto path = own(g_filename_from_uri(uri, nullptr, nullptr));
    gtk_label_set_text(parts.name_label, display_name(uri, path.get()).c_str());
    gtk_label_set_text(parts.size_label, show_file(preview, uri, path.get()).c_str());
  } else {
    show_thumbnail(parts.image, nullptr);
    gtk_label_set_text(parts.name_label, _("No file selected"));
    gtk_label_set_text(parts.size_label, "");
  }
}

static void update_preview(GtkFileChooser *chooser) {
  GtkWidget *preview = gtk_file_chooser_get_preview_widget(chooser);
  if (!ZOV_IS_THUMBNAIL_PREVIEW(preview))
    return;
  auto uri = own(gtk_file_chooser_get_preview_uri(chooser));
  if (!uri)
    uri = own(gtk_file_chooser_get_uri(chooser));
  zov_thumbnail_preview_set_uri(ZOV_THUMBNAIL_PREVIEW(preview), uri.get());
}

void zov_gtk_file_chooser_add_thumbnail_preview(GtkFileChooser *chooser) {
  g_return_if_fail(GTK_IS_FILE_CHOOSER(chooser));
  GtkWidget *preview = gtk_widget_new(zov_thumbnail_preview_get_type(), nullptr);
  gtk_file_chooser_set_preview_widget(chooser, preview);
  gtk_file_chooser_set_preview_widget_active(chooser, TRUE);
  gtk_file_chooser_set_use_preview_label(chooser, FALSE);
  gtk_widget_show(preview);

  // A file that the program selects brings no "update-preview".
  for (const char *signal : {"update-preview", "selection-changed"})
    connect_for_life(chooser, signal, [chooser] { update_preview(chooser); });
  update_preview(chooser);
}
