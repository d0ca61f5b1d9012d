// The view's menus, and the keys, buttons and wheel that all views treat alike.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-view.h"
#include "app/views/lorvan-standard-view-private.h"
#include "extension/lorvanx-provider-factory.h"

// Shows the context menus and turns keys, extra buttons and wheel moves on the child into
// navigation and zooming. A right click on a row first settles the selection, then waits for a
// timeout, a release or a drag, whichever comes first. Running a menu refreshes the view's
// actions, merges in those of the extensions and blocks until the menu is done. The merged actions
// belong to the current UI manager and stay until another menu is run or the manager is replaced.
constexpr char kFileMenu[] = "/file-context-menu";
constexpr char kFolderMenu[] = "/folder-context-menu";

// Undoes offer_custom_actions(), taking out the menu items before the group whose actions they
// show. With nothing merged it changes nothing.
static void remove_custom_actions(LorvanStandardView *self) {
  auto &view = priv(self);
  view.custom_items.reset();
  if (Ref<GtkActionGroup> group = std::move(view.custom_actions))
    gtk_ui_manager_remove_action_group(view.menus.manager(), group);
}

static void offer_custom_actions(LorvanStandardView *self, const char *menu,
                                 const List<Ref<GtkAction>> &actions) {
  auto &view = priv(self);
  remove_custom_actions(self);

  // Else an item whose name returns would stay where it was, whatever its place among the new ones.
  gtk_ui_manager_ensure_update(view.menus.manager());
  if (actions.empty())
    return;

  view.custom_actions = adopt(gtk_action_group_new("lorvan-standard-view-custom-actions"));
  // The -1 puts the group last. GTK prefers earlier groups, so an extension's action does not
  // displace one of the same name there.
  gtk_ui_manager_insert_action_group(view.menus.manager(), view.custom_actions, -1);
  view.custom_items.emplace(view.menus.manager());
  for (GtkAction *action : actions) {
    gtk_action_group_add_action(view.custom_actions, action);
    view.custom_items->add_item(join_path(menu, "placeholder-custom-actions"), action);
  }
  // GTK would rebuild the menus when idle, but the caller runs the menu at once, so the rebuild is
  // forced.
  gtk_ui_manager_ensure_update(view.menus.manager());
}

void _lorvan_standard_view_set_ui_manager(LorvanStandardView *self, GtkUIManager *ui_manager) {
  auto &view = priv(self);
  if (view.menus.manager() == ui_manager)
    return;
  if (GtkUIManager *previous = view.menus.manager()) {
    // Both steps come before set_manager(), because remove_custom_actions() asks view.menus for
    // the manager and must still find the old one.
    remove_custom_actions(self);
    class_of(self).disconnect_ui_manager(self, previous);
  }
  view.menus.set_manager(ui_manager);
  if (ui_manager)
    class_of(self).connect_ui_manager(self, ui_manager);
  g_object_notify(G_OBJECT(self), "ui-manager");
}

GtkAction *_lorvan_standard_view_find_action(LorvanStandardView *self, const char *name_or_path) {
  GtkUIManager *ui_manager = priv(self).menus.manager();
  if (!ui_manager || !name_or_path)
    return nullptr;
  // A leading slash decides: "/main-menu/go-menu/back" is looked up as a menu path, "back" as an
  // action's name.
  return *name_or_path == '/' ? gtk_ui_manager_get_action(ui_manager, name_or_path)
                              : lorvan_gtk_ui_manager_get_action_by_name(ui_manager, name_or_path);
}

// Tells whether the action exists, not whether it ran. GTK ignores the activation of an
// insensitive action, yet the result is true and the button or wheel event counts as used.
bool _lorvan_standard_view_activate_action(LorvanStandardView *self, const char *name_or_path) {
  GtkAction *action = _lorvan_standard_view_find_action(self, name_or_path);
  if (action)
    gtk_action_activate(action);
  return action != nullptr;
}

// Context menus

static void run_context_menu(LorvanStandardView *self, bool for_folder, guint button, guint32 time) {
  auto &view = priv(self);
  if (!view.menus.manager())
    return;
  // The menu runs a main loop of its own, in which the view may be destroyed.
  auto keep_alive = retain(self);
  view.in_folder_popup = for_folder;
  _lorvan_standard_view_update_actions(self);

  GtkWidget *window = gtk_widget_get_toplevel(GTK_WIDGET(self));
  List<Ref<GtkAction>> actions;
  if (!for_folder)
    actions = lorvanx_collect_file_actions(window, _lorvan_standard_view_get_selection(self));
  else if (LorvanFile *directory = _lorvan_standard_view_get_directory(self))
    actions = lorvanx_collect_folder_actions(window, LORVANX_FILE_INFO(directory));

  const char *menu = for_folder ? kFolderMenu : kFileMenu;
  offer_custom_actions(self, menu, actions);
  lorvan_gtk_menu_run(GTK_MENU(gtk_ui_manager_get_widget(view.menus.manager(), menu)), self, nullptr, nullptr,
                      button, time);

  // The first update ran with the flag set, so after a folder menu the actions are updated again
  // without it. After a file menu there is nothing to put back.
  if (std::exchange(view.in_folder_popup, false))
    _lorvan_standard_view_update_actions(self);
}

void lorvan_standard_view_context_menu(LorvanStandardView *view, guint button, guint32 time) {
  run_context_menu(view, _lorvan_standard_view_get_selection(view).empty(), button, time);
}

void lorvan_standard_view_popup_folder_menu(LorvanStandardView *view) {
  run_context_menu(view, true, kRightButton, gtk_get_current_event_time());
}

