/*
 * Shows the shared folder model as a tree, follows the current folder in it, and serves the menu,
 * the Delete key and drops on its rows. Setting the current folder starts an idle seek that
 * expands one ancestor per step; if it gets stuck, a fitting row inserted later sets it going
 * again. The views are registered in one list, which the model's filter consults, so a change of
 * hidden folders in one view refilters the model for them all. Opening a row only asks for a
 * change of folder; the seek begins once the folder is set from outside.
 */
#include "app/panes/lorvan-tree-view.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-clipboard-manager.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-drop-tracker.h"
#include "app/core/lorvan-navigator.h"
#include "app/dialogs/lorvan-properties-dialog.h"
#include "app/panes/lorvan-tree-model.h"

constexpr guint kExpandDelay = 750;

struct LorvanTreeViewPrivate {
  Ref<LorvanTreeModel> model = lorvan_tree_model_get_default();
  Ref<LorvanClipboardManager> clipboard;  // while realized
  Ref<LorvanFile> current_directory;
  bool show_hidden = false;

  Source seek_idle;
  // Left set when a seek ends short of its goal, which is how row_inserted knows that there is
  // something to resume.
  Ref<LorvanFile> closest_found;  // the ancestor that the seek has reached; null once it has arrived
  Connection current_renamed;
  Connection row_inserted;
  // The callback of a folder creation still under way. It is dropped when the current folder
  // changes, when another creation starts and on dispose, so a late result opens nothing.
  Ref<GClosure> open_new_folder;

  LorvanDropTracker drops;
  LorvanDragScroller scroller;
  Source expand_timer;
};

static void navigator_init(LorvanNavigatorIface *iface);

ZOV_DEFINE_TYPE(LorvanTreeView, lorvan_tree_view, lorvan_places_view_get_type(),
                implements<navigator_init>(lorvan_navigator_get_type()))

// Hidden folders

// They all share the model, so it has to hold whatever any of them needs.
static std::vector<LorvanTreeView *> all_views;

// True for the current folder itself and for those above it: with /a/b/c current, /a, /a/b and
// /a/b/c pass and /a/x does not. Without a current folder nothing passes.
static bool leads_to_current(LorvanTreeView *self, LorvanFile *folder) {
  LorvanFile *current = priv(self).current_directory;
  return current && (folder == current || lorvan_vfs_path_is_ancestor(lorvan_file_get_path(current),
                                                                      lorvan_file_get_path(folder)));
}

// The model's filter. A hidden folder keeps its row as long as a single view either shows hidden
// folders or has its current folder at or below it.
static bool is_wanted(LorvanFile *folder) {
  return !lorvan_file_is_hidden(folder) || std::ranges::any_of(all_views, [=](LorvanTreeView *view) {
    return priv(view).show_hidden || leads_to_current(view, folder);
  });
}

// Starts with the file itself and climbs until there is no parent, so a plain folder inside a
// hidden one counts as well.
static bool is_in_hidden_folder(LorvanFile *file) {
  for (auto folder = retain(file); folder; folder = lorvan_file_get_parent(folder, nullptr)) {
    if (lorvan_file_is_hidden(folder))
      return true;
  }
  return false;
}

static bool get_show_hidden(LorvanTreeView *self) {
  return priv(self).show_hidden;
}

// The flag has to be stored before the refiltering, because is_wanted reads it back through
// all_views.
static void set_show_hidden(LorvanTreeView *self, bool show_hidden) {
  if (std::exchange(priv(self).show_hidden, show_hidden) != show_hidden)
    lorvan_tree_model_refilter(priv(self).model);
}

// Following the current folder

