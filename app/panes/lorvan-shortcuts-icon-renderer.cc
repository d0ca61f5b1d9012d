/*
 * Draws a volume's icon in place of a file's. The column sets the `volume` property row by row,
 * and render() looks at it: null hands the cell to the parent class, and otherwise
 * load_volume_icon() finds the icon in the theme and fades it if the volume is not mounted.
 * Measuring the cell stays with the parent class.
 */
#include "app/panes/lorvan-shortcuts-icon-renderer.h"

#include "util/zov-draw-context.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-pixbuf.h"

constexpr int kUnmountedOpacity = 50;

struct LorvanShortcutsIconRendererPrivate {
  Ref<LorvanVfsVolume> volume;
};

ZOV_DEFINE_TYPE(LorvanShortcutsIconRenderer, lorvan_shortcuts_icon_renderer, lorvan_icon_renderer_get_type())

static Ref<GdkPixbuf> load_volume_icon(LorvanShortcutsIconRenderer *self, GdkScreen *screen,
                                       const GdkRectangle &cell) {
  LorvanVfsVolume *volume = priv(self).volume;
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(screen);
  auto icon = lorvan_icon_factory_load_icon(lorvan_icon_factory_get_for_icon_theme(theme).get(),
                                            lorvan_vfs_volume_lookup_icon_name(volume, theme),
                                            get_property<int>(self, "size"), true);
  // Made to fit the cell, since render() centres the icon and would otherwise start outside the
  // cell.
  icon = zov_gdk_pixbuf_scale_down(icon, true, cell.width, cell.height);
  // The volume is asked at each drawing, so a redraw is enough to show that it was mounted or
  // unmounted.
  return lorvan_vfs_volume_is_mounted(volume) ? icon : zov_gdk_pixbuf_lucent(icon, kUnmountedOpacity);
}

static void render(LorvanShortcutsIconRenderer *self, GdkDrawable *window, GtkWidget *widget,
                   GdkRectangle *background, GdkRectangle *cell, GdkRectangle *exposed,
                   GtkCellRendererState flags) {
  if (!priv(self).volume) {
    GTK_CELL_RENDERER_CLASS(lorvan_shortcuts_icon_renderer_parent_class)
        ->render(GTK_CELL_RENDERER(self), window, widget, background, cell, exposed, flags);
    return;
  }

  auto icon = load_volume_icon(self, zov_drawable_get_screen(window), *cell);
  int width = gdk_pixbuf_get_width(icon);
  int height = gdk_pixbuf_get_height(icon);
  // An icon 24 wide in a cell 36 wide starts (36 - 24) / 2 = 6 from the left.
  GdkRectangle area{cell->x + (cell->width - width) / 2, cell->y + (cell->height - height) / 2, width,
                    height};
  // Just the exposed part is painted. `drawn` is in the window's coordinates, and taking off the
  // corner of `area` gives the matching point in the icon: if the exposed part begins 10 to the
  // right of the icon's edge, the copy starts at its column 10.
  if (GdkRectangle drawn; gdk_rectangle_intersect(&area, exposed, &drawn))
    zov_draw_context_draw_pixbuf(zov_draw_context_new(widget, window).get(), icon, drawn.x - area.x,
                                 drawn.y - area.y, drawn.x, drawn.y, drawn.width, drawn.height);
}

static void lorvan_shortcuts_icon_renderer_class_init(LorvanShortcutsIconRendererClass *klass) {
  GTK_CELL_RENDERER_CLASS(klass)->render = slot<render>;
  define_field<LorvanShortcutsIconRenderer>(
      klass,
      g_param_spec_object("volume", "volume", "volume", lorvan_vfs_volume_get_type(), G_PARAM_READWRITE),
      &LorvanShortcutsIconRendererPrivate::volume);
}

static void lorvan_shortcuts_icon_renderer_init(LorvanShortcutsIconRenderer *self) {
  zov_cell_renderer_set_padding(GTK_CELL_RENDERER(self), 0, 0);
}

GtkCellRenderer *lorvan_shortcuts_icon_renderer_new() {
  return GTK_CELL_RENDERER(g_object_new(lorvan_shortcuts_icon_renderer_get_type(), nullptr));
}
