// The main window's state, and what its sources call of each other.
#pragma once

#include <array>
#include <unordered_map>

#include "app/actions/lorvan-clipboard-manager.h"
#include "app/actions/lorvan-launcher.h"
#include "app/actions/lorvan-menus.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-preferences.h"
#include "app/core/lorvan-shortcuts-model.h"
#include "app/icons/lorvan-icon-factory.h"
#include "app/window/lorvan-history.h"
#include "app/window/lorvan-window.h"
#include "vfs/lorvan-vfs-volume-manager.h"

struct WindowBookmark {
  std::string name;
  Ref<LorvanFile> file;

  bool operator==(const WindowBookmark &other) const { return name == other.name && file == other.file; }
};

struct WindowBookmarksMenu {
  std::vector<WindowBookmark> bookmarks;
  std::vector<Ref<GtkAction>> actions;  // one for each bookmark
  Connections activations;
  Ref<GtkAccelGroup> keypad;
  std::optional<LorvanMenuMerge> items;
  WindowBookmark chosen;  // the one whose context menu is open
};

struct LorvanWindowPrivate {
  struct ScrollPosition {
    Ref<LorvanFile> folder;
    Ref<LorvanFile> first_visible;
  };

  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  Ref<LorvanIconFactory> icon_factory = lorvan_icon_factory_get_default();
  Ref<LorvanVfsVolumeManager> volume_manager = lorvan_vfs_volume_manager_get_default();
  Ref<LorvanShortcutsModel> shortcuts_model = lorvan_shortcuts_model_get_default();
  Ref<LorvanClipboardManager> clipboard;
  Connection clipboard_changed;
  Connections connections;
  bool desktop = false;

  Ref<GtkActionGroup> action_group = lorvan_action_group_new("LorvanWindow");
  Ref<GtkUIManager> ui_manager = adopt(gtk_ui_manager_new());
  Ref<LorvanHistory> history = lorvan_history_new();
  Ref<LorvanLauncher> launcher;
  WindowBookmarksMenu bookmarks_menu;
  std::optional<LorvanMenuMerge> main_items;
  std::optional<LorvanMenuMerge> custom_preferences;
  Source init_idle;
  bool updating_toggles = false;  // the toggles are being set, and not by the user

  GtkTable *table = nullptr;
  GtkPaned *paned = nullptr;
  GtkBox *view_box = nullptr;
  Weak<GtkWidget> view;
  Connections view_connections;
  Weak<GtkWidget> side_pane;
  std::array<Weak<GtkWidget>, 2> location_bars;
  Weak<GtkWidget> toolbar;
  Weak<GtkWidget> statusbar;
  Weak<GtkWidget> throbber;
  GType side_pane_type = G_TYPE_NONE;  // what the toggle key brings back
  Source geometry_timer;

  Ref<LorvanFile> current_directory;
  Connections directory_connections;
  std::unordered_map<LorvanFile *, ScrollPosition> scroll_to_files;

  LorvanZoomLevel zoom_level = LORVAN_ZOOM_LEVEL_NORMAL;
  bool folder_view_type = false;      // the folder chose the view
  bool folder_zoom_level = false;     // the folder chose the zoom level
  std::optional<int> own_view_flags;  // the flags to go back to, while the folder's are in force
};

// lorvan-window.cc
GtkAction *window_action(LorvanWindow *self, const char *name);
bool window_is_toggled(LorvanWindow *self, const char *name);
void window_set_toggled(LorvanWindow *self, const char *name, bool active);

// Gives a part the current folder from now on, and heeds its requests for another.
void window_connect_navigator(LorvanWindow *self, gpointer part);

// Opens a folder here or in a new window, as the user prefers.
void window_open_folder(LorvanWindow *self, LorvanFile *folder);

// lorvan-window-actions.cc
void window_build_menus(LorvanWindow *self);
void window_merge_custom_preferences(LorvanWindow *self);

// lorvan-window-bookmarks.cc
void window_update_bookmarks(LorvanWindow *self);
void window_clear_bookmarks(LorvanWindow *self);
void window_add_bookmark(LorvanWindow *self);
void window_remove_chosen_bookmark(LorvanWindow *self);
void window_rename_chosen_bookmark(LorvanWindow *self);

// False when the action is no bookmark's.
bool window_run_bookmark_menu(LorvanWindow *self, GtkAction *action, GdkEventButton *event);

// lorvan-window-layout.cc
void window_build_layout(LorvanWindow *self);
bool window_toggle_side_pane(LorvanWindow *self);
void window_restore_geometry(LorvanWindow *self, LorvanFile *folder);
void window_save_geometry_soon(LorvanWindow *self);

// lorvan-window-places.cc
void window_add_place_actions(LorvanWindow *self);
void window_open_home(LorvanWindow *self);
void window_open_parent(LorvanWindow *self, bool in_same_window);
void window_open_location(LorvanWindow *self, const char *initial_text);

// lorvan-window-view.cc
void window_add_view_actions(LorvanWindow *self);

// The first comes before the view is given `folder`, the second after.
void window_choose_view(LorvanWindow *self, LorvanFile *folder);
void window_apply_folder_settings(LorvanWindow *self);
void window_save_folder_settings(LorvanWindow *self, LorvanMetafileScope scopes);

// Null when there is none.
Ref<LorvanFile> window_first_visible_file(LorvanWindow *self);