// Goes as far as the rows lead. Expanding the last one loads it before this runs again, so a step that
// gets no further means that the next folder is not to be had.
static bool seek_step(LorvanTreeView *self) {
  GtkTreeView *tree_view = GTK_TREE_VIEW(self);
  auto &view = priv(self);
  // The cursor serves as the hint for which way to take, so a folder opened under one top-level
  // row is not sought under another.
  Owned<GtkTreePath> cursor;
  gtk_tree_view_get_cursor(tree_view, out(cursor), nullptr);
  auto path = lorvan_tree_model_find_closest(view.model, view.current_directory, cursor.get());
  if (!path)
    return false;

  auto found = lorvan_places_view_get_place(LORVAN_PLACES_VIEW(self), path.get()).folder;
  bool arrived = found.get() == view.current_directory.get();
  // Take /a/b/c as the goal with only /a loaded. The first step finds /a and expands it, the
  // second finds /a/b, the third arrives and ends the seek. Should /a/b not turn up, the second
  // step finds /a again, which is no advance, and the seek ends with /a kept in closest_found.
  bool advanced = found.get() != view.closest_found.get();
  view.closest_found = arrived ? nullptr : found;

  // Short of the goal, the row found is itself expanded, which gets its children loaded for the
  // next step. At the goal only the rows above are expanded, and the folder's own row stays as it
  // is.
  auto expanded = own(gtk_tree_path_copy(path.get()));
  if (arrived)
    gtk_tree_path_up(expanded.get());
  // Expanding comes before the cursor, since a row below a collapsed one is not there for the
  // cursor to go to.
  gtk_tree_view_expand_to_path(tree_view, expanded.get());
  gtk_tree_view_set_cursor(tree_view, path.get(), nullptr, FALSE);
  // True keeps the idle source running for another step.
  return !arrived && advanced;
}

static void seek_current(LorvanTreeView *self) {
  auto &view = priv(self);
  // With nothing found yet, whatever row the first step reaches counts as an advance.
  view.closest_found = nullptr;
  // The current folder is already set here, so is_wanted now lets its hidden ancestors through,
  // but rows withheld earlier appear only on a refilter. A view that shows hidden folders has them
  // already.
  if (!view.show_hidden && is_in_hidden_folder(view.current_directory))
    lorvan_tree_model_refilter(view.model);
  // Ahead of the measuring of rows, which goes on for seconds in a large folder, but behind their drawing.
  view.seek_idle.while_idle(GDK_PRIORITY_REDRAW + 1, [self] { return seek_step(self); });
}

// A folder that has just been made may be opened before its parent has heard of it.
static void row_inserted(LorvanTreeView *self, GtkTreeIter *iter) {
  auto &view = priv(self);
  // Nothing to do if the seek has arrived or none was begun; and a step that is already pending
  // will find the new row by itself.
  if (!view.closest_found || view.seek_idle)
    return;
  auto folder =
      get_cell<Ref<LorvanFile>>(GTK_TREE_MODEL(view.model.get()), iter, LORVAN_TREE_MODEL_COLUMN_FILE);
  // Rows without a file, such as "Loading...", and rows off the way to the current folder do not
  // wake the seek. The step runs from an idle, not in the midst of the model's signal.
  if (folder && leads_to_current(self, folder))
    view.seek_idle.while_idle(G_PRIORITY_LOW, [self] { return seek_step(self); });
}

static void forget_new_folder(LorvanTreeView *self) {
  // The field is emptied before the closure is invalidated. GLib does not call an invalidated
  // closure, so its plain pointer to the view is not used after this. With no creation waiting,
  // this does nothing.
  if (Ref<GClosure> closure = std::move(priv(self).open_new_folder))
    g_closure_invalidate(closure);
}

static LorvanFile *get_current_directory(LorvanTreeView *self) {
  return priv(self).current_directory;
}

