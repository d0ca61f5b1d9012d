// The window's plain actions, and the menus that are made of all of them.
#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/dialogs/lorvan-preferences-dialog.h"
#include "app/window/lorvan-window-private.h"
#include "extension/lorvanx-provider-factory.h"

// The new window starts at the same folder and on the same screen, and is then scrolled to the
// file that is first in view here. If no window was opened or no file is visible, the scrolling is
// left out.
static void open_new_window(LorvanWindow *self) {
  GtkWidget *opened = lorvan_application_open_folder_window(
      lorvan_application_get().get(), priv(self).current_directory, gtk_widget_get_screen(GTK_WIDGET(self)));
  if (auto file = opened ? window_first_visible_file(self) : nullptr)
    lorvan_window_scroll_to_file(LORVAN_WINDOW(opened), file, false, true, 0, 0);
}

static void empty_trash(LorvanWindow *self) {
  lorvan_application_empty_trash(lorvan_application_get().get(), self);
}

// The window is destroyed while its own action is still being handled. The reference that
// add_action holds around the call keeps the object valid until this returns.
static void close_window(LorvanWindow *self) {
  gtk_widget_destroy(GTK_WIDGET(self));
}

// The window is not needed, but the parameter has to be there to fit the function type of the
// action table.
static void close_all_windows(LorvanWindow *) {
  for (GtkWidget *window : lorvan_application_get_windows(lorvan_application_get().get()))
    gtk_widget_destroy(window);
}

static void show_preferences(LorvanWindow *self) {
  GtkWidget *dialog = lorvan_preferences_dialog_new(GTK_WINDOW(self));
  lorvan_application_take_window(lorvan_application_get().get(), GTK_WINDOW(dialog));
  gtk_widget_show(dialog);
}

static void save_for_folder(LorvanWindow *self) {
  window_save_folder_settings(self, LORVAN_METAFILE_SCOPE_SELF);
}

// The scopes are bits joined with OR, so one call covers them all; this is the sole difference
// from save_for_folder.
static void save_for_tree(LorvanWindow *self) {
  window_save_folder_settings(
      self, LORVAN_METAFILE_SCOPE_SELF | LORVAN_METAFILE_SCOPE_CHILDREN | LORVAN_METAFILE_SCOPE_DESCENDANTS);
}

static void show_manual(LorvanWindow *self) {
  lorvan_dialogs_show_help(self, nullptr, nullptr);
}

static void show_about(LorvanWindow *self) {
  lorvan_dialogs_show_about(self, "Varnholt",
                            _("Varnholt is a light, quick file manager\nfor X11 desktops."));
}

// GLib writes the result of a signal that returns a value to an address given after the arguments.
// The variable provides that place; the callers need no answer.
static void emit(LorvanWindow *self, const char *signal) {
  gboolean handled;
  g_signal_emit_by_name(self, signal, &handled);
}

using ActionRow = LorvanActionEntry<LorvanWindow>;

