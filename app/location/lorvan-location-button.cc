/*
 * Shows one file as a toggle button with an icon, a name or both, and turns what happens on it
 * into signals for its owner. Setting a file connects to its signals, and each change redraws the
 * face through refresh(). The "active" property is bound to the toggle's own state in both
 * directions and makes the name bold. A drag that rests on the button ends in the same "clicked"
 * signal as a real click.
 */
#include "app/location/lorvan-location-button.h"

#include <algorithm>

#include "app/actions/lorvan-drop-tracker.h"
#include "app/actions/lorvan-menus.h"
#include "app/actions/lorvan-places.h"
#include "app/core/lorvan-pango-extensions.h"
#include "app/core/lorvan-watched-file.h"
#include "app/icons/lorvan-icon-factory.h"
#include "util/zov-binding.h"

constexpr int kFallbackIconSize = 16;

// The bar, and with it the window, is never narrower than its widest button.
constexpr int kWidestName = 400;

struct LorvanLocationButtonPrivate {
  GtkWidget *image;
  GtkWidget *label;
  LorvanWatchedFile file;
  LorvanFileIconState icon_state = LORVAN_FILE_ICON_STATE_DEFAULT;
  bool active = false;

  LorvanDropTracker drops;
  Source enter_timer;
  // True from the first hover of a drag until it leaves, so that one stay starts the timer only
  // once.
  bool hovered = false;
};

ZOV_DEFINE_TYPE(LorvanLocationButton, lorvan_location_button, GTK_TYPE_ALIGNMENT)

// Appearance

static Ref<GdkPixbuf> load_icon(LorvanLocationButton *self) {
  GdkScreen *screen = gtk_widget_get_screen(GTK_WIDGET(self));
  int width, height;
  if (!gtk_icon_size_lookup_for_settings(gtk_settings_get_for_screen(screen), GTK_ICON_SIZE_MENU, &width,
                                         &height))
    width = height = kFallbackIconSize;
  auto factory = lorvan_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(screen));
  // Icons are loaded by a single size, so the larger side of the menu size is used.
  return lorvan_icon_factory_load_file_icon(factory, priv(self).file, priv(self).icon_state,
                                            std::max(width, height));
}

// A button keeps its size when it becomes the active one, whose name is bold.
static void reserve_room_for_bold(GtkWidget *label) {
  // Measured in a layout of its own, so that the label's present attributes do not count and both
  // weights can be compared. If the name is 90 pixels wide and 97 in bold, 97 are reserved in
  // either state. At 430 the room is held to 400 and the name is shortened in the middle.
  auto layout = adopt(gtk_widget_create_pango_layout(label, gtk_label_get_text(GTK_LABEL(label))));
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  GtkRequisition normal, bold;
  pango_layout_get_pixel_size(layout, &normal.width, &normal.height);
  pango_layout_set_attributes(layout, lorvan_pango_attr_list_bold());
  pango_layout_get_pixel_size(layout, &bold.width, &bold.height);

  int width = std::max(normal.width, bold.width);
  gtk_label_set_ellipsize(GTK_LABEL(label),
                          width > kWidestName ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_NONE);
  // The size is requested on the alignment around the label, not on the label itself.
  gtk_widget_set_size_request(gtk_widget_get_parent(label), std::min(width, kWidestName),
                              std::max(normal.height, bold.height));
}

static void refresh(LorvanLocationButton *self) {
  auto &button = priv(self);
  LorvanFile *file = button.file;
  // Without a file the face stays as it was last drawn.
  if (!file)
    return;

  // A root goes without its name unless it counts as trashed. Together with the icon rule below, a
  // plain root shows only an icon, the home folder both, and an ordinary folder only its name.
  bool has_name = !lorvan_file_is_root(file) || lorvan_file_is_trashed(file);
  gtk_label_set_text(GTK_LABEL(button.label), has_name ? lorvan_file_get_shown_name(file).c_str() : "");
  gtk_widget_set_visible(gtk_widget_get_parent(button.label), has_name);
  reserve_room_for_bold(button.label);

  bool has_icon = lorvan_file_is_root(file) || lorvan_file_is_home(file) || lorvan_file_is_desktop(file);
  gtk_widget_set_visible(button.image, has_icon);
  if (has_icon)
    gtk_image_set_from_pixbuf(GTK_IMAGE(button.image), load_icon(self).get());
}