static void set_current_directory(LorvanTreeView *self, LorvanFile *directory) {
  auto &view = priv(self);
  if (view.current_directory == directory)
    return;
  view.current_directory = retain(directory);
  // The rename handler, the pending seek and a waiting folder creation all belong to the folder
  // being left, so they go before anything starts for the new one. A null folder stops here, with
  // nothing to follow.
  view.current_renamed.disconnect();
  view.seek_idle.cancel();
  forget_new_folder(self);
  if (directory) {
    // A rename can move the row or turn the folder hidden, so the row is sought afresh.
    view.current_renamed = connect(directory, "renamed", [self] { seek_current(self); });
    seek_current(self);
  }
  g_object_notify(G_OBJECT(self), "current-directory");
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<get_current_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

// Rows

static gboolean may_toggle_selection(GtkTreeSelection *, GtkTreeModel *, GtkTreePath *path, gboolean selected,
                                     gpointer self) {
  // Unselecting passes for whatever row, so the selection can leave it even if its place has
  // changed since; selecting requires a place that tests true.
  return selected || lorvan_places_view_get_place(LORVAN_PLACES_VIEW(self), path);
}

static void row_activated(LorvanPlacesView *self, GtkTreePath *path) {
  LorvanPlace place = lorvan_places_view_get_place(self, path);
  // Once, and not again for the expanding and for the opening, if it fails.
  if (place.volume && !lorvan_places_mount(GTK_WIDGET(self), place.volume))
    return;
  // Collapsing fails on a row that is not expanded, and then it is expanded instead, so activating
  // a row toggles it besides opening its folder.
  if (!gtk_tree_view_collapse_row(GTK_TREE_VIEW(self), path))
    gtk_tree_view_expand_row(GTK_TREE_VIEW(self), path, FALSE);
  lorvan_places_view_open(self, place);
}

// True forbids the expanding.
static bool test_expand_row(LorvanTreeView *self, GtkTreeIter *, GtkTreePath *path) {
  LorvanPlace place = lorvan_places_view_get_place(LORVAN_PLACES_VIEW(self), path);
  // Rows without a volume expand freely. A volume has to be mounted first, and its row stays
  // closed if that fails.
  if (!place.volume || lorvan_places_mount(GTK_WIDGET(self), place.volume))
    return false;
  // The seek expands rows too, and if left running it could come back to this volume and ask for
  // the mount again.
  priv(self).seek_idle.cancel();
  return true;
}

static void row_collapsed(LorvanTreeView *self) {
  lorvan_tree_model_schedule_cleanup(priv(self).model);
  // The grow-only column keeps the width of its longest name until it is told to measure again.
  gtk_tree_view_column_queue_resize(gtk_tree_view_get_column(GTK_TREE_VIEW(self), 0));
}

// The menu and the Delete key

static bool has_parent(const LorvanPlace &place) {
  // Volumes and root folders are ruled out, and so is a place without a folder, which lets callers
  // pass an empty selection.
  return place.folder && !place.volume && !lorvan_file_is_root(place.folder);
}

// Removing a folder changes its parent, so the parent's permission decides: a read-only folder in
// a writable parent can go, a writable one in a read-only parent cannot.
static bool can_remove(const LorvanPlace &place) {
  auto parent = has_parent(place) ? lorvan_file_get_parent(place.folder, nullptr) : nullptr;
  return parent && lorvan_file_is_writable(parent);
}

static List<LorvanFile *> list_of(const LorvanPlace &place) {
  return List<LorvanFile *>::of(place.folder);
}

static void delete_folder(LorvanTreeView *self, const LorvanPlace &place) {
  // The menu greys out its item by the same test, but the Delete key comes here directly, perhaps
  // with nothing selected.
  if (can_remove(place))
    lorvan_application_unlink_files(lorvan_application_get().get(), self, list_of(place).get());
}

static bool delete_selected_files(LorvanTreeView *self) {
  // Who has put deleting on a key with modifiers does not want the plain key to delete.
  GtkAccelKey key{};
  GdkModifierType state{};
  gtk_accel_map_lookup_entry("<Actions>/LorvanStandardView/delete", &key);
  gtk_get_current_event_state(&state);
  // With <Control>Delete set for deleting, plain Delete is refused here while Shift+Delete still
  // passes. If the map has no entry, the key stays zeroed and nothing is refused.
  if (key.accel_key && key.accel_mods && !(state & GDK_SHIFT_MASK))
    return false;
  delete_folder(self, lorvan_places_view_get_selected_place(LORVAN_PLACES_VIEW(self)));
  // Reports the key as handled even when the folder could not be removed.
  return true;
}

static void create_folder(LorvanTreeView *self, LorvanFile *parent) {
  // Only the latest creation may open its folder, so an earlier one is given up first.
  forget_new_folder(self);
  auto closure = make_closure([self](GList *paths) {
    // Opens the new folder only if exactly one path comes back; a null list or several paths leave
    // the view where it is.
    if (paths && !paths->next)
      lorvan_places_view_open(LORVAN_PLACES_VIEW(self),
                              {lorvan_file_get_for_path(static_cast<LorvanVfsPath *>(paths->data), nullptr)});
  });
  // Stored before the call, so that forget_new_folder can reach the closure from the start.
  priv(self).open_new_folder = closure;
  lorvan_places_create_folder(GTK_WIDGET(self), parent, closure);
}

// Needs a place with a folder and a clipboard, both of which fill_menu checks. Volumes get no cut,
// copy, delete or rename; trashed folders get no create or rename. Though the place is held by
// reference here, the [=] lambdas copy it, so the items do not depend on the menu's own.
static void add_editing_items(LorvanTreeView *self, LorvanPlaceMenu &menu) {
  const LorvanPlace &place = menu.place();
  // A reference of its own keeps the manager alive for the items, even if the view is unrealized
  // and drops its own.
  Ref<LorvanClipboardManager> clipboard = priv(self).clipboard;
  bool writable = lorvan_file_is_writable(place.folder);
  bool trashed = lorvan_file_is_trashed(place.folder);

  if (!trashed)
    menu.add(_("Create _Folder..."), nullptr, writable, [=] { create_folder(self, place.folder); });
  menu.add_separator();
  if (!place.volume) {
    menu.add(_("Cu_t"), GTK_STOCK_CUT, can_remove(place),
             [=] { lorvan_clipboard_manager_cut_files(clipboard, list_of(place).get()); });
    menu.add(_("_Copy"), GTK_STOCK_COPY, has_parent(place),
             [=] { lorvan_clipboard_manager_copy_files(clipboard, list_of(place).get()); });
  }
  menu.add(_("_Paste Into Folder"), GTK_STOCK_PASTE,
           writable && lorvan_clipboard_manager_get_can_paste(clipboard),
           [=] { lorvan_places_paste_into(GTK_WIDGET(self), place.folder); });
  if (!place.volume)
    menu.add(_("_Delete"), GTK_STOCK_DELETE, can_remove(place), [=] { delete_folder(self, place); });
  menu.add_separator();
  if (!place.volume && !trashed)
    menu.add(_("_Rename..."), nullptr, lorvan_file_is_renameable(place.folder),
             [=] { lorvan_dialogs_show_rename_file(self, place.folder); });
  menu.add_separator();
}

static void fill_menu(LorvanTreeView *self, LorvanPlaceMenu &menu) {
  // Null for an unmounted volume, which leaves out the editing items and greys out the properties.
  Ref<LorvanFile> folder = menu.place().folder;
  if (folder && priv(self).clipboard)
    add_editing_items(self, menu);
  menu.add_extension_items();
  menu.add(_("P_roperties..."), GTK_STOCK_PROPERTIES, bool(folder),
           [=] { lorvan_show_properties_dialog(GTK_WIDGET(self), folder); });
}

// Drops

static void expand_drop_row(LorvanTreeView *self) {
  priv(self).scroller.stop();
  Owned<GtkTreePath> path;
  // Asks for the row marked now, when the timer fires, and not the one that was marked when it was
  // set. Without a mark nothing is expanded.
  gtk_tree_view_get_drag_dest_row(GTK_TREE_VIEW(self), out(path), nullptr);
  if (path)
    gtk_tree_view_expand_row(GTK_TREE_VIEW(self), path.get(), FALSE);
}

static LorvanDropAim aim_drop(LorvanTreeView *self, GdkDragContext *context, GList *paths, int x, int y) {
  LorvanPlacesView *view = LORVAN_PLACES_VIEW(self);
  auto path = lorvan_places_view_get_row_at(view, x, y);
  LorvanDropAim aim =
      lorvan_drop_aim_at_file(lorvan_places_view_get_place(view, path.get()).folder.get(), context, paths);
  lorvan_places_view_mark_drop(view, path.get(), GTK_TREE_VIEW_DROP_INTO_OR_BEFORE, aim.file);
  // Set whether or not the row takes the files, since the folder that is wanted may lie further
  // down.
  priv(self).expand_timer.after(kExpandDelay, G_PRIORITY_LOW, [self] { expand_drop_row(self); });
  return aim;
}

static void drag_hovers(LorvanTreeView *self) {
  priv(self).scroller.start(GTK_WIDGET(self), nullptr, gtk_tree_view_get_vadjustment(GTK_TREE_VIEW(self)));
}

static void drag_left(LorvanTreeView *self) {
  priv(self).scroller.stop();
  priv(self).expand_timer.cancel();
  lorvan_places_view_unmark_drop(LORVAN_PLACES_VIEW(self));
}

static void set_up_drops(LorvanTreeView *self) {
  // Without default behaviours GTK neither answers the drag nor finishes the drop; that is left to
  // the tracker and its callbacks. The URI targets are added afterwards because they need the drop
  // site to exist.
  gtk_drag_dest_set(GTK_WIDGET(self), {}, nullptr, 0, kTransferActions);
  gtk_drag_dest_add_uri_targets(GTK_WIDGET(self));
  priv(self).drops.start(GTK_WIDGET(self), {
                                               .aim = std::bind_front(aim_drop, self),
                                               .leave = std::bind_front(drag_left, self),
                                               .hover = std::bind_front(drag_hovers, self),
                                           });
}

// The class

static void realize(LorvanTreeView *self) {
  // The parent class realizes first and unrealizes last, so the clipboard is held only within the
  // widget's realized time.
  GTK_WIDGET_CLASS(lorvan_tree_view_parent_class)->realize(GTK_WIDGET(self));
  priv(self).clipboard = lorvan_clipboard_manager_get_for_display(gtk_widget_get_display(GTK_WIDGET(self)));
}

static void unrealize(LorvanTreeView *self) {
  priv(self).clipboard = nullptr;
  GTK_WIDGET_CLASS(lorvan_tree_view_parent_class)->unrealize(GTK_WIDGET(self));
}

static void constructed(LorvanTreeView *self) {
  G_OBJECT_CLASS(lorvan_tree_view_parent_class)->constructed(G_OBJECT(self));
  GtkTreeView *tree_view = GTK_TREE_VIEW(self);
  auto &view = priv(self);
  // Registered before the filter is set, so that is_wanted takes this view into account. Each view
  // sets the same function, which refers to no view in particular, so setting it again changes
  // nothing.
  all_views.push_back(self);
  lorvan_tree_model_set_visible_func(view.model, is_wanted);
  view.row_inserted = connect(view.model, "row-inserted",
                              [self](GtkTreePath *, GtkTreeIter *iter) { row_inserted(self, iter); });

  GtkCellRenderer *name = lorvan_places_view_set_up(LORVAN_PLACES_VIEW(self), view.model);
  GtkTreeViewColumn *column = gtk_tree_view_get_column(tree_view, 0);
  gtk_tree_view_column_add_attribute(column, name, "attributes", LORVAN_TREE_MODEL_COLUMN_ATTR);
  // An automatic width would measure every row again whenever one changes; this one shrinks on a collapse.
  gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_GROW_ONLY);
  gtk_tree_selection_set_select_function(gtk_tree_view_get_selection(tree_view), may_toggle_selection, self,
                                         nullptr);
  set_up_drops(self);
}

