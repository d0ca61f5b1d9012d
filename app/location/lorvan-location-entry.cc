/*
 * Combines a path entry with a button that drops down a menu of shortcuts, and ties both to the
 * window's navigator. set_current_directory stores the folder and notifies, and a binding carries
 * it on to the entry. In the other direction, activating the entry runs open_typed_file and
 * choosing a menu item opens its place, and both ask the navigator to change directory instead of
 * setting the field themselves. Escape puts the current directory back into the entry.
 */
#include "app/location/lorvan-location-entry.h"

#include <gdk/gdkkeysyms.h>

#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-menus.h"
#include "app/actions/lorvan-places.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-location-bar.h"
#include "app/core/lorvan-shortcuts-model.h"
#include "app/icons/lorvan-icon-factory.h"
#include "app/location/lorvan-path-entry.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-string.h"

constexpr int kBorder = 4;

struct LorvanLocationEntryPrivate {
  Ref<LorvanFile> current_directory;
  LorvanPathEntry *path_entry;
  // True from the opening of the menu until the button has been released again; run_menu returns
  // at once while it is set.
  bool menu_running = false;
};

static void navigator_init(LorvanNavigatorIface *iface);
static void location_bar_init(LorvanLocationBarIface *iface);

ZOV_DEFINE_TYPE(LorvanLocationEntry, lorvan_location_entry, GTK_TYPE_HBOX,
                implements<navigator_init>(lorvan_navigator_get_type()),
                implements<lorvan_component_init_passive>(lorvan_component_get_type()),
                implements<location_bar_init>(lorvan_location_bar_get_type()))

static void show_current_directory(LorvanLocationEntry *self) {
  lorvan_path_entry_set_current_file(priv(self).path_entry, priv(self).current_directory);
}

// Handler of the "reset" signal, for text that was typed but not opened. The whole text is
// selected, so that typing replaces it. Returning true ends the emission.
static bool reset(LorvanLocationEntry *self) {
  show_current_directory(self);
  gtk_editable_select_region(GTK_EDITABLE(priv(self).path_entry), 0, -1);
  return true;
}

static void open_typed_file(LorvanLocationEntry *self) {
  // Changing the directory or launching a file can destroy the bar. The weak pointer turns null
  // when the entry goes, and is tested before `self` is used again.
  Weak<GtkWidget> entry = GTK_WIDGET(priv(self).path_entry);
  // The entry's file changes when its text is set below, so this needs a reference of its own.
  auto file = retain(lorvan_path_entry_get_current_file(priv(self).path_entry));
  if (!file)
    return;

  if (lorvan_file_is_directory(file)) {
    lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), file);
    if (!entry)
      return;
    // Also when the window is there already: this ends the editing, and with it the list of names.
    lorvan_path_entry_set_current_file(priv(self).path_entry, file);
    gtk_widget_grab_focus(entry);
    // -1 puts the cursor behind the last character, ready for typing a name below the folder;
    // taking the focus may have selected the text.
    gtk_editable_set_position(GTK_EDITABLE(entry.get()), -1);
    return;
  }

  Owned<GError> error;
  if (!lorvan_file_launch(file, entry, out(error)))
    lorvan_dialogs_show_error(entry, error.get(), _("Failed to launch \"%s\""),
                              lorvan_file_get_shown_name(file).c_str());
  // The window has not moved to a launched file, so the entry returns to the folder shown, also
  // after a failure. The entry is tested first because `self` may be gone without it.
  if (entry && priv(self).current_directory)
    show_current_directory(self);
}

// The shortcuts menu

static Ref<GdkPixbuf> load_menu_icon(LorvanLocationEntry *self, const LorvanPlace &place) {
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(self)));
  auto factory = lorvan_icon_factory_get_for_icon_theme(theme);
  int size;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, nullptr, &size);
  // A place with a volume takes its icon from the volume, as build_menu_item does with the name;
  // the folder counts only without one.
  if (place.volume)
    return lorvan_icon_factory_load_icon(factory, lorvan_vfs_volume_lookup_icon_name(place.volume, theme),
                                         size, false);
  return lorvan_icon_factory_load_file_icon(factory, place.folder, LORVAN_FILE_ICON_STATE_DEFAULT, size);
}

static GtkWidget *build_menu_item(LorvanLocationEntry *self, const LorvanPlace &place) {
  // Rows of the model that hold no place divide its groups, and become separators.
  if (!place)
    return gtk_separator_menu_item_new();
  const char *name =
      place.volume ? lorvan_vfs_volume_get_name(place.volume) : lorvan_file_get_display_name(place.folder);
  GtkWidget *item = gtk_image_menu_item_new_with_label(zov_str_shorten_name(name).c_str());
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                gtk_image_new_from_pixbuf(load_menu_icon(self, place).get()));
  // The place is captured by value, because the one passed in is a local of the loop in build_menu
  // and the item is activated long after that.
  connect_for_life(item, "activate", [self, place] {
    if (auto folder = lorvan_places_open(GTK_WIDGET(self), place))
      lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), folder);
  });
  return item;
}

static GtkWidget *build_menu(LorvanLocationEntry *self) {
  GtkWidget *menu = gtk_menu_new();
  auto shortcuts = lorvan_shortcuts_model_get_default();
  GtkTreeModel *model = GTK_TREE_MODEL(shortcuts.get());
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    LorvanPlace place{get_cell<Ref<LorvanFile>>(model, &iter, LORVAN_SHORTCUTS_MODEL_COLUMN_FILE),
                      get_cell<Ref<LorvanVfsVolume>>(model, &iter, LORVAN_SHORTCUTS_MODEL_COLUMN_VOLUME)};
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_menu_item(self, place));
  }
  gtk_widget_show_all(menu);

  // The menu is made at least as wide as the bar inside its borders: 300 gives 292. A wider menu
  // keeps its own width.
  int width = zov_widget_get_allocation(GTK_WIDGET(self)).width - 2 * kBorder;
  if (zov_widget_size_request(menu).width < width)
    gtk_widget_set_size_request(menu, width, -1);
  // Lets the arrow keys and Return work from the start. TRUE skips items that are insensitive.
  gtk_menu_shell_select_first(GTK_MENU_SHELL(menu), TRUE);
  return menu;
}

