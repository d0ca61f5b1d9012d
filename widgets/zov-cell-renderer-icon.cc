#include "widgets/zov-cell-renderer-icon.h"

#include "util/zov-draw-context.h"
#include "util/zov-filename.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "util/zov-pixbuf.h"
#include "util/zov-setup.h"
#include "widgets/zov-cell-drawing.h"
#include "widgets/zov-thumbnail.h"

constexpr int kDefaultSize = 48;
// The value by which GTK's list of icon sizes marks a scalable icon.
constexpr int kScalable = -1;

struct ZovCellRendererIconPrivate {
  bool follow_state = true;
  // A theme name, or a file if the path is absolute. Empty draws nothing.
  std::string icon;
  int size = kDefaultSize;
};

ZOV_DEFINE_TYPE(ZovCellRendererIcon, zov_cell_renderer_icon, GTK_TYPE_CELL_RENDERER)

static void get_size(GtkCellRenderer *cell, GtkWidget *widget, GdkRectangle *cell_area, int *x_offset,
                     int *y_offset, int *width, int *height) {
  int size = priv(ZOV_CELL_RENDERER_ICON(cell)).size;
  int xpad = zov_cell_renderer_get_xpad(cell), ypad = zov_cell_renderer_get_ypad(cell);
  // Padding counts on both sides: a size of 48 with an xpad of 2 gives a width of 52. No image is
  // loaded to measure.
  GdkRectangle box{0, 0, size + 2 * xpad, size + 2 * ypad};
  if (cell_area) {
    box.x = xpad + zov_cell_align_x(cell, widget, cell_area->width - size);
    box.y = ypad + zov_cell_align_y(cell, cell_area->height - size);
  }
  zov_cell_report_size(box, x_offset, y_offset, width, height);
}

// The largest size that the theme need not scale up, which would blur the icon.
static int best_theme_size(GtkIconTheme *theme, const char *name, int wanted) {
  auto sizes = own(gtk_icon_theme_get_icon_sizes(theme, name));
  int best = 0;
  // The list ends with 0. For a wanted 48, sizes of 16, 32 and 64 give 32, while a scalable entry
  // gives 48 itself, which no later entry can replace.
  for (const int *size = sizes.get(); *size != 0; ++size) {
    if (*size == kScalable)
      best = wanted;
    else if (*size > best && *size <= wanted)
      best = *size;
  }
  // Nothing fits when the name is unknown or all its sizes are larger. The wanted size is then
  // asked for as it is.
  return best > 0 ? best : wanted;
}

// Picks between the two thumbnail sizes. The result can be larger than the icon wanted, and
// render() shrinks it to the cell.
static int thumbnail_size(int size) {
  return size <= kNormalThumbnailSize ? kNormalThumbnailSize : kLargeThumbnailSize;
}

// Drawn in place of an image file while it is being decoded.
constexpr char kImageFileStandIn[] = "image-x-generic";
constexpr char kRedrawKey[] = "zov-cell-renderer-icon-redraw";

// The widget is drawn again once images come from the decoder.
static void redraw_when_decoded(GtkWidget *widget) {
  // The key doubles as a mark that the widget is connected. Since this is reached from drawing,
  // each redraw would otherwise add another connection.
  if (g_object_get_data(G_OBJECT(widget), kRedrawKey))
    return;
  // The handler captures a bare pointer, so the connection is stored in the widget's data and
  // deleted along with it. Any decoded image triggers the redraw, not just one this widget waits
  // for.
  auto *connection =
      new Connection(connect(zov_icon_decoder(), "decoded", [widget] { gtk_widget_queue_draw(widget); }));
  g_object_set_data_full(G_OBJECT(widget), kRedrawKey, connection,
                         [](gpointer data) { delete static_cast<Connection *>(data); });
}

static Ref<GdkPixbuf> load_themed_icon(GtkWidget *widget, const char *icon, int size, GError **error) {
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
  // Null means that there is no other name to use, and the given one stays.
  if (const char *resolved = zov_icon_theme_resolve(theme, icon))
    icon = resolved;
  auto info = own(gtk_icon_theme_lookup_icon(theme, icon, best_theme_size(theme, icon, size), {}));
  if (!info)
    return nullptr;

  // Drawing a vector image takes far longer than reading its thumbnail. Only an installed one is drawn here;
  // the file of any other is decoded apart, and the stand-in of an image file is drawn until it comes.
  const char *path = gtk_icon_info_get_filename(info.get());
  // A failure here is reported through `error`, whereas an icon missing from the theme returned
  // null above without one.
  if (path && g_str_has_suffix(path, ".svg") && zov_icon_theme_file_is_installed(path))
    return _zov_thumbnail_lookup_or_create_for_path(path, thumbnail_size(size), error);
  bool awaited = false;
  if (auto image = zov_icon_info_load_icon(info.get(), size, size, &awaited, error))
    return image;
  if (!awaited || g_strcmp0(icon, kImageFileStandIn) == 0)
    return nullptr;
  redraw_when_decoded(widget);
  return load_themed_icon(widget, kImageFileStandIn, size, nullptr);
}

