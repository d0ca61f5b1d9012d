/*
 * Works out the font, wrapping, spacing and orientation of an icon grid from the zoom level and
 * from whether the text stands beside the icons. Both inputs lead to update_geometry: the zoom
 * level by its notification, the preference by way of follow_preference, which sets the property
 * that is registered with update_geometry. The initialiser connects both handlers and then applies
 * the current preference once.
 */
#include "app/views/lorvan-icon-view.h"

#include "app/views/lorvan-standard-view-private.h"
#include "widgets/icon-view/zov-icon-view.h"

constexpr int kIconPadding = 3;
constexpr int kWrapWidthPerPoint = 13;  // of a name beside its icon

// For names below their icons, by zoom level.
constexpr struct {
  int font_size;
  int margin;  // also between columns
  int row_spacing;
  int wrap_width;
} kGeometries[] = {
    {8, 1, 0, 48},   {8, 1, 0, 64},   {8, 1, 0, 72},   {10, 2, 1, 112}, {10, 2, 1, 112},  {10, 2, 1, 112},
    {10, 2, 1, 128}, {14, 2, 1, 256}, {16, 2, 1, 384}, {18, 2, 1, 512}, {20, 2, 1, 1024},
};

struct LorvanIconViewPrivate {
  bool text_beside_icons = false;
};

ZOV_DEFINE_TYPE(LorvanIconView, lorvan_icon_view, lorvan_abstract_icon_view_get_type())

static void update_geometry(LorvanIconView *self) {
  LorvanStandardView *base = LORVAN_STANDARD_VIEW(self);
  auto &standard = priv(base);
  // Once the view is disposed, neither its child nor its renderers are touched.
  if (standard.disposed)
    return;
  ZovIconView *grid = ZOV_ICON_VIEW(child_of(base));
  // A copy, so the changes below leave the table alone. The zoom level is the index and must be
  // from 0 to 10; level 3 gives font size 10, margin 2, row spacing 1 and wrap width 112.
  auto geometry = kGeometries[standard.zoom_level];
  bool beside = priv(self).text_beside_icons;
  if (beside) {
    geometry.font_size = list_font_size(standard.zoom_level);
    // The width follows the font: a size of 10 gives 130.
    geometry.wrap_width = geometry.font_size * kWrapWidthPerPoint;
  } else {
    zov_icon_view_set_margin(grid, geometry.margin);
    zov_icon_view_set_column_spacing(grid, geometry.margin);
    zov_icon_view_set_row_spacing(grid, geometry.row_spacing);
  }

  lorvan_standard_view_set_font_size(base, geometry.font_size);
  for (GtkCellRenderer *text : {standard.name_renderer.get(), standard.meta_renderer.get()})
    g_object_set(text, "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", geometry.wrap_width, "yalign",
                 beside ? 0.5 : 0.0, nullptr);
  zov_icon_view_set_orientation(grid, beside ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL);
  // Item sizes measured with the old font and wrap width no longer hold.
  zov_icon_view_invalidate_sizes(grid);
}

static void follow_preference(LorvanIconView *self) {
  // Goes through the property rather than the field, so that the geometry is updated as well.
  g_object_set(self, "text-beside-icons", lorvan_preferences_get_boolean("misc-text-beside-icons"), nullptr);
}

static AtkObject *get_accessible(GtkWidget *widget) {
  return describe_view(GTK_WIDGET_CLASS(lorvan_icon_view_parent_class)->get_accessible(widget),
                       _("Icon view"), _("Icon based directory listing"));
}

static void lorvan_icon_view_class_init(LorvanIconViewClass *klass) {
  GTK_WIDGET_CLASS(klass)->get_accessible = get_accessible;
  LORVAN_STANDARD_VIEW_CLASS(klass)->zoom_level_property_name = "last-icon-view-zoom-level";

  const char *name = "text-beside-icons";
  define_field<LorvanIconView>(klass, g_param_spec_boolean(name, name, name, FALSE, G_PARAM_WRITABLE),
                               &LorvanIconViewPrivate::text_beside_icons, update_geometry);
}

static void lorvan_icon_view_init(LorvanIconView *self) {
  auto &standard = priv(LORVAN_STANDARD_VIEW(self));
  g_object_set(standard.icon_renderer, "ypad", kIconPadding, nullptr);
  standard.connections.add(self, "notify::zoom-level", [self] { update_geometry(self); });
  standard.connections.add(standard.preferences, "notify::misc-text-beside-icons",
                           [self] { follow_preference(self); });
  follow_preference(self);
}
