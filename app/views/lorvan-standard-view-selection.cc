// The selected rows as a list of files.
#include "app/views/lorvan-standard-view-private.h"
#include "util/zov-gtk-extensions.h"

// Gathers changes of the selected rows and rebuilds the list of files when it is next asked for. A
// change marks the list outdated and is announced at once, or by a timer while a batch is open or
// a row is changing. Row deletions open such a batch around the child's own handling and pick a
// neighbour when the last selected row goes.
constexpr size_t kFilesPerMillisecond = 200;

guint _lorvan_standard_view_update_delay(LorvanStandardView *self) {
  // In milliseconds, by integer division: 10000 selected files give 50, and fewer than 200 give 0.
  return priv(self).selected_count / kFilesPerMillisecond;
}

const Files &_lorvan_standard_view_get_selection(LorvanStandardView *self) {
  auto &view = priv(self);
  // After disposal the last list is returned as it was, without asking the subclass.
  if (!view.disposed && std::exchange(view.selection_outdated, false)) {
    view.selected_files = lorvan_list_model_get_files_at(view.model, class_of(self).get_selected_items(self));
    view.selected_count = view.selected_files.size();
  }
  return view.selected_files;
}

static void announce_selection(LorvanStandardView *self) {
  auto &view = priv(self);
  // This announcement covers whatever the timer was waiting to tell.
  view.selection_update.cancel();
  view.statusbar_text.reset();
  _lorvan_standard_view_update_actions(self);
  g_object_notify(G_OBJECT(self), "statusbar-text");
  g_object_notify(G_OBJECT(self), "selected-files");
}

void lorvan_standard_view_selection_changed(LorvanStandardView *self) {
  auto &view = priv(self);
  if (view.disposed)
    return;

  // Whoever has moved on to another selection does not want it replaced when an earlier job ends.
  if (view.changing_rows == 0)
    _lorvan_standard_view_forget_new_files(self);
  // Set before announcing, so that whoever reads the selection in response gets a fresh list.
  view.selection_outdated = true;
  // Further changes do not push back a timer that is already running.
  if (view.open_batches == 0 && view.changing_rows == 0)
    announce_selection(self);
  else if (!view.selection_update)
    view.selection_update.after(_lorvan_standard_view_update_delay(self), G_PRIORITY_HIGH,
                                [self] { announce_selection(self); });
}

SelectionBatch::SelectionBatch(LorvanStandardView *view) : view_(view) {
  ++priv(view).open_batches;
}

SelectionBatch::~SelectionBatch() {
  // Nested batches leave the announcement to the outermost, and without a change there is none.
  if (--priv(view_).open_batches == 0 && priv(view_).selection_update)
    announce_selection(view_);
}

void _lorvan_standard_view_select_rows(LorvanStandardView *self, const TreePaths &paths) {
  std::vector<int> rows;
  for (GtkTreePath *path : paths)
    rows.push_back(zov_tree_path_get_row(path));
  class_of(self).set_selected_rows(self, rows);
}

void _lorvan_standard_view_select_only(LorvanStandardView *self, GtkTreePath *path) {
  // Clearing and selecting are two changes, told as one.
  SelectionBatch batch(self);
  class_of(self).unselect_all(self);
  class_of(self).select_path(self, path);
}

void _lorvan_standard_view_select_files(LorvanStandardView *self, GList *files) {
  if (priv(self).disposed)
    return;
  TreePaths last_first = lorvan_list_model_get_paths_for_files(priv(self).model, files);
  if (last_first.empty()) {
    class_of(self).unselect_all(self);
    return;
  }

  SelectionBatch batch(self);
  // The paths run from the last row to the first, so back() is the topmost. The rows are selected
  // after this, so that they stand whatever the cursor did to the selection.
  class_of(self).set_cursor(self, last_first.back(), false);
  _lorvan_standard_view_select_rows(self, last_first);
  class_of(self).scroll_to_path(self, last_first.front(), false, 0, 0);
}

void _lorvan_standard_view_select_new_files(LorvanStandardView *self, GList *paths) {
  auto &view = priv(self);
  // The rows may not be there during loading, so the paths are kept for later. Otherwise an older
  // list is dropped.
  view.pending_selection = view.loading ? LorvanVfsPathList::copy(paths) : LorvanVfsPathList();
  if (view.loading)
    return;

  Files files;
  for (LorvanVfsPath *path : items<LorvanVfsPath>(paths)) {
    if (LorvanFile *file = lorvan_file_cache_lookup(path))
      files.push_back(retain(file));
  }
  if (files.empty())
    return;
  _lorvan_standard_view_select_files(self, files);
  gtk_widget_grab_focus(child_of(self));
}

void _lorvan_standard_view_forget_new_files(LorvanStandardView *self) {
  if (Ref<GClosure> closure = std::move(priv(self).new_files_closure))
    g_closure_invalidate(closure);
}

// One closure is current at a time: asking for another invalidates the one before, and calling
// that does nothing.
Ref<GClosure> lorvan_standard_view_new_files_closure(LorvanStandardView *self) {
  _lorvan_standard_view_forget_new_files(self);
  auto closure = make_closure([self](GList *paths) { _lorvan_standard_view_select_new_files(self, paths); });
  priv(self).new_files_closure = closure;

  // The view may have been destroyed while a dialog asked for a name.
  if (priv(self).disposed)
    _lorvan_standard_view_forget_new_files(self);
  return closure;
}

// A deletion is a batch that is announced from the main loop: thousands of selected rows may go one by one,
// and to list the rest after each would take for ever.
static void before_row_deletion(LorvanStandardView *self, GtkTreePath *path) {
  auto &view = priv(self);
  ++view.open_batches;
  // The count falls only for a selected row. With 3 selected, losing one leaves 2 and returns;
  // going from 1 to 0 goes on to choose a successor.
  if (view.selected_count == 0 || !class_of(self).path_is_selected(self, path) || --view.selected_count > 0)
    return;
  view.select_after_deletion = own(gtk_tree_path_copy(path));
  // Row 7 gives row 6. Row 0 has none before it and stays 0, which after the deletion is the row
  // that followed.
  gtk_tree_path_prev(view.select_after_deletion.get());
}

static void after_row_deletion(LorvanStandardView *self) {
  auto &view = priv(self);
  if (Owned<GtkTreePath> path = std::move(view.select_after_deletion);
      _lorvan_standard_view_file_at(self, path.get())) {
    class_of(self).select_path(self, path.get());
    view.selected_count = 1;
  }
  // Lowered after the selecting, which thus still falls within the batch. Unlike the end of a
  // SelectionBatch, this announces nothing and leaves that to the timer.
  --view.open_batches;
}

void _lorvan_standard_view_watch_rows(LorvanStandardView *self) {
  auto &view = priv(self);
  view.row_watch.add(view.model, "row-deleted",
                     [self](GtkTreePath *path) { before_row_deletion(self, path); });
  view.row_watch.add_after(view.model, "row-deleted", [self] { after_row_deletion(self); });

  // The grid takes a change of any selected row for a change of the selection.
  view.row_watch.add(view.model, "row-changed", [self] { ++priv(self).changing_rows; });
  // Lowered after the child's own handler, so what that reports meanwhile neither drops the
  // new-files closure nor is announced at once.
  view.row_watch.add_after(view.model, "row-changed", [self] { --priv(self).changing_rows; });
}
