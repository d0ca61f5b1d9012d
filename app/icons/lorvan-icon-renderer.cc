/*
 * Draws a file's icon or thumbnail in a cell, changed to show the file's state, then an outline
 * for a light selection, then the emblems on the icon's corners. The room it asks for comes from
 * the "size" property and the padding, while drawing takes the image from the factory of the
 * widget's icon theme and fits it to the cell. Drawing stores that factory first, and the emblem
 * step relies on it. The file must be set before the cell is drawn; without one nothing is drawn.
 */
#include "app/icons/lorvan-icon-renderer.h"

#include <algorithm>

#include "util/zov-draw-context.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-pixbuf.h"
#include "widgets/zov-cell-drawing.h"

constexpr int kCutOpacity = 50;
constexpr int kHiddenOpacity = 75;
constexpr int kMaxEmblemSize = 36;

// For guessing how many cells are in sight.
constexpr GtkRequisition kUsualWindow = {1920, 1080};
// Bounds the divisor, which a cell with no area would make zero. The usual window then counts at
// most 1920 * 1080 / 256 = 8100 cells.
constexpr int kMinCellArea = 16 * 16;
// Keeps the queue limit positive, as only a positive one bounds the requests. A cell as large as
// the window would otherwise count as 1.
constexpr int kMinCellsInSight = 8;

// In the order in which emblems take them.
constexpr struct {
  bool right, bottom;
} kEmblemCorners[] = {{true, true}, {false, true}, {false, false}, {true, false}};

struct LorvanIconRendererPrivate {
  Ref<LorvanFile> file;
  Ref<LorvanFile> drop_file;
  bool emblems = true;
  bool follow_state = false;
  LorvanIconSize size = LORVAN_ICON_SIZE_SMALL;
  int view_flags = kDefaultViewFlags;
  Ref<LorvanIconFactory> factory;  // of the widget last drawn for; held to keep its cache
};

ZOV_DEFINE_TYPE(LorvanIconRenderer, lorvan_icon_renderer, GTK_TYPE_CELL_RENDERER)

static void get_size(LorvanIconRenderer *self, GtkWidget *widget, GdkRectangle *cell_area, int *x_offset,
                     int *y_offset, int *width, int *height) {
  GtkCellRenderer *cell = GTK_CELL_RENDERER(self);
  LorvanIconBox box = lorvan_icon_renderer_get_box(self);
  int xpad = zov_cell_renderer_get_xpad(cell), ypad = zov_cell_renderer_get_ypad(cell);
  // The room is that of the whole box, whatever image will fill it, so no image has to be loaded
  // to measure a cell. With the padding of 1 set at creation, a box of 48 by 48 asks for 50 by 50.
  GdkRectangle size{0, 0, box.width + 2 * xpad, box.height + 2 * ypad};
  if (cell_area) {
    size.x = xpad + zov_cell_align_x(cell, widget, cell_area->width - box.width);
    size.y = ypad + zov_cell_align_y(cell, cell_area->height - box.height);
  }
  zov_cell_report_size(size, x_offset, y_offset, width, height);
}

static int cells_in_sight(GtkWidget *widget, const GdkRectangle &cell) {
  GtkRequisition window = kUsualWindow;
  if (GdkWindow *parent = gtk_widget_get_parent_window(widget))
    zov_drawable_get_size(parent, &window.width, &window.height);
  // A window of 1920 by 1080 with cells of 120 by 100 gives 2073600 / 12000 = 172.
  return std::max(kMinCellsInSight,
                  window.width * window.height / std::max(kMinCellArea, cell.width * cell.height));
}

static LorvanFileIconState icon_state(LorvanIconRenderer *self) {
  // Two nulls would match as well, but render returns before this when there is no file.
  if (priv(self).file == priv(self).drop_file)
    return LORVAN_FILE_ICON_STATE_DROP;
  return zov_cell_renderer_get_is_expanded(GTK_CELL_RENDERER(self)) ? LORVAN_FILE_ICON_STATE_OPEN
                                                                    : LORVAN_FILE_ICON_STATE_DEFAULT;
}

static const GdkColor *selection_color(GtkWidget *widget) {
  return &zov_widget_get_style(widget)->base[GTK_STATE_SELECTED];
}

