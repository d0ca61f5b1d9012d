/*
 * Shows the shortcuts model as a list whose bookmarks can be removed, renamed and moved, and which
 * gains new ones when folders are dropped on it. The base class handles the clicks and begins the
 * menu, and comes back through the hooks of the class; a folder to open leaves as
 * "shortcut-activated". Drags come in two kinds: a row of this list goes through drag_motion() and
 * drag_drop(), while files go through the drop tracker to aim_drop() and add_bookmarks(). Both
 * find the gap between the rows with drop_position().
 */
#include "app/panes/lorvan-shortcuts-view.h"

#include <cstring>

#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-drop-tracker.h"
#include "app/core/lorvan-shortcuts-model.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"

// This much of a row's height, at its top and at its bottom, counts as between the rows.
constexpr double kRowEdge = 1.0 / 6;

struct LorvanShortcutsViewPrivate {
  Ref<LorvanShortcutsModel> model = lorvan_shortcuts_model_get_default();
  GtkCellRenderer *name_cell = nullptr;
  std::string renaming_start;  // what the entry held when the renaming began
  LorvanDropTracker drops;
};

ZOV_DEFINE_TYPE(LorvanShortcutsView, lorvan_shortcuts_view, lorvan_places_view_get_type())

static GtkTreeModel *model_of(LorvanShortcutsView *self) {
  return GTK_TREE_MODEL(priv(self).model.get());
}

static int count_rows(LorvanShortcutsView *self) {
  return gtk_tree_model_iter_n_children(model_of(self), nullptr);
}

// Opening, removing and renaming

static void open_folder(LorvanShortcutsView *self, LorvanFile *folder) {
  g_signal_emit_by_name(self, "shortcut-activated", folder);
}

static void row_activated(LorvanPlacesView *self, GtkTreePath *path) {
  // The first click of a double click has opened the row already.
  auto event = own(gtk_get_current_event());
  // What remains is activation by a key or from code, where no click has opened the row.
  if (!event || event->type != GDK_BUTTON_PRESS)
    lorvan_places_view_open(self, lorvan_places_view_get_place(self, path));
}

static void set_editable(LorvanShortcutsView *self, bool editable) {
  g_object_set(priv(self).name_cell, "editable", editable, nullptr);
}

static void start_renaming(LorvanShortcutsView *self, GtkTreePath *path) {
  GtkTreeView *view = GTK_TREE_VIEW(self);
  // The cell is editable just for the length of one renaming; otherwise a click on the selected
  // row could start one. Both ways out, "edited" and "editing-canceled", switch it off again.
  set_editable(self, true);
  gtk_tree_view_set_cursor_on_cell(view, path, gtk_tree_view_get_column(view, 0), priv(self).name_cell, TRUE);
}

// The cell shows a name cut and written out, and the entry starts from the real one.
static void begin_renaming(LorvanShortcutsView *self, GtkCellEditable *editable, const char *path) {
  GtkTreeIter iter;
  if (!GTK_IS_ENTRY(editable) || !gtk_tree_model_get_iter_from_string(model_of(self), &iter, path))
    return;
  auto name = get_cell<std::string>(model_of(self), &iter, LORVAN_SHORTCUTS_MODEL_COLUMN_NAME);
  gtk_entry_set_text(GTK_ENTRY(editable), name.c_str());
  gtk_editable_select_region(GTK_EDITABLE(editable), 0, -1);
  // Read back from the entry and not copied from `name`, since finish_renaming() compares it with
  // what the entry gives, and an entry need not hold a text unchanged.
  priv(self).renaming_start = gtk_entry_get_text(GTK_ENTRY(editable));
}

static void finish_renaming(LorvanShortcutsView *self, const char *path, const char *name) {
  set_editable(self, false);
  GtkTreeIter iter;
  // A text left as it was renames nothing, and neither does a path that no longer leads to a row.
  if (name == priv(self).renaming_start || !gtk_tree_model_get_iter_from_string(model_of(self), &iter, path))
    return;
  lorvan_shortcuts_model_rename(priv(self).model, &iter, name);
}

