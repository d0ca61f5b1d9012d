// The path bar's actions, and the context menu of its buttons.
#include <algorithm>

#include "app/actions/lorvan-clipboard-manager.h"
#include "app/actions/lorvan-places.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-navigator.h"
#include "app/dialogs/lorvan-properties-dialog.h"
#include "app/location/lorvan-location-buttons-private.h"

static bool is_active(GtkWidget *button) {
  return lorvan_location_button_get_active(LORVAN_LOCATION_BUTTON(button));
}

// Going up leaves the deeper buttons in place, and this follows them down again. With 4 buttons
// and index 1 active the distance is 3, and index 2 is clicked. It is 1 if the deepest is active
// and 0 if none is, and then nothing happens.
static void go_down(LorvanLocationButtons *self) {
  auto &buttons = priv(self).buttons;
  auto active = std::ranges::find_if(buttons, is_active);
  if (buttons.end() - active > 1)
    lorvan_location_button_clicked(LORVAN_LOCATION_BUTTON(active[1]));
}

static void open_folder(LorvanLocationButtons *self) {
  // A null result means that there is no folder to change to, and the bar stays where it is.
  if (auto folder = lorvan_places_open(GTK_WIDGET(self), {priv(self).menu_folder}))
    lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), folder);
}

static void open_in_new_window(LorvanLocationButtons *self) {
  lorvan_places_open_in_new_window(GTK_WIDGET(self), {priv(self).menu_folder});
}

static void create_folder(LorvanLocationButtons *self) {
  lorvan_places_create_folder(GTK_WIDGET(self), priv(self).menu_folder, nullptr);
}

static void empty_trash(LorvanLocationButtons *self) {
  lorvan_places_empty_trash(GTK_WIDGET(self));
}

static void paste_into_folder(LorvanLocationButtons *self) {
  lorvan_places_paste_into(GTK_WIDGET(self), priv(self).menu_folder);
}

static void show_properties(LorvanLocationButtons *self) {
  lorvan_show_properties_dialog(GTK_WIDGET(self), priv(self).menu_folder);
}

// The names are looked up again as strings in prepare_actions, so both places must change
// together. Apart from go_down, which starts from the active button, and empty_trash, the
// callbacks work on menu_folder and need location_buttons_run_menu to have set it. N_ only marks a
// text for translation.
constexpr LorvanActionEntry<LorvanLocationButtons> kActions[] = {
    {"location-buttons-down-folder", nullptr, N_("Down Folder"), "<alt>Down", nullptr, go_down},
    {"location-buttons-context-menu", nullptr, N_("Context Menu"), "", nullptr, nullptr},
    {"location-buttons-open", GTK_STOCK_OPEN, N_("_Open"), "", nullptr, open_folder},
    {"location-buttons-open-in-new-window", nullptr, N_("Open in New Window"), "", nullptr,
     open_in_new_window},
    {"location-buttons-create-folder", nullptr, N_("Create _Folder..."), "", nullptr, create_folder},
    {"location-buttons-empty-trash", nullptr, N_("_Empty Trash"), "",
     N_("Delete all files and folders in the Trash"), empty_trash},
    {"location-buttons-paste-into-folder", GTK_STOCK_PASTE, N_("Paste Into Folder"), "", nullptr,
     paste_into_folder},
    {"location-buttons-properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "", nullptr, show_properties},
};

void location_buttons_add_actions(LorvanLocationButtons *self) {
  priv(self).menus.add_actions(kActions, self);
}

// One set of actions serves the buttons of the whole bar, so tooltips, sensitivity and visibility
// are set anew for the folder whenever the menu is about to open.
static void prepare_actions(LorvanLocationButtons *self, LorvanFile *folder) {
  auto &bar = priv(self);
  // The string must live as long as `name`, which points into it and is used down to the last
  // tooltip.
  std::string shown = lorvan_file_get_shown_name(folder);
  const char *name = shown.c_str();
  auto clipboard = lorvan_clipboard_manager_get_for_display(gtk_widget_get_display(GTK_WIDGET(self)));

  GtkAction *action = bar.menus.action("location-buttons-open");
  lorvan_gtk_action_set_tooltip(action, _("Open \"%s\" in this window"), name);
  // The folder that the window shows already cannot be opened in it once more; a new window for it
  // is still offered.
  gtk_action_set_sensitive(action, folder != bar.current_directory);

  action = bar.menus.action("location-buttons-open-in-new-window");
  lorvan_gtk_action_set_tooltip(action, _("Open \"%s\" in a new window"), name);

  action = bar.menus.action("location-buttons-create-folder");
  lorvan_gtk_action_set_tooltip(action, _("Create a new folder in \"%s\""), name);
  gtk_action_set_sensitive(action, lorvan_file_is_writable(folder));
  // Visibility and sensitivity are separate: in the trash the item is gone, while in a folder
  // without write permission it stays, greyed out.
  gtk_action_set_visible(action, !lorvan_file_is_trashed(folder));

  action = bar.menus.action("location-buttons-empty-trash");
  // Set for any folder, but it only matters for the trash, where alone the item is visible. A size
  // of 0 greys it out.
  gtk_action_set_sensitive(action, lorvan_file_get_size(folder) > 0);
  gtk_action_set_visible(action, lorvan_places_is_trash(folder));

  action = bar.menus.action("location-buttons-paste-into-folder");
  lorvan_gtk_action_set_tooltip(
      action, _("Move or copy files previously selected by a Cut or Copy command into \"%s\""), name);
  gtk_action_set_sensitive(action, lorvan_clipboard_manager_get_can_paste(clipboard));

  action = bar.menus.action("location-buttons-properties");
  lorvan_gtk_action_set_tooltip(action, _("View the properties of the folder \"%s\""), name);
}

void location_buttons_run_menu(LorvanLocationButtons *self, LorvanFile *folder, GdkEventButton *event) {
  auto &bar = priv(self);
  // Without a folder there is nothing to act on, and without a UI manager there is no menu to look
  // up.
  if (!folder || !bar.menus.manager())
    return;
  // Holds the bar until the menu call has returned, whatever the chosen action does to the window
  // around it.
  auto keep_alive = retain(self);
  // Has to be set before the menu runs, since the callbacks get only the bar and take the folder
  // from here. It is not cleared afterwards, and the next menu replaces it.
  bar.menu_folder = retain(folder);
  prepare_actions(self, folder);
  GtkWidget *menu = gtk_ui_manager_get_widget(bar.menus.manager(), "/location-buttons-context-menu");
  lorvan_gtk_menu_run(GTK_MENU(menu), self, nullptr, nullptr, event->button, event->time);
}