// The effects build on each other in this order: fading, selection tint, brightening, greying out.
// A file both cut and hidden is faded once, as cut. Under the light selection the tint and the
// brightening are left out, and render outlines the selected cell instead.
static Ref<GdkPixbuf> apply_state(LorvanIconRenderer *self, GtkWidget *widget, Ref<GdkPixbuf> icon,
                                  GtkCellRendererState flags) {
  auto &renderer = priv(self);
  if (lorvan_file_is_cut(renderer.file, gtk_widget_get_display(widget)))
    icon = zov_gdk_pixbuf_lucent(icon, kCutOpacity);
  else if (lorvan_file_is_hidden(renderer.file))
    icon = zov_gdk_pixbuf_lucent(icon, kHiddenOpacity);

  if (renderer.follow_state && !(renderer.view_flags & kViewLightSelection)) {
    if (flags & GTK_CELL_RENDERER_SELECTED)
      icon = zov_gdk_pixbuf_tint(icon, selection_color(widget));
    if ((flags & GTK_CELL_RENDERER_PRELIT) || renderer.file == renderer.drop_file)
      icon = zov_gdk_pixbuf_brighten(icon);
  }

  if (zov_widget_get_state(widget) == GTK_STATE_INSENSITIVE ||
      !zov_cell_renderer_get_sensitive(GTK_CELL_RENDERER(self)))
    icon = zov_cell_grey_out_icon(widget, icon);
  return icon;
}

static void draw_image(ZovDrawContext *context, GdkPixbuf *image, const GdkRectangle &area,
                       const GdkRectangle &exposed) {
  GdkRectangle part;
  // The exposed part is turned back into an offset within the image: with the area at x = 10 and
  // the part from x = 25, drawing starts at column 15 of the image. So the area must have the
  // image's size.
  if (gdk_rectangle_intersect(&area, &exposed, &part))
    zov_draw_context_draw_pixbuf(context, image, part.x - area.x, part.y - area.y, part.x, part.y, part.width,
                                 part.height);
}

// Along one axis: centred on an edge of the icon, but inside the cell.
static int emblem_place(bool at_end, int size, int icon_start, int icon_size, int cell_start, int cell_size) {
  // An emblem of 16 at the end of an icon of 48 that starts at 10 would go to 10 + 48 - 8 = 50. In
  // a cell from 0 to 60 it is held at 60 - 16 = 44.
  if (at_end)
    return std::min(icon_start + icon_size - size / 2, cell_start + cell_size - size);
  return std::max(icon_start - size / 2, cell_start);
}

static void draw_emblems(LorvanIconRenderer *self, ZovDrawContext *context, const GdkRectangle &icon,
                         const GdkRectangle &cell, const GdkRectangle &exposed) {
  auto &renderer = priv(self);
  int box_width = lorvan_icon_renderer_get_box(self).width;
  // A box 48 wide allows emblems of 32, and from a width of 54 on the limit of 36 holds.
  int max_size = std::min(kMaxEmblemSize, 2 * box_width / 3);
  size_t max_count = box_width < LORVAN_ICON_SIZE_NORMAL ? 2 : std::size(kEmblemCorners);

  size_t count = 0;
  for (const std::string &name : lorvan_file_get_emblem_names(renderer.file)) {
    // Without a fallback, an emblem that is not found gives null. It is skipped and uses up no
    // corner, since `count` grows only after a drawing.
    auto emblem = lorvan_icon_factory_load_icon(renderer.factory, name.c_str(), box_width, false);
    if (!emblem)
      continue;
    emblem = zov_gdk_pixbuf_scale_down(emblem, true, max_size, max_size);
    int width = gdk_pixbuf_get_width(emblem), height = gdk_pixbuf_get_height(emblem);
    auto [right, bottom] = kEmblemCorners[count];
    draw_image(context, emblem,
               {emblem_place(right, width, icon.x, icon.width, cell.x, cell.width),
                emblem_place(bottom, height, icon.y, icon.height, cell.y, cell.height), width, height},
               exposed);
    if (++count == max_count)
      break;
  }
}

