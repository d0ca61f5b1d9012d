/*
 * Builds the bulk rename dialog's file list and handles its selection, mouse, keys and drops. A
 * change of selection is gathered into selected_files, from which the actions and the
 * "selected-files" property are then brought up to date. A dragged row is moved as soon as it is
 * dropped, while files from elsewhere take a second round: the drop asks for the data, and the
 * paths are inserted when it arrives. Both kinds use the same reckoning of the position, which
 * also places the mark during the drag.
 */
#include "app/actions/lorvan-dnd.h"
#include "app/actions/lorvan-menus.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/icons/lorvan-icon-renderer.h"
#include "app/renamer/lorvan-renamer-dialog-private.h"
#include "util/zov-gtk-extensions.h"

constexpr int kIconSize = 16;
constexpr int kNameSpacing = 2;
constexpr int kNameWidth = 250;
constexpr int kNameMinWidth = 100;
constexpr int kNewNameMinWidth = 75;
constexpr int kConflictWeight = 600;

// Only the first is offered to others.
const GtkTargetEntry kTargets[] = {
    {const_cast<char *>(kRowTarget), GTK_TARGET_SAME_WIDGET, 0},
    {const_cast<char *>(kUriListTarget), 0, 0},
};

// The selection

static GtkTreeSelection *selection_of(LorvanRenamerDialog *self) {
  return gtk_tree_view_get_selection(priv(self).tree_view);
}

static List<Owned<GtkTreePath>> selected_rows(LorvanRenamerDialog *self) {
  return List<Owned<GtkTreePath>>::adopt(gtk_tree_selection_get_selected_rows(selection_of(self), nullptr));
}

static void selection_changed(LorvanRenamerDialog *self) {
  auto &dialog = priv(self);
  GtkTreeModel *model = GTK_TREE_MODEL(dialog.model.get());
  // Gathered from scratch each time. The actions and the notification come after the loop, because
  // both rely on the finished list.
  dialog.selected_files.clear();
  for (GtkTreePath *path : selected_rows(self)) {
    if (GtkTreeIter iter; gtk_tree_model_get_iter(model, &iter, path))
      dialog.selected_files.push_back(
          get_cell<Ref<LorvanFile>>(model, &iter, LORVAN_RENAMER_MODEL_COLUMN_FILE));
  }
  _lorvan_renamer_dialog_update_actions(self);
  g_object_notify(G_OBJECT(self), "selected-files");
}

// Both unselect first, or the selection would be gathered anew for each row that goes.
void _lorvan_renamer_dialog_remove_selected(LorvanRenamerDialog *self) {
  // Taken before the unselecting, which would leave nothing to gather.
  auto rows = selected_rows(self);
  gtk_tree_selection_unselect_all(selection_of(self));
  // Goes from the last row to the first, so the paths still to come stay valid. With rows 1 and 4
  // selected, removing 1 first would turn row 4 into row 3.
  while (!rows.empty())
    lorvan_renamer_model_remove(priv(self).model, rows.pop_back().get());
}

void _lorvan_renamer_dialog_clear(LorvanRenamerDialog *self) {
  gtk_tree_selection_unselect_all(selection_of(self));
  lorvan_renamer_model_clear(priv(self).model);
}

// The mouse and the keys

static bool button_press(LorvanRenamerDialog *self, GdkEventButton *event) {
  GtkTreeView *view = priv(self).tree_view;
  // The view has further windows, such as those of the column headers, whose coordinates do not
  // fit the row lookup below.
  if (event->window != gtk_tree_view_get_bin_window(view))
    return false;
  Owned<GtkTreePath> row;
  gtk_tree_view_get_path_at_pos(view, event->x, event->y, out(row), nullptr, nullptr, nullptr);
  GtkTreeSelection *selection = selection_of(self);
  // A click on the empty space, with whichever button, clears the selection unless a modifier is
  // held.
  if (!row && !held_modifiers(event->state))
    gtk_tree_selection_unselect_all(selection);
  // False leaves the event to the view's own handling; only a single press of the right button
  // goes on to the menu.
  if (event->type != GDK_BUTTON_PRESS || event->button != kRightButton)
    return false;

  // A right click on a selected row keeps the whole selection, so the menu applies to all of it.
  // On another row it selects that row alone, or adds it if Control is held.
  if (row && !gtk_tree_selection_path_is_selected(selection, row.get())) {
    if (!(event->state & GDK_CONTROL_MASK))
      gtk_tree_selection_unselect_all(selection);
    gtk_tree_selection_select_path(selection, row.get());
  }
  _lorvan_renamer_dialog_run_context_menu(self, event->button, event->time);
  // Handled, so that the view does not go on to change the selection itself.
  return true;
}

