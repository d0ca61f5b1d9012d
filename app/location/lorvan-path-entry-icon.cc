// The icon at the start of the path entry: it can be dragged, and has the folder's menu.
#include <algorithm>

#include "app/actions/lorvan-dnd.h"
#include "app/actions/lorvan-menus.h"
#include "app/actions/lorvan-places.h"
#include "app/location/lorvan-path-entry-private.h"
#include "util/zov-draw-context.h"
#include "util/zov-gtk-accessors.h"

constexpr int kDefaultIconSize = 16;
constexpr int kSmallestDragIcon = 24;
constexpr int kMargins = 4;  // both sides together

static GtkEntryClass *entry_class;
static GtkWidgetClass *parent_class;

static int icon_size(LorvanPathEntry *self) {
  int size;
  gtk_widget_style_get(GTK_WIDGET(self), "icon-size", &size, nullptr);
  return size;
}

static bool is_right_to_left(LorvanPathEntry *self) {
  return gtk_widget_get_direction(GTK_WIDGET(self)) == GTK_TEXT_DIR_RTL;
}

static GdkPoint borders(LorvanPathEntry *self) {
  GtkStyle *style = zov_widget_get_style(GTK_WIDGET(self));
  gboolean interior_focus;
  int focus_width;
  gtk_widget_style_get(GTK_WIDGET(self), "interior-focus", &interior_focus, "focus-line-width", &focus_width,
                       nullptr);
  int focus = interior_focus ? 0 : focus_width;
  if (!gtk_entry_get_has_frame(GTK_ENTRY(self)))
    return {focus, focus};
  return {style->xthickness + focus, style->ythickness + focus};
}

static void size_request(LorvanPathEntry *self, GtkRequisition *requisition) {
  parent_class->size_request(GTK_WIDGET(self), requisition);
  int side = icon_size(self) + kMargins;
  GdkPoint border = borders(self);
  requisition->width += side + border.x;
  requisition->height = std::max(requisition->height, side + 2 * border.y);
}

static void get_text_area_size(LorvanPathEntry *self, int *x, int *y, int *width, int *height) {
  entry_class->get_text_area_size(GTK_ENTRY(self), x, y, width, height);
  int side = icon_size(self) + kMargins;
  if (x && !is_right_to_left(self))
    *x += side;
  if (width)
    *width = std::max(1, *width - side);
}

static GdkRectangle icon_rectangle(LorvanPathEntry *self) {
  GdkRectangle inside;
  entry_class->get_text_area_size(GTK_ENTRY(self), &inside.x, &inside.y, &inside.width, &inside.height);
  int side = icon_size(self) + kMargins;
  int x = is_right_to_left(self) ? inside.x + inside.width - side - kMargins : inside.x;
  return {x, inside.y, side, std::max(side, inside.height)};
}

static void size_allocate(LorvanPathEntry *self, GtkAllocation *allocation) {
  parent_class->size_allocate(GTK_WIDGET(self), allocation);
  if (priv(self).icon_area) {
    GdkRectangle area = icon_rectangle(self);
    gdk_window_move_resize(priv(self).icon_area, area.x, area.y, area.width, area.height);
  }
}

static void realize(LorvanPathEntry *self) {
  GtkWidget *widget = GTK_WIDGET(self);
  auto &entry = priv(self);
  parent_class->realize(widget);
  entry.icon_factory =
      lorvan_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));

  GdkRectangle area = icon_rectangle(self);
  GdkWindowAttr attributes{
      .event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK | GDK_POINTER_MOTION_MASK |
                    GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                    GDK_LEAVE_NOTIFY_MASK,
      .x = area.x,
      .y = area.y,
      .width = area.width,
      .height = area.height,
      .wclass = GDK_INPUT_OUTPUT,
      .window_type = GDK_WINDOW_CHILD,
  };
  entry.icon_area = gdk_window_new(zov_widget_get_window(widget), &attributes, GDK_WA_X | GDK_WA_Y);
  gdk_window_set_user_data(entry.icon_area, self);
  gdk_window_set_background(entry.icon_area,
                            &zov_widget_get_style(widget)->base[zov_widget_get_state(widget)]);
  gdk_window_show(entry.icon_area);
}

static void unrealize(LorvanPathEntry *self) {
  auto &entry = priv(self);
  gdk_window_set_user_data(entry.icon_area, nullptr);
  gdk_window_destroy(std::exchange(entry.icon_area, nullptr));
  entry.icon_factory = nullptr;
  parent_class->unrealize(GTK_WIDGET(self));
}

static Ref<GdkPixbuf> file_icon(LorvanPathEntry *self, LorvanFile *file, int size) {
  return lorvan_icon_factory_load_file_icon(priv(self).icon_factory, file, LORVAN_FILE_ICON_STATE_DEFAULT,
                                            size);
}

static Ref<GdkPixbuf> current_icon(LorvanPathEntry *self) {
  auto &entry = priv(self);
  if (LorvanFile *file = entry.current_file ? entry.current_file : entry.current_folder)
    return file_icon(self, file, icon_size(self));
  return adopt(gtk_widget_render_icon(GTK_WIDGET(self), GTK_STOCK_DIALOG_ERROR, GTK_ICON_SIZE_SMALL_TOOLBAR,
                                      "path_entry"));
}

