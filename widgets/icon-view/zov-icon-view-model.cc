// Keeps the items, and every row that the view remembers, in step with the model.
#include <algorithm>
#include <array>

#include "widgets/icon-view/zov-icon-view-private.h"

// Mirrors a list model as numbered items and keeps the row numbers held elsewhere in the view
// pointing at the same items. zov_icon_view_set_model checks the new model, clears the old one
// through release_model and lets bind_model connect the signals and copy the rows. The insert,
// delete and reorder handlers call prepare_to_shift_rows before they touch the items, because an
// open editor must end while its row number is still right. Only then do they correct what
// remembered_rows lists.
GtkTreeIter iter_of(ZovIconView *self, int row) {
  auto &view = priv(self);
  GtkTreeIter iter = view.items[row].iter;
  // A stored iterator is valid later only if the model promises that iterators persist. Otherwise
  // a fresh one is fetched by position.
  if (!view.iters_persist)
    gtk_tree_model_iter_nth_child(view.model, &iter, nullptr, row);
  return iter;
}

int row_of(ZovIconView *self, GtkTreePath *path) {
  int row = zov_tree_path_get_row(path);
  return priv(self).items.has(row) ? row : kNoRow;
}

// The caller owns the path it receives and must free it. For kNoRow it gets nullptr rather than an
// unset variable.
void give_path(int row, GtkTreePath **path) {
  if (path)
    *path = row == kNoRow ? nullptr : zov_tree_path_new_for_row(row).release();
}

// Pointers, so that the handlers can correct the fields in place. A new field that outlives a
// model change and holds a row belongs here too. The editor's row is absent because editing is
// cancelled whenever that row would shift.
static auto remembered_rows(ZovIconViewPrivate &view) {
  return std::array{&view.anchor,   &view.cursor,       &view.prelight,          &view.press.row,
                    &view.drop.row, &view.search.match, &view.scroll_request.row};
}

// An editor knows its row by number. Once that has changed, it would store its text in another row.
static void prepare_to_shift_rows(ZovIconView *self, int first_row) {
  auto &view = priv(self);
  if (view.editor.row >= first_row)
    cancel_editing(self);
  view.layout.rows_changed();
  queue_layout(self);
}

static void row_changed(ZovIconView *self, int row) {
  auto &view = priv(self);
  if (row == view.editor.row)
    cancel_editing(self);

  // An item without a measurement has no old size to compare, so it is left to the layout.
  ZovIconViewItem &item = view.items[row];
  if (item.measured) {
    // A copy, since measuring replaces the item's size. An unchanged size costs one redraw, and a
    // changed one needs a new layout because other items may have to move.
    GtkRequisition before = item.natural;
    measure_item(self, row);
    if (item.natural.width == before.width && item.natural.height == before.height) {
      redraw_item(self, row);
    } else {
      item.resized = true;
      queue_layout(self);
    }
  }
  // New contents of a selected item count as a change of the selection, even though the same rows
  // stay selected.
  emit_selection_changed(self, item.selected);
}

static void row_inserted(ZovIconView *self, int row, GtkTreeIter *iter) {
  auto &view = priv(self);
  prepare_to_shift_rows(self, row);
  view.items.insert(row, *iter);
  for (int *remembered : remembered_rows(view)) {
    // An insertion at 2 moves a cursor at 2 to 3 and leaves one at 1 alone. This relies on kNoRow
    // being lower than any real row.
    if (*remembered >= row)
      ++*remembered;
  }
}

static void row_deleted(ZovIconView *self, int row) {
  auto &view = priv(self);
  prepare_to_shift_rows(self, row);
  // Done while the item still exists, and it also stops the timer that would select the hovered
  // item.
  if (row == view.prelight)
    forget_hover(self);
  bool was_selected = view.items[row].selected;
  view.items.erase(row);

  // The size is already the new one. Deleting row 2 of 3 gives min(2, 1) = 1, the new last row,
  // while deleting row 0 gives 0, the item that moved up.
  int neighbour = std::min(row, view.items.size() - 1);
  for (int *remembered : remembered_rows(view)) {
    if (*remembered > row)
      --*remembered;
    else if (*remembered == row)
      *remembered = remembered == &view.anchor || remembered == &view.cursor ? neighbour : kNoRow;
  }
  emit_selection_changed(self, was_selected);
}