void _lorvan_standard_view_cancel_popup(LorvanStandardView *self) {
  priv(self).popup_timer.cancel();
  priv(self).popup_pointer.clear();
}

void lorvan_standard_view_queue_popup(LorvanStandardView *self, GdkEventButton *event) {
  auto &view = priv(self);
  // A menu is already waiting, so another press neither restarts the delay nor connects the
  // pointer handlers twice.
  if (view.popup_timer)
    return;

  auto pop_up = [self](guint button, guint32 time) {
    _lorvan_standard_view_cancel_popup(self);
    lorvan_standard_view_context_menu(self, button, time);
    return true;
  };
  // For a menu on release the timeout is put out of reach, as G_MAXINT milliseconds are more than
  // 24 days, and the release handler opens the menu instead.
  int delay = get_property<bool>(view.preferences, "mouseup-menu")
                  ? G_MAXINT
                  : get_property<int>(gtk_widget_get_settings(GTK_WIDGET(self)), "gtk-menu-popup-delay");
  view.popup_timer.after(delay, G_PRIORITY_LOW,
                         [pop_up] { pop_up(kRightButton, gtk_get_current_event_time()); });

  // The button is up by now, hence kNoButton; the timeout passes kRightButton because it is still
  // held.
  view.popup_pointer.add(child_of(self), "button-release-event",
                         [pop_up](GdkEventButton *release) { return pop_up(kNoButton, release->time); });
  view.popup_pointer.add(
      child_of(self), "motion-notify-event", [self, x = int(event->x), y = int(event->y)](GdkEvent *motion) {
        if (!gtk_drag_check_threshold(child_of(self), x, y, motion->motion.x, motion->motion.y))
          return false;
        // The wait must end before the drag begins, or the menu could open in the middle of it.
        _lorvan_standard_view_cancel_popup(self);
        _lorvan_standard_view_begin_right_drag(self, motion);
        return true;
      });
}

void _lorvan_standard_view_right_click_row(LorvanStandardView *self, GtkTreePath *path,
                                           GdkEventButton *event) {
  // Control adds the row to the selection. Without it, an unselected row becomes the whole
  // selection, while a selected one leaves the others alone, so that the menu serves them all.
  if (event->state & GDK_CONTROL_MASK)
    class_of(self).select_path(self, path);
  else if (!class_of(self).path_is_selected(self, path))
    _lorvan_standard_view_select_only(self, path);
  lorvan_standard_view_queue_popup(self, event);
}

// Keys, extra buttons and the wheel

static bool key_pressed(LorvanStandardView *self, GdkEventKey *event) {
  guint key = event->keyval;
  if (key == GDK_Menu || (key == GDK_F10 && (event->state & GDK_SHIFT_MASK))) {
    lorvan_standard_view_context_menu(self, kNoButton, event->time);
    return true;
  }

  bool starts_location = key == GDK_slash || key == GDK_asciitilde || key == GDK_dead_tilde;
  // Shift is let through because many keyboard layouts need it for these characters. With another
  // modifier, such as Control, the key is passed on.
  if (!starts_location || (held_modifiers(event->state) & ~GDK_SHIFT_MASK))
    return false;
  g_signal_emit_by_name(self, "start-open-location", key == GDK_slash ? "/" : "~");
  return true;
}

static bool go_through_history(LorvanStandardView *self, bool back) {
  return _lorvan_standard_view_activate_action(
      self, back ? "/main-menu/go-menu/back" : "/main-menu/go-menu/forward");
}

static bool button_pressed(LorvanStandardView *self, GdkEventButton *event) {
  // A double click sends GDK_2BUTTON_PRESS on top of its two plain presses, and counting that
  // would go a third step.
  return event->type == GDK_BUTTON_PRESS &&
         (event->button == kBackButton || event->button == kForwardButton) &&
         go_through_history(self, event->button == kBackButton);
}

static bool scrolled(LorvanStandardView *self, GdkEventScroll *event) {
  auto &view = priv(self);
  if (event->direction == GDK_SCROLL_LEFT || event->direction == GDK_SCROLL_RIGHT)
    return get_property<bool>(view.preferences, "misc-horizontal-wheel-navigates") &&
           go_through_history(self, event->direction == GDK_SCROLL_LEFT);
  if (!(event->state & GDK_CONTROL_MASK))
    return false;

  // Left and right are dealt with above. With the preference off, down gives true != false and
  // zooms in; with it on, down gives true != true and zooms out.
  bool zoom_in =
      (event->direction == GDK_SCROLL_DOWN) != get_property<bool>(view.preferences, "sane-wheel-zoom");
  // Computed as an int, since a step may lead outside the enumeration. At either end the level
  // stays as it is.
  int level = std::clamp<int>(view.zoom_level + (zoom_in ? 1 : -1), LORVAN_ZOOM_LEVEL_SMALLEST,
                              LORVAN_ZOOM_LEVEL_WAV4);
  lorvan_view_set_zoom_level(LORVAN_VIEW(self), LorvanZoomLevel(level));
  // True even when the level could not change, so that the child does not scroll instead.
  return true;
}

void _lorvan_standard_view_connect_input(LorvanStandardView *self) {
  Connections &connections = priv(self).connections;
  GtkWidget *child = child_of(self);
  connections.add(child, "key-press-event", [self](GdkEventKey *event) { return key_pressed(self, event); });
  connections.add(child, "button-press-event",
                  [self](GdkEventButton *event) { return button_pressed(self, event); });
  connections.add(child, "scroll-event", [self](GdkEventScroll *event) { return scrolled(self, event); });
}