static bool popup_menu(LorvanRenamerDialog *self) {
  _lorvan_renamer_dialog_run_context_menu(self, kNoButton, gtk_get_current_event_time());
  return true;
}

static void open_selected(LorvanRenamerDialog *self) {
  // Looked up by name among the UI manager's actions; if there is none, activating a row does
  // nothing.
  if (GtkAction *open = lorvan_gtk_ui_manager_get_action_by_name(priv(self).ui_manager, "open"))
    gtk_action_activate(open);
}

// Drops

// The index of the row that a drop would go before; the number of rows for the end.
static int drop_position(LorvanRenamerDialog *self, int x, int y) {
  Owned<GtkTreePath> row;
  GtkTreeViewDropPosition side;
  gtk_tree_view_get_dest_row_at_pos(priv(self).tree_view, x, y, out(row), &side);
  if (!row)
    return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(priv(self).model.get()), nullptr);
  // The list has no nesting, so a drop into a row counts as before or after it, by the nearer
  // half. In a list of five, the upper half of row 2 gives 2, the lower half 3, and the space
  // below the rows 5.
  bool after = side == GTK_TREE_VIEW_DROP_AFTER || side == GTK_TREE_VIEW_DROP_INTO_OR_AFTER;
  return zov_tree_path_get_row(row.get()) + after;
}

static void highlight_list(LorvanRenamerDialog *self, bool highlight) {
  // Called on each motion of the drag, but GTK's highlight is to be added once and taken off once,
  // so only a change goes through.
  if (std::exchange(priv(self).drop_highlighted, highlight) == highlight)
    return;
  // The scrolled window around the view, which has to be its parent by the time something is
  // dragged over it.
  GtkWidget *frame = gtk_widget_get_parent(GTK_WIDGET(priv(self).tree_view));
  if (highlight)
    gtk_drag_highlight(frame);
  else
    gtk_drag_unhighlight(frame);
}

static void show_drop_position(LorvanRenamerDialog *self, int position) {
  int count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(priv(self).model.get()), nullptr);
  highlight_list(self, count == 0);
  // An empty list has no row to mark, so the frame's highlight has to do.
  if (count == 0)
    return;
  // The end of the list is not a row, so it is marked as after the last one. With five rows,
  // position 5 marks row 4 from below, and position 2 marks row 2 from above.
  auto row = zov_tree_path_new_for_row(std::min(position, count - 1));
  gtk_tree_view_set_drag_dest_row(priv(self).tree_view, row.get(),
                                  position < count ? GTK_TREE_VIEW_DROP_BEFORE : GTK_TREE_VIEW_DROP_AFTER);
}

static void drag_leave(LorvanRenamerDialog *self) {
  highlight_list(self, false);
  // A null row takes the mark away.
  gtk_tree_view_set_drag_dest_row(priv(self).tree_view, nullptr, GTK_TREE_VIEW_DROP_BEFORE);
}

static GdkAtom drop_target(LorvanRenamerDialog *self, GdkDragContext *context) {
  return gtk_drag_dest_find_target(GTK_WIDGET(priv(self).tree_view), context, nullptr);
}

static bool is_rows(GdkAtom target) {
  return target == gdk_atom_intern_static_string(kRowTarget);
}