// Drags and clicks

static void show_as_drop_target(LorvanLocationButton *self, bool target) {
  auto state = target ? LORVAN_FILE_ICON_STATE_DROP : LORVAN_FILE_ICON_STATE_DEFAULT;
  // Aiming may report the same state again and again during a drag, so the face is redrawn only
  // when the state differs.
  if (std::exchange(priv(self).icon_state, state) != state)
    refresh(self);
}

static void drag_hovers(LorvanLocationButton *self) {
  if (std::exchange(priv(self).hovered, true))
    return;
  int delay = get_property<int>(gtk_widget_get_settings(GTK_WIDGET(self)), "gtk-menu-popdown-delay");
  // The timer holds a bare pointer to the button, so both drag_left() and dispose() have to cancel
  // it.
  priv(self).enter_timer.after(delay, G_PRIORITY_DEFAULT, [self] { lorvan_location_button_clicked(self); });
}

static LorvanDropAim aim_drop(LorvanLocationButton *self, GdkDragContext *context, GList *paths) {
  LorvanDropAim aim = lorvan_drop_aim_at_file(priv(self).file, context, paths);
  // No possible action means no drop, and the icon goes back to its default state.
  show_as_drop_target(self, aim.actions);
  return aim;
}

static void drag_left(LorvanLocationButton *self) {
  priv(self).hovered = false;
  priv(self).enter_timer.cancel();
  show_as_drop_target(self, false);
}

static void set_up_drags(LorvanLocationButton *self, GtkWidget *toggle) {
  // Only the first button starts a drag, and it offers the file as a link.
  gtk_drag_source_set(toggle, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_LINK);
  gtk_drag_source_add_uri_targets(toggle);
  connect_for_life(toggle, "drag-data-get", [self](GdkDragContext *, GtkSelectionData *selection) {
    lorvan_places_set_drag_data(selection, priv(self).file);
  });

  // GTK is left to handle motion and highlighting, but not the drop, as GTK_DEST_DEFAULT_DROP is
  // absent. The tracker started below is told what to do while a drag is over the toggle.
  gtk_drag_dest_set(toggle, GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_HIGHLIGHT, nullptr, 0,
                    kTransferActions | GDK_ACTION_ASK);
  gtk_drag_dest_add_uri_targets(toggle);
  priv(self).drops.start(toggle, {
                                     .aim = [self](GdkDragContext *context, GList *paths, int,
                                                   int) { return aim_drop(self, context, paths); },
                                     .leave = [self] { drag_left(self); },
                                     .hover = [self] { drag_hovers(self); },
                                 });
}

static bool button_press(LorvanLocationButton *self, GtkWidget *toggle, GdkEventButton *event) {
  // The inconsistent look shows the middle press, which does not toggle a GTK toggle button. It
  // lasts until the release.
  if (event->button == kMiddleButton)
    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(toggle), TRUE);
  if (event->button != kRightButton)
    return false;
  g_signal_emit_by_name(self, "context-menu", event);
  // Stops the event here, while false lets other presses go on to the toggle, which needs them for
  // clicks and drags.
  return true;
}

static bool button_release(LorvanLocationButton *self, GtkWidget *toggle, GdkEventButton *event) {
  if (event->button == kMiddleButton) {
    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(toggle), FALSE);
    // Opens the file in a new window and leaves "active" and "clicked" alone.
    lorvan_places_open_in_new_window(toggle, {retain(priv(self).file.get())});
  }
  return false;
}

// The class