// An icon that the theme lacks is no error. An image file is decoded apart, and until it is, a stand-in is
// drawn; one that is missing or refused is not drawn, and the decoder reports the one that it refuses.
static Ref<GdkPixbuf> load_icon(GtkWidget *widget, const char *icon, int size, GError **error) {
  if (!g_path_is_absolute(icon))
    return load_themed_icon(widget, icon, size, error);
  // A thumbnail that is ready is used at once, and the checks below are skipped.
  if (auto image = _zov_thumbnail_lookup_for_icon_file(icon, thumbnail_size(size)))
    return image;
  if (!g_file_test(icon, G_FILE_TEST_IS_REGULAR) || zov_icon_decoder_is_refused(icon))
    return nullptr;
  redraw_when_decoded(widget);
  return load_themed_icon(widget, kImageFileStandIn, size, nullptr);
}

// The steps build on one another: a selected icon under the pointer is tinted and then brightened,
// and greying comes last. Greying does not depend on "follow-state", and applies if either the
// widget or the cell is insensitive.
static Ref<GdkPixbuf> show_state(ZovCellRendererIcon *self, GtkWidget *widget, Ref<GdkPixbuf> image,
                                 GtkCellRendererState flags) {
  if (priv(self).follow_state && (flags & GTK_CELL_RENDERER_SELECTED))
    image = zov_gdk_pixbuf_tint(image,
                                &zov_widget_get_style(widget)->base[zov_widget_get_selection_state(widget)]);
  if (priv(self).follow_state && (flags & GTK_CELL_RENDERER_PRELIT))
    image = zov_gdk_pixbuf_brighten(image);
  if (zov_widget_get_state(widget) == GTK_STATE_INSENSITIVE ||
      !zov_cell_renderer_get_sensitive(GTK_CELL_RENDERER(self)))
    image = zov_cell_grey_out_icon(widget, image);
  return image;
}

static void render(ZovCellRendererIcon *self, GdkDrawable *window, GtkWidget *widget, GdkRectangle *,
                   GdkRectangle *cell_area, GdkRectangle *expose_area, GtkCellRendererState flags) {
  const std::string &icon = priv(self).icon;
  // The scaling below needs a cell with a positive width and height.
  if (icon.empty() || cell_area->width <= 0 || cell_area->height <= 0)
    return;
  Owned<GError> error;
  auto image = load_icon(widget, icon.c_str(), priv(self).size, out(error));
  // Kept apart from the null test below, because an icon that is missing or still awaited gives
  // null without an error and should stay silent.
  if (error)
    g_warning("Failed to load \"%s\": %s", zov_filename_display(icon).c_str(), error->message);
  if (!image)
    return;

  image = zov_gdk_pixbuf_scale_down(image, true, cell_area->width, cell_area->height);
  int width = gdk_pixbuf_get_width(image), height = gdk_pixbuf_get_height(image);
  // Centres the image: one of 32 in a cell of 100 that starts at 10 is drawn at 10 + 34 = 44.
  GdkRectangle area{cell_area->x + (cell_area->width - width) / 2,
                    cell_area->y + (cell_area->height - height) / 2, width, height};
  GdkRectangle part;
  // Done before show_state(), so that no pixels are recoloured for an image outside the exposed
  // area.
  if (!gdk_rectangle_intersect(&area, expose_area, &part))
    return;
  image = show_state(self, widget, image, flags);
  // The source offset is the distance from the image's corner to the exposed part. With the image
  // at 44 and the exposure starting at 50, drawing begins at column 6 of the image.
  zov_draw_context_draw_pixbuf(zov_draw_context_new(widget, window).get(), image, part.x - area.x,
                               part.y - area.y, part.x, part.y, part.width, part.height);
}

static void zov_cell_renderer_icon_class_init(ZovCellRendererIconClass *klass) {
  _zov_i18n_init();
  GTK_CELL_RENDERER_CLASS(klass)->get_size = get_size;
  GTK_CELL_RENDERER_CLASS(klass)->render = slot<render>;

  // As a construct property it is set while the object is built, to TRUE unless the creator says
  // otherwise.
  define_field<ZovCellRendererIcon>(
      klass,
      g_param_spec_boolean("follow-state", nullptr, nullptr, TRUE, G_PARAM_READWRITE | G_PARAM_CONSTRUCT),
      &ZovCellRendererIconPrivate::follow_state);
  define_field<ZovCellRendererIcon>(klass,
                                    g_param_spec_string("icon", nullptr, nullptr, nullptr, G_PARAM_READWRITE),
                                    &ZovCellRendererIconPrivate::icon);
  // The minimum of 1 keeps zero and negative sizes out of get_size() and the theme lookup.
  define_field<ZovCellRendererIcon>(klass,
                                    g_param_spec_int("size", nullptr, nullptr, 1, G_MAXINT, kDefaultSize,
                                                     G_PARAM_READWRITE | G_PARAM_CONSTRUCT),
                                    &ZovCellRendererIconPrivate::size);
}

static void zov_cell_renderer_icon_init(ZovCellRendererIcon *) {}

GtkCellRenderer *zov_cell_renderer_icon_new() {
  return GTK_CELL_RENDERER(g_object_new(zov_cell_renderer_icon_get_type(), nullptr));
}