static void fill_menu(LorvanShortcutsView *self, LorvanPlaceMenu &menu, GtkTreeIter *iter) {
  GtkTreeModel *model = model_of(self);
  bool bookmark = get_cell<bool>(model, iter, LORVAN_SHORTCUTS_MODEL_COLUMN_MUTABLE);

  // The rows may change while the menu is open.
  std::shared_ptr row =
      own(gtk_tree_row_reference_new(model, own(gtk_tree_model_get_path(model, iter)).get()));
  menu.add_extension_items();
  // The two callbacks share one row reference, since std::function has to be able to copy them.
  // The reference follows its row when others come and go, and its path is null once the row
  // itself is gone.
  menu.add(_("_Remove Shortcut"), GTK_STOCK_REMOVE, bookmark, [self, row] {
    if (auto path = own(gtk_tree_row_reference_get_path(row.get())))
      lorvan_shortcuts_model_remove(priv(self).model, path.get());
  });
  menu.add(_("Re_name Shortcut"), nullptr, bookmark, [self, row] {
    if (auto path = own(gtk_tree_row_reference_get_path(row.get())))
      start_renaming(self, path.get());
  });
}

// Drops between the rows

// The index that a bookmark gets when it is dropped at a point.
static int drop_position(LorvanShortcutsView *self, int x, int y) {
  double depth;
  auto path = lorvan_places_view_get_row_at(LORVAN_PLACES_VIEW(self), x, y, &depth);
  // Below the last row there is no path, and the bookmark goes to the end.
  if (!path)
    return count_rows(self);
  if (depth >= 0.5)
    gtk_tree_path_next(path.get());
  // Goes down to the first gap that the model accepts. A point at depth 0.7 of row 3 gives 4; if
  // the model refuses 4 and accepts 5, the result is 5. For the loop to end, the model has to
  // accept some gap further down.
  while (!lorvan_shortcuts_model_drop_possible(priv(self).model, path.get()))
    gtk_tree_path_next(path.get());
  return zov_tree_path_get_row(path.get());
}

// Marks the gap, and gives the action to ask the source for: the one that it is least likely to act on.
static GdkDragAction aim_between_rows(LorvanShortcutsView *self, GdkDragContext *context, int x, int y) {
  int position = drop_position(self, x, y);
  bool past_end = position == count_rows(self);
  // The end has no row of its own to mark, so the last row gets the line below it: with 6 rows,
  // position 6 marks row 5 as "after", while position 2 marks row 2 as "before".
  auto marked = zov_tree_path_new_for_row(past_end ? position - 1 : position);
  lorvan_places_view_mark_drop(LORVAN_PLACES_VIEW(self), marked.get(),
                               past_end ? GTK_TREE_VIEW_DROP_AFTER : GTK_TREE_VIEW_DROP_BEFORE, nullptr);

  GdkDragAction offered =
      zov_drag_context_get_actions(context) | zov_drag_context_get_suggested_action(context);
  for (GdkDragAction action : {GDK_ACTION_LINK, GDK_ACTION_COPY, GDK_ACTION_MOVE}) {
    if (offered & action)
      return action;
  }
  return kNoDragAction;
}

static bool drags_a_row(LorvanShortcutsView *self, GdkDragContext *context) {
  // set_up_drags() limits the row target to the same widget, so a match means that the drag began
  // in this list.
  return gtk_drag_dest_find_target(GTK_WIDGET(self), context, nullptr) == zov_atom_intern(kRowTarget);
}

static bool drag_motion(LorvanShortcutsView *self, GdkDragContext *context, int x, int y, guint time) {
  if (!drags_a_row(self, context))
    return false;
  gdk_drag_status(context, aim_between_rows(self, context, x, y), time);
  return true;
}