static void dispose(LorvanLocationButton *self) {
  // The drop callbacks and the timer use the button and its file, so they are stopped before the
  // file is let go.
  priv(self).drops.stop();
  priv(self).enter_timer.cancel();
  priv(self).file.reset();
  G_OBJECT_CLASS(lorvan_location_button_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_location_button_class_init(LorvanLocationButtonClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;

  constexpr GParamFlags kFlags = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS;
  define_property(klass, g_param_spec_boolean("active", "active", "active", FALSE, kFlags),
                  lorvan_location_button_get_active, lorvan_location_button_set_active);
  define_property(klass, g_param_spec_object("file", "file", "file", lorvan_file_get_type(), kFlags),
                  lorvan_location_button_get_file, lorvan_location_button_set_file);

  define_signal(klass, "clicked");
  define_signal(klass, "context-menu", {GDK_TYPE_EVENT});
  define_signal(klass, "gone");
}

// Builds the icon and the name side by side. The name sits in an alignment, which carries the
// reserved size and is shown or hidden in its place. The caller puts the box into the toggle.
static GtkWidget *build_face(LorvanLocationButton *self) {
  auto &button = priv(self);
  button.image = gtk_image_new();
  button.label = gtk_label_new(nullptr);
  gtk_label_set_single_line_mode(GTK_LABEL(button.label), TRUE);
  // The label is the last to get a new style, and it is the label's font that is measured.
  connect_for_life(button.label, "style-set", [self] { refresh(self); });

  GtkWidget *room = gtk_alignment_new(0.5, 0.5, 1, 1);
  gtk_container_add(GTK_CONTAINER(room), button.label);
  GtkWidget *box = gtk_hbox_new(FALSE, 2);
  gtk_box_pack_start(GTK_BOX(box), button.image, TRUE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), room, TRUE, TRUE, 0);
  gtk_widget_show_all(box);
  // So that showing a whole window does not show the half of the face that is meant to be hidden.
  gtk_widget_set_no_show_all(box, TRUE);
  return box;
}

static void lorvan_location_button_init(LorvanLocationButton *self) {
  GtkWidget *toggle = gtk_toggle_button_new();
  gtk_widget_set_can_focus(toggle, FALSE);
  gtk_container_add(GTK_CONTAINER(toggle), build_face(self));
  gtk_container_add(GTK_CONTAINER(self), toggle);
  gtk_widget_show(toggle);

  // A click on the toggle reaches lorvan_location_button_set_active() through this binding, and a
  // value set from code reaches the toggle. GTK changes a toggle button's state by clicking it, so
  // a change from code can lead to "clicked" too.
  zov_mutual_binding_new(self, "active", toggle, "active");
  connect_for_life(toggle, "clicked", [self] { lorvan_location_button_clicked(self); });
  connect_for_life(toggle, "button-press-event",
                   [=](GdkEventButton *event) { return button_press(self, toggle, event); });
  connect_for_life(toggle, "button-release-event",
                   [=](GdkEventButton *event) { return button_release(self, toggle, event); });
  set_up_drags(self, toggle);
}

GtkWidget *lorvan_location_button_new() {
  return gtk_widget_new(lorvan_location_button_get_type(), nullptr);
}

bool lorvan_location_button_get_active(LorvanLocationButton *button) {
  return priv(button).active;
}

void lorvan_location_button_set_active(LorvanLocationButton *button, bool active) {
  priv(button).active = active;
  // Null attributes take the bold away again. The button keeps its size, since refresh() has
  // reserved room for the wider form.
  gtk_label_set_attributes(GTK_LABEL(priv(button).label), active ? lorvan_pango_attr_list_bold() : nullptr);
  // The notification goes out even if the value is the same as before.
  g_object_notify(G_OBJECT(button), "active");
}

LorvanFile *lorvan_location_button_get_file(LorvanLocationButton *button) {
  return priv(button).file;
}

void lorvan_location_button_set_file(LorvanLocationButton *button, LorvanFile *file) {
  LorvanWatchedFile &watched = priv(button).file;
  // Setting the same file again neither reconnects, redraws nor notifies.
  if (watched == file)
    return;
  watched.reset(file);
  // A null file is watched for nothing, and the refresh below then leaves the old face in place.
  if (file) {
    watched.on("changed", [button] { refresh(button); });
    // The end of the file is passed on as "gone"; the button does not remove itself.
    watched.on("destroy", [button] { g_signal_emit_by_name(button, "gone"); });
  }
  refresh(button);
  g_object_notify(G_OBJECT(button), "file");
}

// Only emits the signal, for the toggle's click and the hover timer alike. The "active" state is
// not touched here, so a handler has to set it if a hover is to activate the button.
void lorvan_location_button_clicked(LorvanLocationButton *button) {
  g_signal_emit_by_name(button, "clicked");
}