// Below the bar, or above it where there is no room.
static void position_menu(GtkMenu *menu, int *x, int *y, gboolean *push_in, gpointer data) {
  GtkWidget *bar = GTK_WIDGET(data);
  GtkAllocation allocation = zov_widget_get_allocation(bar);
  int height = zov_widget_size_request(bar).height;
  // Gives the origin of the window in screen coordinates. A GtkHBox has no window of its own, so
  // the bar's allocation within its parent's window is added to it.
  gdk_window_get_origin(zov_widget_get_window(bar), x, y);
  *x += allocation.x + kBorder;
  *y += allocation.y + height - kBorder;

  GdkScreen *screen = gtk_widget_get_screen(bar);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, *x, *y), &monitor);
  int menu_height = zov_widget_size_request(GTK_WIDGET(menu)).height;
  if (*y + menu_height > monitor.y + monitor.height)
    *y -= menu_height - height;
  *push_in = TRUE;
}

static void run_menu(LorvanLocationEntry *self, GtkToggleButton *button) {
  // Setting the button's state clicks it again.
  if (std::exchange(priv(self).menu_running, true))
    return;
  // Opening a shortcut may close the window, and both the bar and the button are still used after
  // the menu.
  auto keep_bar = retain(self);
  auto keep_button = retain(button);
  gtk_toggle_button_set_active(button, TRUE);
  lorvan_gtk_menu_run(GTK_MENU(build_menu(self)), self, position_menu, self, kLeftButton,
                      gtk_get_current_event_time());
  // This clicks the button again while menu_running is still set. With the flag cleared first,
  // that click would open the menu anew.
  gtk_toggle_button_set_active(button, FALSE);
  priv(self).menu_running = false;
}

// The class

static LorvanFile *get_current_directory(LorvanLocationEntry *self) {
  return priv(self).current_directory;
}

static void set_current_directory(LorvanLocationEntry *self, LorvanFile *directory) {
  // The entry is not touched here: the notification reaches it through the binding made in
  // build_path_entry.
  priv(self).current_directory = retain(directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<get_current_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

static bool accept_focus(LorvanLocationEntry *self, const char *initial_text) {
  // The text is handed on as it is, and true tells the caller that this bar has taken the focus.
  lorvan_path_entry_start_editing(priv(self).path_entry, initial_text);
  return true;
}

static void location_bar_init(LorvanLocationBarIface *iface) {
  iface->accept_focus = slot<accept_focus>;
}

static void lorvan_location_entry_class_init(LorvanLocationEntryClass *klass) {
  klass->reset = slot<reset>;
  lorvan_component_override_properties(klass);
  // G_SIGNAL_ACTION lets the key binding below emit the signal. The accumulator stops at the first
  // handler that returns true.
  define_signal(klass, "reset", {},
                {G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION, offsetof(LorvanLocationEntryClass, reset),
                 G_TYPE_BOOLEAN, g_signal_accumulator_true_handled});
  gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), GDK_KEY_Escape, {}, "reset", 0);
}

static GtkWidget *build_path_entry(LorvanLocationEntry *self) {
  GtkWidget *entry = lorvan_path_entry_new();
  // Covers changes of the directory only. Typed text alters the entry without one, so reset and
  // open_typed_file set the entry's file directly.
  zov_binding_new(self, "current-directory", entry, "current-file");
  // After the entry's own handler, which accepts a suggested completion.
  g_signal_connect_closure(entry, "activate", make_closure([self] { open_typed_file(self); }).get(), TRUE);
  connect_for_life(entry, "popup-folder-menu",
                   [self] { lorvan_navigator_popup_folder_menu(LORVAN_NAVIGATOR(self)); });
  return entry;
}

static GtkWidget *build_menu_button(LorvanLocationEntry *self) {
  GtkWidget *button = gtk_toggle_button_new();
  gtk_container_add(GTK_CONTAINER(button), gtk_arrow_new(GTK_ARROW_DOWN, GTK_SHADOW_NONE));
  // "pressed" opens the menu as soon as the mouse button goes down, "clicked" serves the keyboard.
  // A mouse click can bring both, and menu_running stops the second while the menu is open.
  for (const char *signal : {"clicked", "pressed"})
    connect_for_life(button, signal, [self, button] { run_menu(self, GTK_TOGGLE_BUTTON(button)); });
  return button;
}

static void lorvan_location_entry_init(LorvanLocationEntry *self) {
  gtk_container_set_border_width(GTK_CONTAINER(self), kBorder);
  GtkWidget *entry = build_path_entry(self);
  priv(self).path_entry = LORVAN_PATH_ENTRY(entry);

  // The group makes the button as high as the entry. The reference here ends with the function,
  // but GTK keeps a size group while it has widgets.
  auto same_height = adopt(gtk_size_group_new(GTK_SIZE_GROUP_VERTICAL));
  for (GtkWidget *child : {entry, build_menu_button(self)}) {
    // Only the entry takes the extra width; the button stays as narrow as its arrow allows.
    gtk_box_pack_start(GTK_BOX(self), child, child == entry, TRUE, 0);
    gtk_size_group_add_widget(same_height, child);
    gtk_widget_show_all(child);
  }
}