static bool drag_drop(LorvanShortcutsView *self, GdkDragContext *context, int x, int y, guint time) {
  if (!drags_a_row(self, context))
    return false;
  // The press that began the drag has selected the row, so the selection tells which one is
  // moving.
  if (auto dragged = lorvan_places_view_get_selected_path(LORVAN_PLACES_VIEW(self))) {
    // Both indexes count with the dragged row still in its place. Row 1 dropped at 4 ends up at 3,
    // and row 4 dropped at 1 ends up at 1.
    int position = drop_position(self, x, y);
    // Moving down, the row leaves a gap above its new place.
    int destination = zov_tree_path_get_row(dragged.get()) < position ? position - 1 : position;
    lorvan_shortcuts_model_move(priv(self).model, dragged.get(),
                                zov_tree_path_new_for_row(destination).get());
  }
  // The model has moved the row already. TRUE for the deletion would have the source remove a row
  // on top of that.
  gtk_drag_finish(context, TRUE, FALSE, time);
  return true;
}

// Drops of files

static LorvanDropAim aim_drop(LorvanShortcutsView *self, GdkDragContext *context, GList *paths, int x,
                              int y) {
  LorvanPlacesView *view = LORVAN_PLACES_VIEW(self);
  double depth;
  auto path = lorvan_places_view_get_row_at(view, x, y, &depth);
  // In a row 24 high this holds between 4 and 20 from its top. Nearer the edges, or when the file
  // there does not take the drop, the aim is the gap between the rows.
  if (path && depth > kRowEdge && depth < 1 - kRowEdge) {
    LorvanPlace place = lorvan_places_view_get_place(view, path.get());
    if (LorvanDropAim aim = lorvan_drop_aim_at_file(place.folder, context, paths); aim.file) {
      lorvan_places_view_mark_drop(view, path.get(), GTK_TREE_VIEW_DROP_INTO_OR_AFTER, aim.file);
      return aim;
    }
  }
  return {.suggested = aim_between_rows(self, context, x, y)};
}

static Ref<LorvanFile> find_folder(LorvanVfsPath *path, GError **error) {
  auto file = lorvan_file_get_for_path(path, error);
  if (!file || lorvan_file_is_directory(file))
    return file;
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_NOTDIR, _("The path \"%s\" does not refer to a directory"),
              lorvan_vfs_path_dup_display_name(path).c_str());
  return nullptr;
}

// Never a success for the source, which might take that for leave to remove what it has "moved".
static bool add_bookmarks(LorvanShortcutsView *self, GList *paths, int x, int y) {
  int position = drop_position(self, x, y);
  for (LorvanVfsPath *path : items<LorvanVfsPath>(paths)) {
    Owned<GError> error;
    auto folder = find_folder(path, out(error));
    if (!folder) {
      // The first failure ends the loop, and the bookmarks added before it stay.
      lorvan_dialogs_show_error(self, error.get(), _("Failed to add new shortcut"));
      break;
    }
    // Moves on just when the model took the folder, which keeps the order without a hole: of A, B
    // and C dropped at 3, with B refused, A goes to 3 and C to 4.
    if (lorvan_shortcuts_model_add(priv(self).model, zov_tree_path_new_for_row(position).get(), folder))
      ++position;
  }
  return false;
}

static void set_up_drags(LorvanShortcutsView *self) {
  const GtkTargetEntry targets[] = {{const_cast<char *>(kRowTarget), GTK_TARGET_SAME_WIDGET, 0},
                                    {const_cast<char *>(kUriListTarget), 0, 1}};
  // The count of 1 offers the row target alone for drags that start here. As a destination, below,
  // the list takes both.
  gtk_tree_view_enable_model_drag_source(GTK_TREE_VIEW(self), GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_MOVE);
  // Empty flags switch off GTK's default handling, so the motion, the highlight and the drop are
  // left to the handlers here and to the tracker.
  gtk_drag_dest_set(GTK_WIDGET(self), {}, targets, std::size(targets), kTransferActions);
  priv(self).drops.start(GTK_WIDGET(self),
                         {
                             .aim = std::bind_front(aim_drop, self),
                             .leave = [self] { lorvan_places_view_unmark_drop(LORVAN_PLACES_VIEW(self)); },
                             .drop_beside_files = std::bind_front(add_bookmarks, self),
                         });
}