static void render(LorvanIconRenderer *self, GdkDrawable *window, GtkWidget *widget, GdkRectangle *background,
                   GdkRectangle *cell, GdkRectangle *exposed, GtkCellRendererState flags) {
  auto &renderer = priv(self);
  if (!renderer.file || cell->width <= 0 || cell->height <= 0)
    return;

  // Fetched for each drawing, because the widget may be on another screen with another theme. For
  // the same theme this is the factory already held, and the new reference is taken before the old
  // one goes, so the cache lives on.
  renderer.factory =
      lorvan_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
  LorvanIconBox box = lorvan_icon_renderer_get_box(self);
  auto icon = lorvan_icon_factory_load_file_icon_full(
      renderer.factory, renderer.file, icon_state(self), box.width, box.height,
      cells_in_sight(widget, *background), renderer.view_flags & kViewThumbnails);
  // A thumbnail may be larger than the box and stays so if the cell has room. One of 128 by 96 in
  // a cell of 100 by 100 becomes 100 by 75 and starts 12 below the cell's top.
  if (gdk_pixbuf_get_width(icon) > cell->width || gdk_pixbuf_get_height(icon) > cell->height)
    icon = lorvan_pixbuf_scale_to_box(icon, cell->width, cell->height);
  int width = gdk_pixbuf_get_width(icon), height = gdk_pixbuf_get_height(icon);
  GdkRectangle area{cell->x + (cell->width - width) / 2, cell->y + (cell->height - height) / 2, width,
                    height};

  auto context = zov_draw_context_new(widget, window);
  if (gdk_rectangle_intersect(&area, exposed, nullptr))
    draw_image(context.get(), apply_state(self, widget, icon, flags).get(), area, *exposed);
  if (renderer.follow_state && (renderer.view_flags & kViewLightSelection) &&
      (flags & GTK_CELL_RENDERER_SELECTED)) {
    zov_draw_context_set_fg_rgb(context.get(), selection_color(widget));
    zov_draw_context_draw_rectangle(context.get(), false, cell->x, cell->y, cell->width - 1,
                                    cell->height - 1);
  }
  if (renderer.emblems)
    draw_emblems(self, context.get(), area, *cell, *exposed);
}

static void lorvan_icon_renderer_class_init(LorvanIconRendererClass *klass) {
  GtkCellRendererClass *cell_class = GTK_CELL_RENDERER_CLASS(klass);
  cell_class->get_size = slot<get_size>;
  cell_class->render = slot<render>;

  using Private = LorvanIconRendererPrivate;
  auto field = [klass](GParamSpec *pspec, auto member) {
    define_field<LorvanIconRenderer>(klass, pspec, member);
  };
  // GObject sets a construct property on each new object, so for "emblems" and "size" the defaults
  // given here are what counts. The other properties start from the member initializers, which
  // must agree with the defaults declared here.
  constexpr GParamFlags kConstruct = G_PARAM_READWRITE | G_PARAM_CONSTRUCT;
  field(g_param_spec_object("file", nullptr, nullptr, lorvan_file_get_type(), G_PARAM_READWRITE),
        &Private::file);
  field(g_param_spec_object("drop-file", nullptr, nullptr, lorvan_file_get_type(), G_PARAM_READWRITE),
        &Private::drop_file);
  field(g_param_spec_boolean("emblems", nullptr, nullptr, TRUE, kConstruct), &Private::emblems);
  field(g_param_spec_boolean("follow-state", nullptr, nullptr, FALSE, G_PARAM_READWRITE),
        &Private::follow_state);
  field(g_param_spec_enum("size", nullptr, nullptr, lorvan_icon_size_get_type(), LORVAN_ICON_SIZE_SMALL,
                          kConstruct),
        &Private::size);
  field(g_param_spec_int("view-flags", nullptr, nullptr, 0, kMaxViewFlags, kDefaultViewFlags,
                         G_PARAM_READWRITE),
        &Private::view_flags);
}

static void lorvan_icon_renderer_init(LorvanIconRenderer *self) {
  zov_cell_renderer_set_padding(GTK_CELL_RENDERER(self), 1, 1);
}

GtkCellRenderer *lorvan_icon_renderer_new() {
  return GTK_CELL_RENDERER(g_object_new(lorvan_icon_renderer_get_type(), nullptr));
}

void lorvan_icon_renderer_set_file(LorvanIconRenderer *renderer, LorvanFile *file) {
  priv(renderer).file = retain(file);
}

// The large sizes are for photographs, and have their shape.
LorvanIconBox lorvan_icon_renderer_get_box(LorvanIconRenderer *renderer) {
  // Apart from the one fixed box, the enum's value is itself the width in pixels. Above that size
  // the height is three quarters of it: 256 would give 256 by 192.
  int size = priv(renderer).size;
  if (size == LORVAN_ICON_SIZE_LARGEST)
    return {160, 120};
  return {size, size < LORVAN_ICON_SIZE_LARGEST ? size : 3 * size / 4};
}
