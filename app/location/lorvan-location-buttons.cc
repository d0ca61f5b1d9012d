/*
 * Keeps a row of folder buttons in step with the current directory, and makes the bar a GTK
 * container that can be navigated. A new directory arrives in set_current_directory: if a button
 * stands for it already, that button is clicked, otherwise rebuild replaces the row with the path
 * up to the root. Clicks by the user and by the code both end in button_clicked, which marks the
 * active button and passes the folder to the navigator. The button list and the sliders are shared
 * with the layout and the menu through the private struct, and remove_child takes a child out of
 * it when the child goes.
 */
#include <algorithm>

#include "app/core/lorvan-location-bar.h"
#include "app/location/lorvan-location-buttons-private.h"
#include "util/zov-callbacks.h"
#include "util/zov-gtk-accessors.h"

static void navigator_init(LorvanNavigatorIface *iface);
static void component_init(LorvanComponentIface *iface);
static void location_bar_init(LorvanLocationBarIface *iface);

ZOV_DEFINE_TYPE(LorvanLocationButtons, lorvan_location_buttons, GTK_TYPE_CONTAINER,
                implements<navigator_init>(lorvan_navigator_get_type()),
                implements<component_init>(lorvan_component_get_type()),
                implements<location_bar_init>(lorvan_location_bar_get_type()))

// The buttons

static LorvanFile *folder_of(GtkWidget *button) {
  return lorvan_location_button_get_file(LORVAN_LOCATION_BUTTON(button));
}

static void button_clicked(LorvanLocationButtons *self, GtkWidget *clicked) {
  auto &bar = priv(self);
  if (bar.marking)
    return;
  // Changing the directory may destroy the button and the reference that it holds, and the folder
  // is still needed for the last call.
  auto folder = retain(folder_of(clicked));
  // Set before the navigator is told, so that if the same folder comes back through
  // set_current_directory, it is recognised there and goes no further.
  bar.current_directory = folder;
  // A click from code, such as go_down or set_current_directory, can hit a button that is scrolled
  // out. The layout then starts from it, which brings it into view.
  if (!gtk_widget_get_child_visible(clicked)) {
    bar.first_scrolled = clicked;
    gtk_widget_queue_resize(GTK_WIDGET(self));
  }

  bar.marking = true;
  for (GtkWidget *button : bar.buttons)
    lorvan_location_button_set_active(LORVAN_LOCATION_BUTTON(button), button == clicked);
  // Cleared before the navigation, so that a click which that sets off is not taken for one of the
  // marking.
  bar.marking = false;
  lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), folder);
}

// The deeper ones go with it.
static void destroy_button(LorvanLocationButtons *self, GtkWidget *button) {
  // The loop ends because destroying a button brings it to remove_child, which erases it from this
  // list. With the buttons A, B and C, destroying B takes C first, then B, and leaves A. A button
  // that is not in the list changes nothing.
  auto &buttons = priv(self).buttons;
  while (std::ranges::count(buttons, button))
    gtk_widget_destroy(buttons.back());
}

static void prepend_button(LorvanLocationButtons *self, LorvanFile *folder) {
  auto &bar = priv(self);
  gtk_widget_push_composite_child();
  GtkWidget *button = lorvan_location_button_new();
  gtk_widget_pop_composite_child();
  // Done before "clicked" is connected, so that making a button active here does not navigate.
  g_object_set(button, "file", folder, "active", folder == bar.current_directory, nullptr);

  connect_for_life(button, "clicked", [=] { button_clicked(self, button); });
  connect_for_life(button, "gone", [=] { destroy_button(self, button); });
  connect_for_life(button, "context-menu",
                   [=](GdkEventButton *event) { location_buttons_run_menu(self, folder_of(button), event); });

  // Goes to the front because rebuild hands over the deepest folder first: C, B, A become the row
  // A, B, C. The container only sets the parent, so the list has to be filled here.
  bar.buttons.insert(bar.buttons.begin(), button);
  gtk_container_add(GTK_CONTAINER(self), button);
  gtk_widget_show(button);
}

