// The window's class, its life and its current folder.
#include <gdk/gdkkeysyms.h>

#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-places.h"
#include "app/core/lorvan-component.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-view.h"
#include "app/window/lorvan-window-private.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"

// Moves the window from folder to folder and keeps everything that depends on the current one in
// step. Every change, whether asked for by a part of the window, forced by a rename or removal, or
// made at the end of the window's life, goes through lorvan_window_set_current_directory. It
// leaves the old folder, enters the new one, notifies the bound parts and only then applies the
// folder's settings and scroll position. The rest sets up the GObject class, with its properties
// and key signals, and ties the window's lifetime to its handlers and timers.
constexpr int kWindowIconSize = 48;
// A larger number means less urgent in GLib: this is 320, behind ordinary idle work at 200.
constexpr int kInitPriority = G_PRIORITY_LOW + 20;

// Holds a request until the next window is made, which takes it and clears it.
static bool desktop_requested;

ZOV_DEFINE_TYPE(LorvanWindow, lorvan_window, GTK_TYPE_WINDOW)

GtkAction *window_action(LorvanWindow *self, const char *name) {
  return gtk_action_group_get_action(priv(self).action_group, name);
}

bool window_is_toggled(LorvanWindow *self, const char *name) {
  return gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(window_action(self, name)));
}

// The action must exist already. A real change activates it, so its handlers run before this
// returns.
void window_set_toggled(LorvanWindow *self, const char *name, bool active) {
  gtk_toggle_action_set_active(GTK_TOGGLE_ACTION(window_action(self, name)), active);
}

void window_connect_navigator(LorvanWindow *self, gpointer part) {
  zov_binding_new(self, "current-directory", part, "current-directory");
  // The part may outlive the window, so it holds a weak pointer and a late request is dropped.
  connect_for_life(part, "change-directory", [window = Weak(self)](LorvanFile *directory) {
    if (window)
      lorvan_window_set_current_directory(window, directory);
  });
}

void window_open_folder(LorvanWindow *self, LorvanFile *folder) {
  bool same_window = !get_property<bool>(priv(self).preferences, "always-new-window");
  lorvan_launcher_open_file(priv(self).launcher, folder, same_window);
}

static void describe_directory(LorvanWindow *self) {
  auto &window = priv(self);
  LorvanFile *directory = window.current_directory;
  // The action is visible only in the trash, and can be used only while the trash has a size above
  // zero.
  g_object_set(window_action(self, "empty-trash"), "sensitive", lorvan_file_get_size(directory) > 0,
               "visible", lorvan_places_is_trash(directory), nullptr);

  std::string title = strprintf("%s - %s", lorvan_file_get_shown_name(directory).c_str(), _("File Manager"));
  auto icon = lorvan_icon_factory_load_file_icon(window.icon_factory, directory,
                                                 LORVAN_FILE_ICON_STATE_DEFAULT, kWindowIconSize);
  gtk_window_set_title(GTK_WINDOW(self), title.c_str());
  // "changed" can come often, so an unchanged icon is not set again.
  if (gtk_window_get_icon(GTK_WINDOW(self)) != icon)
    gtk_window_set_icon(GTK_WINDOW(self), icon);
}

// The disk is asked, since the ancestors' file objects may not have heard of their own end yet.
static void retreat_to_ancestor(LorvanWindow *self) {
  auto path = retain(lorvan_file_get_path(priv(self).current_directory));
  // Climbs until a directory is found on the disk. If /a/b/c and /a/b are both gone, /a is opened.
  // Above the root there is no parent, which ends the loop and leaves the window as it is.
  while ((path = retain(lorvan_vfs_path_get_parent(path)))) {
    auto info = _lorvan_vfs_info_new_for_path(path, nullptr);
    if (info && info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY) {
      lorvan_window_set_current_directory(self, lorvan_file_get_for_info(info).get());
      return;
    }
  }
}

