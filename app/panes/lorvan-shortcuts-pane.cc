/*
 * Ties the list of shortcuts to the window around it. As a navigator the pane follows the current
 * directory and asks for another when a shortcut is activated; as a component it holds the
 * selected files and the UI manager. The selected files decide the state of the "Send To" action,
 * which update_send_to() works out anew when they are set and after shortcuts were added from
 * here. The setters store the new value before they notify, so that listeners read the new one.
 */
#include "app/panes/lorvan-shortcuts-pane.h"

#include <algorithm>

#include "app/actions/lorvan-component-menus.h"
#include "app/core/lorvan-shortcuts-model.h"
#include "app/core/lorvan-side-pane.h"
#include "app/panes/lorvan-shortcuts-view.h"
#include "util/zov-callbacks.h"

struct LorvanShortcutsPanePrivate {
  Ref<LorvanFile> current_directory;
  List<Ref<LorvanFile>> selected_files;
  LorvanComponentMenus menus{"LorvanShortcutsPane", "menus/shortcuts-pane.ui"};
  // The container keeps the view alive. This turns null when the view goes, which
  // set_current_directory() checks for.
  Weak<LorvanShortcutsView> view;
};

static void navigator_init(LorvanNavigatorIface *iface);
static void component_init(LorvanComponentIface *iface);
static void side_pane_init(LorvanSidePaneIface *iface);

ZOV_DEFINE_TYPE(LorvanShortcutsPane, lorvan_shortcuts_pane, GTK_TYPE_SCROLLED_WINDOW,
                implements<navigator_init>(lorvan_navigator_get_type()),
                implements<component_init>(lorvan_component_get_type()),
                implements<side_pane_init>(lorvan_side_pane_get_type()))

// "Send To"

static void update_send_to(LorvanShortcutsPane *self) {
  auto &files = priv(self).selected_files;
  GtkAction *action = priv(self).menus.action("sendto-shortcuts");
  // all_of() is true for an empty list, hence the extra test. One file among the folders is enough
  // to hide the action.
  bool only_folders = !files.empty() && std::ranges::all_of(files, lorvan_file_is_directory);
  gtk_action_set_visible(action, only_folders);
  if (!only_folders)
    return;

  auto model = lorvan_shortcuts_model_get_default();
  auto has_row = [&](LorvanFile *folder) {
    return lorvan_shortcuts_model_iter_for_file(model, folder, nullptr);
  };
  // Sensitive while at least one folder has no row: with two of three listed the action can be
  // chosen, with all three it cannot.
  gtk_action_set_sensitive(action, !std::ranges::all_of(files, has_row));
  gtk_action_set_label(action,
                       ngettext("Side Pane (Create Shortcut)", "Side Pane (Create Shortcuts)", files.size()));
  gtk_action_set_tooltip(action,
                         ngettext("Add the selected folder to the shortcuts side pane",
                                  "Add the selected folders to the shortcuts side pane", files.size()));
}

static void add_selected_folders(LorvanShortcutsPane *self) {
  auto model = lorvan_shortcuts_model_get_default();
  for (LorvanFile *folder : priv(self).selected_files)
    lorvan_shortcuts_model_append(model, folder);
  // By now the folders may all have rows, which makes the action insensitive.
  update_send_to(self);
}

constexpr LorvanActionEntry<LorvanShortcutsPane> kActions[] = {
    {"sendto-shortcuts", "lorvan-shortcuts", "", nullptr, nullptr, add_selected_folders},
};

// The interfaces

static LorvanFile *get_current_directory(LorvanShortcutsPane *self) {
  return priv(self).current_directory;
}

static void set_current_directory(LorvanShortcutsPane *self, LorvanFile *directory) {
  priv(self).current_directory = retain(directory);
  // A null directory, or one without a shortcut, leaves the list with nothing selected.
  if (priv(self).view)
    lorvan_shortcuts_view_select_by_file(priv(self).view, directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<get_current_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

static GList *get_selected_files(LorvanShortcutsPane *self) {
  return priv(self).selected_files;
}

static void set_selected_files(LorvanShortcutsPane *self, GList *files) {
  // The pane keeps its own list with a reference to each file, so it does not depend on how long
  // the caller's list lives.
  priv(self).selected_files = List<Ref<LorvanFile>>::copy(files);
  update_send_to(self);
  g_object_notify(G_OBJECT(self), "selected-files");
}

static GtkUIManager *get_ui_manager(LorvanShortcutsPane *self) {
  return priv(self).menus.manager();
}

static void set_ui_manager(LorvanShortcutsPane *self, GtkUIManager *ui_manager) {
  priv(self).menus.set_manager(ui_manager);
  g_object_notify(G_OBJECT(self), "ui-manager");
}

static void component_init(LorvanComponentIface *iface) {
  iface->get_selected_files = slot<get_selected_files>;
  iface->set_selected_files = slot<set_selected_files>;
  iface->get_ui_manager = slot<get_ui_manager>;
  iface->set_ui_manager = slot<set_ui_manager>;
}

static void side_pane_init(LorvanSidePaneIface *iface) {
  // The interface asks for this setting, but the list of shortcuts makes no use of it: it reads as
  // false, and setting it does nothing.
  iface->get_show_hidden = zov_return_false;
  iface->set_show_hidden = zov_noop;
}

// The class

static void dispose(LorvanShortcutsPane *self) {
  // GObject may run dispose more than once, so each step here has to stand being repeated.
  auto &pane = priv(self);
  pane.current_directory = nullptr;
  pane.selected_files.clear();
  pane.menus.set_manager(nullptr);
  G_OBJECT_CLASS(lorvan_shortcuts_pane_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_shortcuts_pane_class_init(LorvanShortcutsPaneClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  lorvan_component_override_properties(klass);
  override_property(klass, "show-hidden", lorvan_side_pane_get_show_hidden, lorvan_side_pane_set_show_hidden);
}

static void lorvan_shortcuts_pane_init(LorvanShortcutsPane *self) {
  // update_send_to() looks the action up by its name, so the actions must be there first. As no
  // files are selected yet, it starts out hidden.
  priv(self).menus.add_actions(kActions, self);
  update_send_to(self);

  GtkWidget *view = lorvan_shortcuts_view_new();
  priv(self).view = LORVAN_SHORTCUTS_VIEW(view);
  connect_for_life(view, "shortcut-activated", [self](LorvanFile *folder) {
    lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), folder);
  });
  // There is no scrolling sideways, as the view cuts long names with an ellipsis.
  lorvan_places_view_put_in_pane(LORVAN_PLACES_VIEW(view), GTK_SCROLLED_WINDOW(self), GTK_POLICY_NEVER);
}