// clang-format off
constexpr ActionRow kActions[] = {
    {"file-menu", nullptr, N_("_File")},
    {"open-new-window", nullptr, N_("Open New _Window"), "<control>N",
     N_("Open a new Lorvan window for the displayed location"), open_new_window},
    {"sendto-menu", nullptr, N_("_Send To")},
    {"empty-trash", nullptr, N_("_Empty Trash"), "",
     N_("Delete all files and folders in the Trash"), empty_trash},
    {"close-all-windows", nullptr, N_("Close _All Windows"), "<control><shift>W",
     N_("Close all Lorvan windows"), close_all_windows},
    {"close", GTK_STOCK_CLOSE, N_("_Close"), "",
     N_("Close this window"), close_window},

    {"edit-menu", nullptr, N_("_Edit")},
    {"preferences", GTK_STOCK_PREFERENCES, N_("Pr_eferences..."), nullptr,
     N_("Edit Lorvans Preferences"), show_preferences},

    {"view-menu", nullptr, N_("_View")},
    {"reload", GTK_STOCK_REFRESH, N_("_Reload"), "<control>R",
     N_("Reload the current folder"), [](LorvanWindow *self) { emit(self, "reload"); }},
    {"save-folder-settings", GTK_STOCK_SAVE, N_("_Save folder settings"), "",
     N_("Save view mode settings bound to this folder URI"), save_for_folder},
    {"save-folder-settings-recursively", GTK_STOCK_SAVE, N_("Save folder settings recursively"), "",
     N_("Save view mode settings bound to this folder URI and all sub-URIs"), save_for_tree},
    {"view-location-selector-menu", nullptr, N_("_Location Selector")},
    {"view-side-pane-menu", nullptr, N_("_Side Pane")},
    {"zoom-in", GTK_STOCK_ZOOM_IN, N_("Zoom I_n"), "<control>plus",
     N_("Show the contents in more detail"), [](LorvanWindow *self) { emit(self, "zoom-in"); }},
    {"zoom-out", GTK_STOCK_ZOOM_OUT, N_("Zoom _Out"), "<control>minus",
     N_("Show the contents in less detail"), [](LorvanWindow *self) { emit(self, "zoom-out"); }},
    {"zoom-reset", GTK_STOCK_ZOOM_100, N_("Normal Si_ze"), "<control>equal",
     N_("Show the contents at the normal size"), [](LorvanWindow *self) { emit(self, "zoom-reset"); }},

    {"go-menu", nullptr, N_("_Go")},
    {"open-parent", GTK_STOCK_GO_UP, N_("Open _Parent"), "<alt>Up",
     N_("Open the parent folder"), [](LorvanWindow *self) { emit(self, "go-up"); }},
    {"open-parent-in-same-window", GTK_STOCK_GO_UP, N_("Open _parent in same window"), "",
     nullptr, [](LorvanWindow *self) { window_open_parent(self, true); }},
    {"open-home", "lorvan-home", N_("_Home"), "<alt>Home",
     N_("Go to the home folder"), window_open_home},
    {"open-location", nullptr, N_("_Open Location..."), "<control>L",
     N_("Specify a location to open"), [](LorvanWindow *self) { window_open_location(self, nullptr); }},
    {"add-bookmark", GTK_STOCK_ADD, N_("A_dd bookmark"), "<control>D",
     N_("Add current directory to bookmarks"), window_add_bookmark},

    {"bookmark-context-menu", nullptr, N_("Bookmark Context Menu")},
    {"remove-this-bookmark", GTK_STOCK_REMOVE, N_("_Remove this bookmark"), "",
     N_("Remove the selected bookmark"), window_remove_chosen_bookmark},
    {"rename-this-bookmark", GTK_STOCK_EDIT, N_("Re_name this bookmark"), "",
     N_("Rename the selected bookmark"), window_rename_chosen_bookmark},

    {"help-menu", nullptr, N_("_Help")},
    {"contents", GTK_STOCK_HELP, N_("_Contents"), "F1",
     N_("Display Lorvan user manual"), show_manual},
    {"about", GTK_STOCK_ABOUT, N_("_About"), "",
     N_("Display information about Lorvan"), show_about},
};

// Those without a function get their meaning from the layout and from the view.
constexpr ActionRow kToggles[] = {
    {"show-hidden", nullptr, N_("Show _Hidden Files"), "<control>H",
     N_("Toggles the display of hidden files in the current window"),
     [](LorvanWindow *self) { g_object_notify(G_OBJECT(self), "show-hidden"); }},
    {"view-location-selector-pathbar", nullptr, N_("_Pathbar Style"), "",
     N_("Modern approach with buttons that correspond to folders")},
    {"view-location-selector-toolbar", nullptr, N_("_URL Style"), "",
     N_("Traditional approach with location bar and navigation buttons")},
    {"view-side-pane-shortcuts", nullptr, N_("_Shortcuts"), "<control>B",
     N_("Toggles the visibility of the shortcuts pane")},
    {"view-side-pane-tree", nullptr, N_("_Tree"), "<control>T", N_("Toggles the visibility of the tree pane")},
    {"view-statusbar", nullptr, N_("St_atusbar"), "", N_("Change the visibility of this window's statusbar")},
    {"view-toolbar", nullptr, N_("_Toolbar"), "", N_("Show the toolbar in this window")},
    {"show-icon", nullptr, N_("Show icons"), "", N_("Show icons in view")},
    {"show-name", nullptr, N_("Show file names"), "", N_("Show file names in view")},
    {"show-thumbnail", nullptr, N_("Show image thumbnails"), "", N_("Show file thumbnails in view")},
    {"show-metadata", nullptr, N_("Show image metadata"), "", N_("Show file and image sizes in view")},
    {"light-selection-apparence", nullptr, N_("Light selection apparence"), "",
     N_("Use an unobtrusive selection square")},
};
// clang-format on

// The desktop has every action, since the menus name them, but they do nothing there.
static void add_action(LorvanWindow *self, GType type, const ActionRow &row) {
  auto &window = priv(self);
  // The tables hold untranslated text, because N_ only marks a string for translation and is
  // allowed in a constant. The lookup happens here, at run time. A missing tooltip stays null and
  // is not passed to the lookup, which needs a string.
  auto action = make_object<GtkAction>(type, "name", row.name, "stock-id", row.stock_id, "label",
                                       _(row.label), "tooltip", row.tooltip ? _(row.tooltip) : nullptr);
  // GTK tells an empty accelerator from a null one: "" means no key, while null takes the key of
  // the stock item, if it has one. So "close" has no key of its own, "preferences" follows its
  // stock item, and the desktop's actions get no keys at all.
  gtk_action_group_add_action_with_accel(window.action_group, action, window.desktop ? "" : row.accelerator);
  // The temporary reference lasts until run has returned. Without it, an action such as "close",
  // which destroys the window, could free the object while its function is still using it.
  if (row.activate && !window.desktop)
    window.connections.add(action, "activate", [self, run = row.activate] { run(retain(self).get()); });
}