static void rows_reordered(ZovIconView *self, const int *new_order) {
  auto &view = priv(self);
  if (view.items.size() == 0)
    return;
  prepare_to_shift_rows(self, 0);
  view.items.reorder(new_order);
  view.reordered = true;
  for (int *remembered : remembered_rows(view)) {
    // new_order maps new positions to old ones, so the new row is the index at which the old one
    // is found. With {2, 0, 1}, a cursor at 0 moves to 1.
    if (*remembered != kNoRow)
      *remembered = std::find(new_order, new_order + view.items.size(), *remembered) - new_order;
  }
}

static void release_model(ZovIconView *self) {
  auto &view = priv(self);
  // The signals go first, so that the old model can no longer reach handlers that expect its
  // items.
  view.model_signals.clear();
  view.items.clear();
  view.layout.clear();
  view.deferred_scroll.cancel();
  forget_hover(self);
  for (int *remembered : remembered_rows(view))
    *remembered = kNoRow;
  view.model.reset();
  zov_icon_view_set_search_column(self, -1);
}

static void choose_search_column(ZovIconView *self) {
  GtkTreeModel *model = priv(self).model;
  for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
    // The first column that converts to a string wins, so an integer column before a text column
    // is chosen.
    if (g_value_type_transformable(gtk_tree_model_get_column_type(model, column), G_TYPE_STRING))
      return zov_icon_view_set_search_column(self, column);
  }
}

static void bind_model(ZovIconView *self, GtkTreeModel *model) {
  auto &view = priv(self);
  view.model = retain(model);
  view.iters_persist = gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_ITERS_PERSIST;
  view.model_signals.add(model, "row-changed",
                         [self](GtkTreePath *path) { row_changed(self, zov_tree_path_get_row(path)); });
  view.model_signals.add(model, "row-inserted", [self](GtkTreePath *path, GtkTreeIter *iter) {
    row_inserted(self, zov_tree_path_get_row(path), iter);
  });
  view.model_signals.add(model, "row-deleted",
                         [self](GtkTreePath *path) { row_deleted(self, zov_tree_path_get_row(path)); });
  view.model_signals.add(model, "rows-reordered", [self](GtkTreePath *, GtkTreeIter *, int *new_order) {
    rows_reordered(self, new_order);
  });

  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter))
    view.items.insert(view.items.size(), iter);
  view.layout.rows_changed();
  queue_layout(self);

  if (view.search.column <= 0)
    choose_search_column(self);
}

GtkTreeModel *zov_icon_view_get_model(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), nullptr);
  return priv(icon_view).model;
}

void zov_icon_view_set_model(ZovIconView *icon_view, GtkTreeModel *model) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  g_return_if_fail(model == NULL || GTK_IS_TREE_MODEL(model));
  auto &view = priv(icon_view);
  if (view.model == model)
    return;

  if (model) {
    // A column of -1 is unset and fits any model.
    auto holds = [model](int column, GType type) {
      return column == -1 || gtk_tree_model_get_column_type(model, column) == type;
    };
    // Items are known by a single row number, which a nested model could not supply. These checks
    // come before any change, so a refused model leaves the current one in place.
    g_return_if_fail(gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_LIST_ONLY);
    ZOV_RETURN_UNLESS(
        holds(view.pixbuf_column, GDK_TYPE_PIXBUF),
        "gtk_tree_model_get_column_type (model, icon_view->priv->pixbuf_column) == GDK_TYPE_PIXBUF");
    ZOV_RETURN_UNLESS(
        holds(view.text_column, G_TYPE_STRING),
        "gtk_tree_model_get_column_type (model, icon_view->priv->text_column) == G_TYPE_STRING");
    ZOV_RETURN_UNLESS(
        holds(view.markup_column, G_TYPE_STRING),
        "gtk_tree_model_get_column_type (model, icon_view->priv->markup_column) == G_TYPE_STRING");
  }

  // The editor belongs to a row of the old model and has to end while that model is still bound.
  cancel_editing(icon_view);
  if (view.model)
    release_model(icon_view);
  if (model)
    bind_model(icon_view, model);
  hide_search(icon_view);
  g_object_notify(G_OBJECT(icon_view), "model");
  if (model)
    gtk_widget_queue_draw(GTK_WIDGET(icon_view));
}