// GObject may run this more than once, so the steps bear repeating; the erase finds the view only
// the first time. Whatever could call back into the view is stopped before the parent class
// disposes of it.
static void dispose(LorvanTreeView *self) {
  auto &view = priv(self);
  view.drops.stop();
  view.scroller.stop();
  view.expand_timer.cancel();
  view.row_inserted.disconnect();
  set_current_directory(self, nullptr);
  // Not covered by the line above, which returns early if there was no current folder.
  forget_new_folder(self);

  // The other views need not go on holding what only this one showed.
  if (std::erase(all_views, self) && !all_views.empty()) {
    lorvan_tree_model_refilter(view.model);
    lorvan_tree_model_schedule_cleanup(view.model);
  }
  G_OBJECT_CLASS(lorvan_tree_view_parent_class)->dispose(G_OBJECT(self));
}

static void bind_delete_keys(LorvanTreeViewClass *klass) {
  constexpr std::pair<guint, GdkModifierType> kKeys[] = {
      {GDK_KEY_Delete, {}},
      {GDK_KEY_Delete, GDK_SHIFT_MASK},
      {GDK_KEY_KP_Delete, {}},
      {GDK_KEY_KP_Delete, GDK_SHIFT_MASK},
      {GDK_KEY_BackSpace, GDK_CONTROL_MASK},
  };
  klass->delete_selected_files = slot<delete_selected_files>;
  // As a run-last signal it calls the class handler after connected ones, and the accumulator
  // stops at the first that returns true, so a connected handler can take the key over. The action
  // flag marks it as one to be emitted from outside, as the key bindings do.
  define_signal(klass, "delete-selected-files", {},
                {G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION, offsetof(LorvanTreeViewClass, delete_selected_files),
                 G_TYPE_BOOLEAN, g_signal_accumulator_true_handled});
  for (auto [key, modifiers] : kKeys)
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, modifiers, "delete-selected-files", 0);
}