// The class

static gboolean is_separator(GtkTreeModel *model, GtkTreeIter *iter, gpointer) {
  return get_cell<bool>(model, iter, LORVAN_SHORTCUTS_MODEL_COLUMN_SEPARATOR);
}

static void constructed(LorvanShortcutsView *self) {
  G_OBJECT_CLASS(lorvan_shortcuts_view_parent_class)->constructed(G_OBJECT(self));
  gtk_tree_view_set_row_separator_func(GTK_TREE_VIEW(self), is_separator, nullptr, nullptr);

  GtkCellRenderer *name = lorvan_places_view_set_up(LORVAN_PLACES_VIEW(self), priv(self).model);
  priv(self).name_cell = name;
  // A cell with an ellipsis asks for hardly any width, and the pane does not scroll sideways. This
  // keeps a minimum, 11 characters for the untranslated text.
  g_object_set(name, "ellipsize", PANGO_ELLIPSIZE_END, "width-chars", int(strlen(_("File System"))), nullptr);
  connect_for_life(name, "editing-started", [self](GtkCellEditable *editable, const char *path) {
    begin_renaming(self, editable, path);
  });
  connect_for_life(name, "edited",
                   [self](const char *path, const char *text) { finish_renaming(self, path, text); });
  connect_for_life(name, "editing-canceled", [self] { set_editable(self, false); });
  set_up_drags(self);
}

static void dispose(LorvanShortcutsView *self) {
  // The tracker calls back with `self`, so it stops before the parent class takes the widget
  // apart.
  priv(self).drops.stop();
  G_OBJECT_CLASS(lorvan_shortcuts_view_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_shortcuts_view_class_init(LorvanShortcutsViewClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = slot<constructed>;
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->drag_motion = slot<drag_motion>;
  GTK_WIDGET_CLASS(klass)->drag_drop = slot<drag_drop>;
  GTK_TREE_VIEW_CLASS(klass)->row_activated = slot<row_activated>;

  LorvanPlacesViewClass *places_class = LORVAN_PLACES_VIEW_CLASS(klass);
  places_class->file_column = LORVAN_SHORTCUTS_MODEL_COLUMN_FILE;
  places_class->volume_column = LORVAN_SHORTCUTS_MODEL_COLUMN_VOLUME;
  places_class->name_column = LORVAN_SHORTCUTS_MODEL_COLUMN_NAME;
  places_class->icon_size_preference = "shortcuts-icon-size";
  places_class->emblems_preference = "shortcuts-icon-emblems";
  places_class->open = slot<open_folder>;
  places_class->fill_menu = slot<fill_menu>;

  define_signal(klass, "shortcut-activated", {lorvan_file_get_type()});
}

static void lorvan_shortcuts_view_init(LorvanShortcutsView *) {}

GtkWidget *lorvan_shortcuts_view_new() {
  return gtk_widget_new(lorvan_shortcuts_view_get_type(), nullptr);
}

void lorvan_shortcuts_view_select_by_file(LorvanShortcutsView *view, LorvanFile *file) {
  GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  // Clearing first means that a null file, or one without a row, leaves nothing selected.
  // Selecting from code opens nothing, as that takes a click or an activation, so the list can
  // follow the window without sending it anywhere.
  gtk_tree_selection_unselect_all(selection);
  if (GtkTreeIter iter; file && lorvan_shortcuts_model_iter_for_file(priv(view).model, file, &iter))
    gtk_tree_selection_select_iter(selection, &iter);
}