// The last `levels` names of `path`, below `base`.
static Ref<LorvanVfsPath> graft(LorvanVfsPath *path, int levels, LorvanVfsPath *base) {
  // Recursion goes up `levels` names, puts `base` there and adds the names again on the way back.
  // For /a/b/c with 2 levels and base /x it gives /x, then /x/b, then /x/b/c.
  if (levels == 0)
    return retain(base);
  auto parent = graft(lorvan_vfs_path_get_parent(path), levels - 1, base);
  return lorvan_vfs_path_relative(parent, lorvan_vfs_path_get_name(path));
}

static void ancestor_renamed(LorvanWindow *self, LorvanFile *ancestor, int levels) {
  auto path =
      graft(lorvan_file_get_path(priv(self).current_directory), levels, lorvan_file_get_path(ancestor));
  // When nothing can be found at the new path, the window stays where it is.
  if (auto moved = lorvan_file_get_for_path(path, nullptr))
    lorvan_window_set_current_directory(self, moved);
}

// A folder hears nothing when one above it is renamed, although its path then leads nowhere.
static void follow_ancestors(LorvanWindow *self, LorvanFile *directory) {
  auto ancestor = lorvan_file_get_parent(directory, nullptr);
  // `levels` tells how many names lie below each ancestor: 1 for the parent, 2 for the one above.
  // Each handler copies its own values, since the loop goes on changing them. leave_directory
  // drops the handlers with the rest.
  for (int levels = 1; ancestor; ++levels, ancestor = lorvan_file_get_parent(ancestor, nullptr))
    priv(self).directory_connections.add(ancestor, "renamed",
                                         [=] { ancestor_renamed(self, ancestor, levels); });
}

static void leave_volume(LorvanWindow *self, LorvanVfsVolume *volume) {
  // A volume that is not mounted has no mount point, and then there is nothing to leave.
  LorvanVfsPath *mount_point = lorvan_vfs_volume_get_mount_point(volume);
  if (!mount_point || !priv(self).current_directory)
    return;
  LorvanVfsPath *path = lorvan_file_get_path(priv(self).current_directory);
  if (lorvan_vfs_path_lies_within(path, mount_point))
    gtk_action_activate(window_action(self, "open-home"));
}

static void leave_directory(LorvanWindow *self) {
  auto &window = priv(self);
  if (!window.current_directory)
    return;
  // Must come while the folder is still current, because the position is stored under it.
  if (auto file = window_first_visible_file(self))
    window.scroll_to_files[window.current_directory] = {window.current_directory, file};
  // Otherwise the old folder would go on changing the title, and its removal would still move the
  // window.
  window.directory_connections.clear();
  window.current_directory = nullptr;
}

static void enter_directory(LorvanWindow *self, LorvanFile *directory) {
  auto &window = priv(self);
  // No view yet means that this is the window's first folder; later ones leave its size alone.
  if (!window.view && !window.desktop)
    window_restore_geometry(self, directory);
  // current_directory is still null at this point, so replace_view does not take the new folder
  // for the one the old view was showing. The stored flags and zoom follow in
  // window_apply_folder_settings.
  window_choose_view(self, directory);

  window.current_directory = retain(directory);
  // A folder that changes while it is shown gets its title, icon and trash action refreshed.
  window.directory_connections.add(directory, "changed", [self] { describe_directory(self); });
  window.directory_connections.add(directory, "destroy", [self] { retreat_to_ancestor(self); });
  follow_ancestors(self, directory);
  describe_directory(self);
  gtk_widget_grab_focus(window.view);
}

static void update_folder_actions(LorvanWindow *self) {
  LorvanFile *directory = priv(self).current_directory;
  gtk_action_set_sensitive(window_action(self, "open-new-window"), directory != nullptr);
  gtk_action_set_sensitive(window_action(self, "open-parent"), directory && !lorvan_file_is_root(directory));
  gtk_action_set_visible(window_action(self, "open-parent-in-same-window"), FALSE);
}