static void lorvan_tree_view_class_init(LorvanTreeViewClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = slot<constructed>;
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->realize = slot<realize>;
  GTK_WIDGET_CLASS(klass)->unrealize = slot<unrealize>;
  GTK_TREE_VIEW_CLASS(klass)->row_activated = slot<row_activated>;
  GTK_TREE_VIEW_CLASS(klass)->test_expand_row = slot<test_expand_row>;
  GTK_TREE_VIEW_CLASS(klass)->row_collapsed = slot<row_collapsed>;

  LorvanPlacesViewClass *places_class = LORVAN_PLACES_VIEW_CLASS(klass);
  places_class->file_column = LORVAN_TREE_MODEL_COLUMN_FILE;
  places_class->volume_column = LORVAN_TREE_MODEL_COLUMN_VOLUME;
  places_class->name_column = LORVAN_TREE_MODEL_COLUMN_NAME;
  places_class->icon_size_preference = "tree-icon-size";
  places_class->emblems_preference = "tree-icon-emblems";
  // Opening a place emits a request through the navigator interface; current_directory stays as it
  // is until the setter is called in answer.
  places_class->open = slot<lorvan_navigator_change_directory>;
  places_class->fill_menu = slot<fill_menu>;

  override_property(klass, "current-directory", get_current_directory, set_current_directory);
  define_property(klass,
                  g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, G_PARAM_READWRITE),
                  get_show_hidden, set_show_hidden);
  bind_delete_keys(klass);
}

static void lorvan_tree_view_init(LorvanTreeView *) {}

GtkWidget *lorvan_tree_view_new() {
  return gtk_widget_new(lorvan_tree_view_get_type(), nullptr);
}
