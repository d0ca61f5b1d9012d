// The selection and the cursor.
#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"

void emit_selection_changed(ZovIconView *self, bool changed) {
  if (changed)
    g_signal_emit_by_name(self, "selection-changed");
}

bool set_selected(ZovIconView *self, int row, bool selected) {
  if (!priv(self).items.set_selected(row, selected))
    return false;
  redraw_item(self, row);
  return true;
}

static bool select_where(ZovIconView *self, ZovRowRange rows, auto wanted) {
  bool changed = false;
  for (int row : rows)
    changed |= set_selected(self, row, wanted(row));
  return changed;
}

bool clear_selection(ZovIconView *self) {
  return select_where(self, priv(self).items.selection_bounds(), [](int) { return false; });
}

bool select_range(ZovIconView *self, int from, int to) {
  return select_where(self, {std::min(from, to), std::max(from, to) + 1}, [](int) { return true; });
}

void set_cursor_item(ZovIconView *self, int row, int cell) {
  auto &view = priv(self);
  if (row == view.cursor && (cell == kNoCell || cell == view.cursor_cell))
    return;
  redraw_item(self, std::exchange(view.cursor, row));
  if (cell != kNoCell)
    view.cursor_cell = cell;
  redraw_item(self, row);
}

static void select_item(ZovIconView *self, int row) {
  auto &view = priv(self);
  if (row == kNoRow || view.items[row].selected || view.selection_mode == GTK_SELECTION_NONE)
    return;
  if (view.selection_mode != GTK_SELECTION_MULTIPLE)
    clear_selection(self);
  emit_selection_changed(self, set_selected(self, row, true));
}

static void unselect_item(ZovIconView *self, int row) {
  if (row != kNoRow && priv(self).selection_mode != GTK_SELECTION_BROWSE)
    emit_selection_changed(self, set_selected(self, row, false));
}

static void select_cursor_item(ZovIconView *self) {
  zov_icon_view_unselect_all(self);
  select_item(self, priv(self).cursor);
}

static void zov_icon_view_real_toggle_cursor_item(ZovIconView *self) {
  auto &view = priv(self);
  if (view.cursor != kNoRow && view.items[view.cursor].selected)
    unselect_item(self, view.cursor);
  else
    select_item(self, view.cursor);
}

void install_selection(ZovIconViewClass *klass) {
  klass->select_all = zov_icon_view_select_all;
  klass->unselect_all = zov_icon_view_unselect_all;
  klass->select_cursor_item = select_cursor_item;
  klass->toggle_cursor_item = zov_icon_view_real_toggle_cursor_item;
}

GtkSelectionMode zov_icon_view_get_selection_mode(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), GTK_SELECTION_SINGLE);
  return priv(icon_view).selection_mode;
}

void zov_icon_view_set_selection_mode(ZovIconView *icon_view, GtkSelectionMode mode) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  auto &view = priv(icon_view);
  if (view.selection_mode == mode)
    return;
  stop_rubber_band(icon_view);
  if (mode == GTK_SELECTION_NONE || view.selection_mode == GTK_SELECTION_MULTIPLE)
    emit_selection_changed(icon_view, clear_selection(icon_view));
  store_property(icon_view, view.selection_mode, mode, "selection-mode");
}

static int checked_row(ZovIconView *icon_view, GtkTreePath *path) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), kNoRow);
  ZOV_RETURN_UNLESS(priv(icon_view).model, "icon_view->priv->model != NULL", kNoRow);
  g_return_val_if_fail(gtk_tree_path_get_depth(path) > 0, kNoRow);
  return row_of(icon_view, path);
}

void zov_icon_view_select_path(ZovIconView *icon_view, GtkTreePath *path) {
  if (int row = checked_row(icon_view, path); row != kNoRow)
    select_item(icon_view, row);
}

void zov_icon_view_unselect_path(ZovIconView *icon_view, GtkTreePath *path) {
  unselect_item(icon_view, checked_row(icon_view, path));
}

bool zov_icon_view_path_is_selected(ZovIconView *icon_view, GtkTreePath *path) {
  int row = checked_row(icon_view, path);
  return row != kNoRow && priv(icon_view).items[row].selected;
}

void zov_icon_view_unselect_all(ZovIconView *icon_view) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  if (priv(icon_view).selection_mode != GTK_SELECTION_BROWSE)
    emit_selection_changed(icon_view, clear_selection(icon_view));
}

static void select_many(ZovIconView *self, auto wanted) {
  if (priv(self).selection_mode == GTK_SELECTION_MULTIPLE)
    emit_selection_changed(self, select_where(self, priv(self).items.rows(), wanted));
}

void zov_icon_view_select_all(ZovIconView *icon_view) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  select_many(icon_view, [](int) { return true; });
}

void zov_icon_view_invert_selection(ZovIconView *icon_view) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  select_many(icon_view, [icon_view](int row) { return !priv(icon_view).items[row].selected; });
}

void zov_icon_view_set_selected_rows(ZovIconView *icon_view, std::span<const int> rows) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  auto &items = priv(icon_view).items;
  std::vector<bool> wanted(items.size());
  for (int row : rows) {
    if (items.has(row))
      wanted[row] = true;
  }
  select_many(icon_view, [&wanted](int row) { return bool(wanted[row]); });
}

std::vector<int> zov_icon_view_get_selected_rows(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), std::vector<int>());
  auto &items = priv(icon_view).items;
  std::vector<int> rows;
  for (int row : items.selection_bounds()) {
    if (items[row].selected)
      rows.push_back(row);
  }
  return rows;
}

List<Owned<GtkTreePath>> zov_icon_view_get_selected_items(ZovIconView *icon_view) {
  List<Owned<GtkTreePath>> paths;
  for (int row : zov_icon_view_get_selected_rows(icon_view))
    paths.push_back(zov_tree_path_new_for_row(row));
  return paths;
}

void zov_icon_view_selected_foreach(ZovIconView *icon_view, ZovIconViewForeachFunc func, gpointer data) {
  for (int row : zov_icon_view_get_selected_rows(icon_view))
    func(icon_view, zov_tree_path_new_for_row(row).get(), data);
}

bool zov_icon_view_get_cursor(ZovIconView *icon_view, GtkTreePath **path, GtkCellRenderer **cell) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), false);
  auto &view = priv(icon_view);
  give_path(view.cursor, path);
  if (cell)
    *cell = view.cursor_cell == kNoCell ? nullptr : view.cells[view.cursor_cell].renderer.get();
  return view.cursor != kNoRow;
}

void zov_icon_view_set_cursor(ZovIconView *icon_view, GtkTreePath *path, GtkCellRenderer *cell, bool edit) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  g_return_if_fail(path != NULL);
  g_return_if_fail(cell == NULL || GTK_IS_CELL_RENDERER(cell));
  cancel_editing(icon_view);
  int row = row_of(icon_view, path);
  if (row == kNoRow)
    return;
  int position = find_cell(icon_view, cell);
  set_cursor_item(icon_view, row, position);
  zov_icon_view_scroll_to_path(icon_view, path, false, 0, 0);
  if (edit && position != kNoCell)
    start_editing(icon_view, row, position, nullptr);
}

void zov_icon_view_item_activated(ZovIconView *icon_view, GtkTreePath *path) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
  g_signal_emit_by_name(icon_view, "item-activated", path);
}