LorvanFile *lorvan_window_get_current_directory(LorvanWindow *self) {
  return priv(self).current_directory;
}

void lorvan_window_set_current_directory(LorvanWindow *self, LorvanFile *directory) {
  auto &window = priv(self);
  // Ends the echo as well: a part that asks for the folder it has just been given changes nothing.
  if (window.current_directory == directory)
    return;

  // Its only other holder may be the view that is about to be replaced.
  auto held = retain(directory);
  if (directory) {
    lorvan_file_mark_stale(directory);
    // Checked before the old folder is left, so that after the error the window still shows it.
    if (!lorvan_file_is_directory(directory)) {
      lorvan_dialogs_show_error(self, nullptr, _("Failed to open folder \"%s\""),
                                lorvan_file_get_uri(directory).c_str());
      return;
    }
  }

  // A null directory is left without entering another, as dispose does.
  leave_directory(self);
  if (directory)
    enter_directory(self, directory);
  update_folder_actions(self);
  // This hands the folder to the parts bound by window_connect_navigator, the view among them. All
  // state must be settled by now, as their handlers may read it.
  g_object_notify(G_OBJECT(self), "current-directory");

  window_apply_folder_settings(self);
  // Comes last, since the view must have the folder before it can scroll in it. A folder visited
  // earlier in this window returns to the file that was at the top.
  if (auto position = window.scroll_to_files.find(directory); position != window.scroll_to_files.end())
    lorvan_window_scroll_to_file(self, position->second.first_visible, false, true, 0, 0);
}

void lorvan_window_scroll_to_file(LorvanWindow *self, LorvanFile *file, bool select, bool use_align,
                                  float row_align, float col_align) {
  if (GtkWidget *view = priv(self).view)
    lorvan_view_scroll_to_file(LORVAN_VIEW(view), file, select, use_align, row_align, col_align);
}

void lorvan_window_set_zoom_level(LorvanWindow *self, LorvanZoomLevel level) {
  // Stores the new level and compares the old one in a single step. The early return also stops
  // the two-way binding with the view from going round.
  if (std::exchange(priv(self).zoom_level, level) == level)
    return;
  gtk_action_set_sensitive(window_action(self, "zoom-in"), level < LORVAN_ZOOM_LEVEL_WAV4);
  gtk_action_set_sensitive(window_action(self, "zoom-out"), level > LORVAN_ZOOM_LEVEL_SMALLEST);
  g_object_notify(G_OBJECT(self), "zoom-level");
}

void lorvan_window_request_desktop() {
  desktop_requested = true;
}

// False while there is no such action, which leaves the key signal unhandled.
static bool go_back(LorvanWindow *self) {
  GtkAction *action = lorvan_gtk_ui_manager_get_action_by_name(priv(self).ui_manager, "back");
  if (action)
    gtk_action_activate(action);
  return action != nullptr;
}

static bool go_up(LorvanWindow *self) {
  // False here lets the user's preference choose the window.
  window_open_parent(self, false);
  return true;
}

// The operation is a template argument, so each use is a plain function without captures that can
// fill a class slot.
template <void (*kOperation)(LorvanView *)>
static bool tell_view(LorvanWindow *self) {
  GtkWidget *view = priv(self).view;
  if (view)
    kOperation(LORVAN_VIEW(view));
  return view != nullptr;
}

template <int kSteps>
static bool zoom_by(LorvanWindow *self) {
  int level = priv(self).zoom_level + kSteps;
  // At either end the step is refused and reported as not handled, rather than cut to fit.
  if (level < LORVAN_ZOOM_LEVEL_SMALLEST || level > LORVAN_ZOOM_LEVEL_WAV4)
    return false;
  lorvan_window_set_zoom_level(self, LorvanZoomLevel(level));
  return true;
}