static bool drag_motion(LorvanRenamerDialog *self, GdkDragContext *context, int x, int y, guint time) {
  GdkAtom target = drop_target(self, context);
  // Nothing on offer that the list takes: marks from before are removed, and false tells GTK that
  // this is no place to drop.
  if (target == GDK_NONE) {
    drag_leave(self);
    return false;
  }
  show_drop_position(self, drop_position(self, x, y));
  // The action is answered here because the drop site has no default behaviours; it also tells the
  // user whether rows will move or files be added.
  gdk_drag_status(context, is_rows(target) ? GDK_ACTION_MOVE : GDK_ACTION_COPY, time);
  return true;
}

static bool drag_drop(LorvanRenamerDialog *self, GdkDragContext *context, int x, int y, guint time) {
  GdkAtom target = drop_target(self, context);
  if (is_rows(target)) {
    // Rows can come only from this same widget, so the selection says which ones are dragged and
    // no data has to be fetched.
    lorvan_renamer_model_reorder(priv(self).model, selected_rows(self).get(), drop_position(self, x, y));
    // Ends the drag without asking the source to delete anything, since the model has moved the
    // rows itself.
    gtk_drag_finish(context, TRUE, FALSE, time);
  } else if (target != GDK_NONE) {
    // The drag stays open until receive_files gets the data and finishes it.
    gtk_drag_get_data(GTK_WIDGET(priv(self).tree_view), context, target, time);
  }
  return target != GDK_NONE;
}

void _lorvan_renamer_dialog_insert_paths(LorvanRenamerDialog *self, GList *paths, int position) {
  GtkTreeModel *model = GTK_TREE_MODEL(priv(self).model.get());
  // The number of rows after the gap stays fixed while files are inserted, so the place for the
  // next is counted from the end. With five rows and position 2 there are three after it: the
  // first file goes to 5 - 3 = 2, the next to 6 - 3 = 3. The order is kept, and a path that gives
  // no file leaves no gap.
  int rows_after = gtk_tree_model_iter_n_children(model, nullptr) - position;
  for (LorvanVfsPath *path : items<LorvanVfsPath>(paths)) {
    if (auto file = lorvan_file_get_for_path(path, nullptr))
      lorvan_renamer_model_insert(priv(self).model, file,
                                  gtk_tree_model_iter_n_children(model, nullptr) - rows_after);
  }
}

static void receive_files(LorvanRenamerDialog *self, GdkDragContext *context, int x, int y,
                          GtkSelectionData *data, guint time) {
  // The view's own handler would ask the model for an interface that it lacks.
  g_signal_stop_emission_by_name(priv(self).tree_view, "drag-data-received");
  // Errors are not reported; data that yields no paths inserts nothing, and the drag is finished
  // as failed.
  auto paths = lorvan_vfs_path_list_from_string(lorvan_selection_get_text(data).c_str(), nullptr);
  _lorvan_renamer_dialog_insert_paths(self, paths, drop_position(self, x, y));
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
}

static void accept_drops(LorvanRenamerDialog *self) {
  GtkWidget *view = GTK_WIDGET(priv(self).tree_view);
  // The count of 1 offers the row target alone, while the destination below accepts both.
  gtk_drag_source_set(view, GDK_BUTTON1_MASK, kTargets, 1, GDK_ACTION_MOVE);
  // No default behaviours, so the handlers connected below have to answer the motion, fetch the
  // data and finish the drag themselves.
  gtk_drag_dest_set(view, GtkDestDefaults(0), kTargets, std::size(kTargets),
                    GDK_ACTION_COPY | GDK_ACTION_MOVE);

  Connections &connections = priv(self).connections;
  connections.add(view, "drag-leave", [self] { drag_leave(self); });
  connections.add(view, "drag-motion", [self](GdkDragContext *context, int x, int y, guint time) {
    return drag_motion(self, context, x, y, time);
  });
  connections.add(view, "drag-drop", [self](GdkDragContext *context, int x, int y, guint time) {
    return drag_drop(self, context, x, y, time);
  });
  connections.add(view, "drag-data-received",
                  [self](GdkDragContext *context, int x, int y, GtkSelectionData *data, guint, guint time) {
                    receive_files(self, context, x, y, data, time);
                  });
}

// Building