// Asked at the time of the event rather than stored when the item is connected, so the answer fits
// the action that the item has by then. It is null for an item without an action.
static GtkAction *action_of(GtkWidget *item) {
  return gtk_activatable_get_related_action(GTK_ACTIVATABLE(item));
}

// Called with true when an item is selected and with false when it is left. Both remove the last
// tooltip, and only the first puts up another.
static void show_tooltip(LorvanWindow *self, GtkWidget *item, bool selected) {
  GtkAction *action = action_of(item);
  const char *tooltip = action ? gtk_action_get_tooltip(action) : nullptr;
  // Leaving an item must get past this test even when it has no tooltip. When the pointer goes
  // from an item with a tooltip to one without, the "deselect" of the first removes the text and
  // the "select" of the second ends here.
  if (!priv(self).statusbar || (selected && !tooltip))
    return;
  GtkStatusbar *statusbar = GTK_STATUSBAR(priv(self).statusbar.get());
  // The same string gives the same id at every call. It differs from the context of the bar's
  // standing message, so that message comes back into view once the tooltip is popped.
  guint context = gtk_statusbar_get_context_id(statusbar, "Menu tooltip");
  // Popping before the push keeps at most one tooltip in the stack, even if two items are selected
  // with no "deselect" between them.
  gtk_statusbar_pop(statusbar, context);
  if (selected)
    gtk_statusbar_push(statusbar, context, tooltip);
}

// An item may be given one action after another, and may outlive the window.
static void follow_menu_item(LorvanWindow *self, GtkWidget *item) {
  constexpr char kFollowed[] = "lorvan-window-followed";
  // The mark stops an item that is given another action from being connected twice. Proxies that
  // are not menu items, such as tool buttons, are passed over.
  if (!GTK_IS_MENU_ITEM(item) || g_object_get_data(G_OBJECT(item), kFollowed))
    return;
  g_object_set_data(G_OBJECT(item), kFollowed, GINT_TO_POINTER(TRUE));

  // The weak pointer turns null when the window goes, and the handlers then do nothing. The item
  // can be captured as it is, because the handlers are connected to the item itself.
  Weak window = self;
  for (auto [signal, selected] : {std::pair{"select", true}, {"deselect", false}}) {
    connect_for_life(item, signal, [window, item, selected = selected] {
      if (window)
        show_tooltip(window, item, selected);
    });
  }
  // True tells GTK that the event is dealt with, so a right click on a bookmark opens its context
  // menu and not the folder. Other buttons, and items that are no bookmarks, give false and keep
  // their usual behaviour.
  connect_for_life(item, "button-release-event", [window, item](GdkEventButton *event) {
    return window && event->button == kRightButton &&
           window_run_bookmark_menu(window, action_of(item), event);
  });
}

void window_build_menus(LorvanWindow *self) {
  auto &window = priv(self);
  // The action group is filled before the menu description is loaded, because the description
  // refers to actions by name.
  for (const ActionRow &row : kActions)
    add_action(self, GTK_TYPE_ACTION, row);
  for (const ActionRow &row : kToggles)
    add_action(self, GTK_TYPE_TOGGLE_ACTION, row);
  window_add_place_actions(self);
  window_add_view_actions(self);

  // Connected before the menus are loaded, since the UI manager sends this signal as it ties an
  // item to its action. Items made earlier would show no tooltips and have no context menu.
  window.connections.add(window.ui_manager, "connect-proxy",
                         [self](GtkAction *, GtkWidget *proxy) { follow_menu_item(self, proxy); });
  gtk_ui_manager_insert_action_group(window.ui_manager, window.action_group, 0);
  window.main_items.emplace(window.ui_manager, "menus/window.ui", "LorvanWindow");
  // The UI manager collects the keys of its actions in this group, but they have no effect until
  // the group is attached to the window.
  gtk_window_add_accel_group(GTK_WINDOW(self), gtk_ui_manager_get_accel_group(window.ui_manager));

  // Every kind of change leads to a full reading of the model. That is cheap for changes that do
  // not concern the bookmarks, as window_update_bookmarks rebuilds the menu only when the list
  // differs.
  for (const char *signal : {"row-changed", "row-deleted", "row-inserted", "rows-reordered"})
    window.connections.add(window.shortcuts_model, signal, [self] { window_update_bookmarks(self); });
  // Rows that are already in the model send no signal, so the first reading is made by hand. It
  // follows the loading of the menus because the bookmarks go into a placeholder of the main menu.
  window_update_bookmarks(self);
}

void window_merge_custom_preferences(LorvanWindow *self) {
  auto &window = priv(self);
  window.custom_preferences.emplace(window.ui_manager);
  for (GtkAction *action : lorvanx_collect_preferences_actions(GTK_WIDGET(self))) {
    // The UI manager finds an item's action by name in its groups, so the action has to be in the
    // group for the item to work.
    gtk_action_group_add_action(window.action_group, action);
    window.custom_preferences->add_item("/main-menu/edit-menu/placeholder-custom-preferences", action);
  }
}