// While a location is typed, keys such as Control+A and Control+V are meant for the text, not the files.
static gboolean key_press(GtkWidget *widget, GdkEventKey *event) {
  GtkWindow *window = GTK_WINDOW(widget);
  // GtkWindow by itself tries accelerators before the focused widget; here a text field comes
  // first. If it has no use for the key, propagation returns false and the usual order applies.
  if (GTK_IS_EDITABLE(gtk_window_get_focus(window)) && gtk_window_propagate_key_event(window, event))
    return TRUE;
  return GTK_WIDGET_CLASS(lorvan_window_parent_class)->key_press_event(widget, event);
}

static gboolean configure(GtkWidget *widget, GdkEventConfigure *event) {
  // Must be compared before the parent handles the event. A window of 800 by 600 that is only
  // moved has the same size in both places, and nothing is saved.
  GtkAllocation allocation = zov_widget_get_allocation(widget);
  if (allocation.width != event->width || allocation.height != event->height)
    window_save_geometry_soon(LORVAN_WINDOW(widget));
  return GTK_WIDGET_CLASS(lorvan_window_parent_class)->configure_event(widget, event);
}

static void realize(GtkWidget *widget) {
  // The parent creates the GdkWindow, so it goes first.
  GTK_WIDGET_CLASS(lorvan_window_parent_class)->realize(widget);

  // Cut files are drawn dimmed.
  auto &window = priv(LORVAN_WINDOW(widget));
  window.clipboard = lorvan_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
  window.clipboard_changed =
      connect(window.clipboard, "changed", [widget] { gtk_widget_queue_draw(widget); });
}

static void unrealize(GtkWidget *widget) {
  auto &window = priv(LORVAN_WINDOW(widget));
  // Disconnected before the parent takes the GdkWindow away, so that no redraw is asked for
  // afterwards. realize gets the clipboard anew, perhaps for another display.
  window.clipboard_changed.disconnect();
  GTK_WIDGET_CLASS(lorvan_window_parent_class)->unrealize(widget);
  window.clipboard = nullptr;
}

static void dispose(GObject *object) {
  LorvanWindow *self = LORVAN_WINDOW(object);
  auto &window = priv(self);
  // GObject may run dispose more than once, so each step must bear repeating. Handlers and timers
  // hold a bare pointer to the window and go first, before anything below can set them off.
  window.connections.clear();
  window.view_connections.clear();
  window.geometry_timer.cancel();
  window.init_idle.cancel();
  window.custom_preferences.reset();
  window_clear_bookmarks(self);
  // Needs the view and the actions, so it precedes the parent's dispose, which destroys the
  // children. On a second run the folder is already null and this returns at once.
  lorvan_window_set_current_directory(self, nullptr);
  G_OBJECT_CLASS(lorvan_window_parent_class)->dispose(object);
}

static void define_key_signals(LorvanWindowClass *klass) {
  klass->back = slot<go_back>;
  klass->reload = slot<tell_view<lorvan_view_reload>>;
  klass->toggle_sidepane = slot<window_toggle_side_pane>;
  klass->zoom_in = slot<zoom_by<1>>;
  klass->zoom_out = slot<zoom_by<-1>>;
  klass->zoom_reset = slot<tell_view<lorvan_view_reset_zoom_level>>;
  klass->go_up = slot<go_up>;

  // The accumulator stops at the first handler that returns true. With RUN_LAST the class's own
  // slot comes after connected handlers, so these can take the key first.
  auto define = [klass](const char *name, size_t slot, std::initializer_list<guint> keys, int modifiers = 0) {
    define_signal(
        klass, name, {},
        {G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION, slot, G_TYPE_BOOLEAN, g_signal_accumulator_true_handled});
    for (guint key : keys)
      gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, GdkModifierType(modifiers), name, 0);
  };
  define("back", offsetof(LorvanWindowClass, back), {});
  define("reload", offsetof(LorvanWindowClass, reload), {GDK_F5});
  define("toggle-sidepane", offsetof(LorvanWindowClass, toggle_sidepane), {GDK_F9});
  define("zoom-in", offsetof(LorvanWindowClass, zoom_in), {GDK_KP_Add}, GDK_CONTROL_MASK);
  define("zoom-out", offsetof(LorvanWindowClass, zoom_out), {GDK_KP_Subtract}, GDK_CONTROL_MASK);
  // The keypad's 0 sends Insert while Num Lock is off, so both keys are bound.
  define("zoom-reset", offsetof(LorvanWindowClass, zoom_reset), {GDK_KP_0, GDK_KP_Insert}, GDK_CONTROL_MASK);
  define("go-up", offsetof(LorvanWindowClass, go_up), {GDK_BackSpace});
}