static GtkTreeViewColumn *add_column(GtkTreeView *view, const char *title, int min_width) {
  GtkTreeViewColumn *column = gtk_tree_view_column_new();
  // Fixed sizing is what the view's fixed-height mode demands of its columns, so a column added in
  // another way would break it.
  g_object_set(column, "title", title, "min-width", min_width, "resizable", TRUE, "sizing",
               GTK_TREE_VIEW_COLUMN_FIXED, nullptr);
  gtk_tree_view_append_column(view, column);
  return column;
}

static GtkCellRenderer *add_text(GtkTreeViewColumn *column, LorvanRenamerModelColumn source) {
  GtkCellRenderer *text = zov_cell_renderer_name_new();
  g_object_set(text, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  gtk_tree_view_column_pack_start(column, text, TRUE);
  // The model keeps the names whole, since the new ones are what the files get; the cell cuts them.
  gtk_tree_view_column_add_attribute(column, text, "text", source);
  // Returned so that the caller can style it further, as the new name's column does.
  return text;
}

static void add_name_column(GtkTreeView *view) {
  GtkTreeViewColumn *column = add_column(view, _("Name"), kNameMinWidth);
  g_object_set(column, "spacing", kNameSpacing, "fixed-width", kNameWidth, nullptr);
  GtkCellRenderer *icon = lorvan_icon_renderer_new();
  g_object_set(icon, "size", kIconSize, nullptr);
  // The icon takes only the width it needs and leaves the rest to the name, which is packed to
  // expand.
  gtk_tree_view_column_pack_start(column, icon, FALSE);
  gtk_tree_view_column_add_attribute(column, icon, "file", LORVAN_RENAMER_MODEL_COLUMN_FILE);
  add_text(column, LORVAN_RENAMER_MODEL_COLUMN_OLDNAME);
}

static void add_new_name_column(GtkTreeView *view) {
  GtkTreeViewColumn *column = add_column(view, _("New Name"), kNewNameMinWidth);
  GtkCellRenderer *text = add_text(column, LORVAN_RENAMER_MODEL_COLUMN_NEWNAME);
  // The colour and the weight are set for good but take effect only where the "-set" properties
  // are true, and those follow the model's conflict column row by row.
  g_object_set(text, "foreground", "Red", "weight", kConflictWeight, nullptr);
  for (const char *emphasis : {"foreground-set", "weight-set"})
    gtk_tree_view_column_add_attribute(column, text, emphasis, LORVAN_RENAMER_MODEL_COLUMN_CONFLICT);
}

GtkWidget *_lorvan_renamer_dialog_build_list(LorvanRenamerDialog *self) {
  auto &dialog = priv(self);
  GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(dialog.model.get()));
  // Stored at once, because selection_of and accept_drops below read it from the dialog.
  dialog.tree_view = GTK_TREE_VIEW(view);
  add_name_column(dialog.tree_view);
  add_new_name_column(dialog.tree_view);
  // Set after the columns are in place with their fixed sizing. The mode assumes rows of equal
  // height, which saves measuring each one in a long list.
  g_object_set(view, "search-column", LORVAN_RENAMER_MODEL_COLUMN_OLDNAME, "enable-search", TRUE,
               "fixed-height-mode", TRUE, "rules-hint", TRUE, nullptr);
  gtk_tree_selection_set_mode(selection_of(self), GTK_SELECTION_MULTIPLE);

  dialog.connections.add(selection_of(self), "changed", [self] { selection_changed(self); });
  dialog.connections.add(view, "button-press-event",
                         [self](GdkEventButton *event) { return button_press(self, event); });
  dialog.connections.add(view, "popup-menu", [self] { return popup_menu(self); });
  dialog.connections.add(view, "row-activated", [self] { open_selected(self); });
  accept_drops(self);

  // Null adjustments let the scrolled window make its own. As its child, the view gets the parent
  // that highlight_list draws on.
  return gtk_widget_new(GTK_TYPE_SCROLLED_WINDOW, "hadjustment", nullptr, "vadjustment", nullptr,
                        "hscrollbar-policy", GTK_POLICY_AUTOMATIC, "vscrollbar-policy", GTK_POLICY_AUTOMATIC,
                        "shadow-type", GTK_SHADOW_ETCHED_IN, "child", view, nullptr);
}