static void rebuild(LorvanLocationButtons *self, LorvanFile *directory) {
  auto &bar = priv(self);
  bar.current_directory = retain(directory);

  // Taken before the old buttons go, so that the folders that both paths share are not read again.
  List<Ref<LorvanFile>> folders;
  // Ends at the folder without a parent. An error on the way is not reported and ends the path
  // there too, and a null directory leaves the row empty.
  for (auto folder = retain(directory); folder; folder = lorvan_file_get_parent(folder, nullptr))
    folders.push_back(folder);

  // Destroying the first button takes the whole row with it. remove_child also clears
  // first_scrolled on the way, so the new row is laid out from its deepest button.
  if (!bar.buttons.empty())
    destroy_button(self, bar.buttons.front());
  for (LorvanFile *folder : folders)
    prepend_button(self, folder);
}

// The interfaces

static LorvanFile *get_current_directory(LorvanLocationButtons *self) {
  return priv(self).current_directory;
}

static void set_current_directory(LorvanLocationButtons *self, LorvanFile *directory) {
  auto &bar = priv(self);
  if (bar.current_directory == directory)
    return;
  // The click updates current_directory through button_clicked and leaves the deeper buttons
  // standing; rebuild would drop them.
  if (auto kept = std::ranges::find(bar.buttons, directory, folder_of); kept != bar.buttons.end())
    lorvan_location_button_clicked(LORVAN_LOCATION_BUTTON(*kept));
  else
    rebuild(self, directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<get_current_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

static GtkUIManager *get_ui_manager(LorvanLocationButtons *self) {
  return priv(self).menus.manager();
}

static void set_ui_manager(LorvanLocationButtons *self, GtkUIManager *ui_manager) {
  priv(self).menus.set_manager(ui_manager);
  g_object_notify(G_OBJECT(self), "ui-manager");
}

static void component_init(LorvanComponentIface *iface) {
  // Comes first, so that the two assignments below have the last word on their slots.
  lorvan_component_init_passive(iface);
  iface->get_ui_manager = slot<get_ui_manager>;
  iface->set_ui_manager = slot<set_ui_manager>;
}

static void location_bar_init(LorvanLocationBarIface *iface) {
  iface->accept_focus = zov_return_false;
}

// The container

static void add_child(GtkWidget *self, GtkWidget *child) {
  gtk_widget_set_parent(child, self);
}

static void remove_child(LorvanLocationButtons *self, GtkWidget *child) {
  auto &bar = priv(self);
  // The child's pointers are cleared before it is unparented, since that drops the parent's
  // reference and may free it.
  std::erase(bar.buttons, child);
  for (GtkWidget **field : {&bar.up_slider, &bar.down_slider, &bar.first_scrolled}) {
    if (*field == child)
      *field = nullptr;
  }
  gtk_widget_unparent(child);
  gtk_widget_queue_resize(GTK_WIDGET(self));
}

static void forall(LorvanLocationButtons *self, gboolean internals, GtkCallback callback, gpointer data) {
  auto &bar = priv(self);
  // A copy, since the callback may remove its child.
  for (GtkWidget *button : std::vector(bar.buttons))
    callback(button, data);
  // The sliders are reported only as internal children, so gtk_container_foreach and
  // gtk_container_get_children leave them out.
  for (GtkWidget *slider : {bar.up_slider, bar.down_slider}) {
    if (internals && slider)
      callback(slider, data);
  }
}

static void dispose(LorvanLocationButtons *self) {
  auto &bar = priv(self);
  bar.scroll_timer.cancel();
  bar.menus.set_manager(nullptr);
  bar.current_directory = nullptr;
  // The container's own destruction goes through the public children only, so the sliders need
  // this. remove_child sets their fields to null, which lets a second dispose pass over them.
  for (GtkWidget *slider : {bar.up_slider, bar.down_slider}) {
    if (slider)
      gtk_widget_destroy(slider);
  }
  G_OBJECT_CLASS(lorvan_location_buttons_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_location_buttons_class_init(LorvanLocationButtonsClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GtkContainerClass *container_class = GTK_CONTAINER_CLASS(klass);
  container_class->add = slot<add_child>;
  container_class->remove = slot<remove_child>;
  container_class->forall = slot<forall>;
  location_buttons_layout_class_init(klass);
  lorvan_component_override_properties(klass);
}

static void lorvan_location_buttons_init(LorvanLocationButtons *self) {
  // Without a window of its own the bar shares its parent's, which is why place adds the origin of
  // the bar's area to a child's position.
  zov_widget_set_has_window(GTK_WIDGET(self), false);
  gtk_widget_set_redraw_on_allocate(GTK_WIDGET(self), FALSE);
  location_buttons_add_sliders(self);
  location_buttons_add_actions(self);
}