static bool expose(LorvanPathEntry *self, GdkEventExpose *event) {
  GtkWidget *widget = GTK_WIDGET(self);
  if (event->window != priv(self).icon_area)
    return parent_class->expose_event(widget, event);

  GdkRectangle area = icon_rectangle(self);
  gtk_paint_flat_box(zov_widget_get_style(widget), event->window, zov_widget_get_state(widget),
                     GTK_SHADOW_NONE, &event->area, widget, "entry_bg", 0, 0, area.width, area.height);
  auto icon = current_icon(self);
  int width = gdk_pixbuf_get_width(icon);
  int height = gdk_pixbuf_get_height(icon);
  auto context = zov_draw_context_new_for_expose(widget, nullptr, nullptr, event);
  zov_draw_context_draw_pixbuf(context.get(), icon, 0, 0, (area.width - width) / 2,
                               (area.height - height) / 2, width, height);
  return false;
}

static bool is_on_icon(LorvanPathEntry *self, GdkEventButton *event) {
  return event->window == priv(self).icon_area && !(event->state & GDK_CONTROL_MASK);
}

bool path_entry_icon_press(LorvanPathEntry *self, GdkEventButton *event) {
  bool can_drag = event->button == kLeftButton || event->button == kRightButton;
  if (!is_on_icon(self, event) || event->type != GDK_BUTTON_PRESS || !can_drag)
    return false;
  priv(self).drag_button = event->button;
  priv(self).drag_start = {int(event->x), int(event->y)};
  return true;
}

static bool button_release(LorvanPathEntry *self, GdkEventButton *event) {
  bool pressed_here = event->button == priv(self).drag_button;
  if (pressed_here)
    priv(self).drag_button = kNoButton;
  // The release that ends a drag is no click.
  if (pressed_here && is_on_icon(self, event) && event->button == kRightButton)
    g_signal_emit_by_name(self, "popup-folder-menu");
  return pressed_here || parent_class->button_release_event(GTK_WIDGET(self), event);
}

static void start_drag(LorvanPathEntry *self, GdkEventMotion *event) {
  auto &entry = priv(self);
  auto targets = adopt(gtk_target_list_new(nullptr, 0));
  gtk_target_list_add_uri_targets(targets, 0);
  GdkDragContext *context =
      gtk_drag_begin(GTK_WIDGET(self), targets, kTransferActions | GDK_ACTION_ASK,
                     std::exchange(entry.drag_button, kNoButton), reinterpret_cast<GdkEvent *>(event));
  if (context)
    gtk_drag_set_icon_pixbuf(
        context, file_icon(self, entry.current_file, std::max(icon_size(self), kSmallestDragIcon)).get(), 0,
        0);
}

static bool motion_notify(LorvanPathEntry *self, GdkEventMotion *event) {
  auto &entry = priv(self);
  if (event->window != entry.icon_area)
    return parent_class->motion_notify_event(GTK_WIDGET(self), event);
  if (entry.drag_button && entry.current_file &&
      gtk_drag_check_threshold(GTK_WIDGET(self), entry.drag_start.x, entry.drag_start.y, event->x, event->y))
    start_drag(self, event);
  return true;
}

// Selected text can be dragged out of the entry as well.
static void drag_data_get(LorvanPathEntry *self, GdkDragContext *context, GtkSelectionData *selection,
                          guint info, guint time) {
  if (zov_selection_data_get_target(selection) == zov_atom_intern(kUriListTarget))
    lorvan_places_set_drag_data(selection, priv(self).current_file);
  else
    parent_class->drag_data_get(GTK_WIDGET(self), context, selection, info, time);
}

void path_entry_icon_redraw(LorvanPathEntry *self) {
  if (priv(self).icon_area)
    gdk_window_invalidate_rect(priv(self).icon_area, nullptr, FALSE);
}

void path_entry_icon_class_init(LorvanPathEntryClass *klass) {
  entry_class = GTK_ENTRY_CLASS(g_type_class_peek_parent(klass));
  parent_class = GTK_WIDGET_CLASS(entry_class);

  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  zov_widget_class_set_size_request(widget_class, slot<size_request>);
  widget_class->size_allocate = slot<size_allocate>;
  widget_class->realize = slot<realize>;
  widget_class->unrealize = slot<unrealize>;
  widget_class->expose_event = slot<expose>;
  widget_class->button_release_event = slot<button_release>;
  widget_class->motion_notify_event = slot<motion_notify>;
  widget_class->drag_data_get = slot<drag_data_get>;
  GTK_ENTRY_CLASS(klass)->get_text_area_size = slot<get_text_area_size>;

  gtk_widget_class_install_style_property(
      widget_class, g_param_spec_int("icon-size", _("Icon size"), _("The icon size for the path entry"), 1,
                                     G_MAXINT, kDefaultIconSize, G_PARAM_READABLE));
}