static void define_properties(LorvanWindowClass *klass) {
  // The one name serves as nickname and description too.
  auto object = [](const char *name, GType type, GParamFlags flags) {
    return g_param_spec_object(name, name, name, type, flags);
  };
  auto fact = [](const char *name) {
    return g_param_spec_boolean(name, name, name, FALSE, G_PARAM_READABLE);
  };

  define_property(klass, object("current-directory", lorvan_file_get_type(), G_PARAM_READWRITE),
                  lorvan_window_get_current_directory, lorvan_window_set_current_directory);
  define_property(
      klass, fact("show-hidden"), [](LorvanWindow *self) { return window_is_toggled(self, "show-hidden"); },
      nullptr);
  define_property(
      klass, object("ui-manager", GTK_TYPE_UI_MANAGER, G_PARAM_READABLE),
      [](LorvanWindow *self) { return priv(self).ui_manager; }, nullptr);
  define_property(
      klass,
      g_param_spec_enum("zoom-level", "zoom-level", "zoom-level", lorvan_zoom_level_get_type(),
                        LORVAN_ZOOM_LEVEL_NORMAL, G_PARAM_READWRITE),
      [](LorvanWindow *self) { return priv(self).zoom_level; }, lorvan_window_set_zoom_level);
  define_property(
      klass, fact("desktop-window"), [](LorvanWindow *self) { return priv(self).desktop; }, nullptr);
}

static void lorvan_window_class_init(LorvanWindowClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;

  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->key_press_event = key_press;
  widget_class->configure_event = configure;
  widget_class->realize = realize;
  widget_class->unrealize = unrealize;

  define_properties(klass);
  define_key_signals(klass);
}

static void lorvan_window_init(LorvanWindow *self) {
  auto &window = priv(self);
  // Taken over and reset together, so one request makes one desktop window. It is read before the
  // steps that depend on it, such as creating the launcher.
  window.desktop = std::exchange(desktop_requested, false);
  window.connections.add(window.volume_manager, "volume-pre-unmount",
                         [self](LorvanVfsVolume *volume) { leave_volume(self, volume); });

  g_object_set(window.history, "action-group", window.action_group.get(), nullptr);
  window_connect_navigator(self, window.history);
  // Comes before the toggle below is set, as that needs its action to exist.
  window_build_menus(self);

  // The stored value goes into the toggle before the binding carries changes the other way; in
  // reverse order the toggle's initial state could overwrite it.
  window_set_toggled(self, "show-hidden", get_property<bool>(window.preferences, "last-show-hidden"));
  zov_binding_new(self, "show-hidden", window.preferences, "last-show-hidden");

  // The desktop stays where it is, and its folders must not take it down with them.
  window.launcher = lorvan_launcher_new(window.desktop);
  lorvan_launcher_set_widget(window.launcher, GTK_WIDGET(self));
  lorvan_component_set_ui_manager(LORVAN_COMPONENT(window.launcher), window.ui_manager);
  window_connect_navigator(self, window.launcher);

  window_build_layout(self);
  // Left until the main loop is idle. dispose cancels it, since it would otherwise run with a
  // window that is gone.
  window.init_idle.when_idle(kInitPriority, [self] { window_merge_custom_preferences(self); });
}
