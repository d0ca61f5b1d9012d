/*
 * Presents the files as a flat GtkTreeModel and tracks which rows need their new name worked out
 * again. The map owns the items, the GSequence holds pointers to them in row order, and an item
 * points back at its place in the sequence, so a row can be reached from the file as well as from
 * a position. Inserting, removing and reordering share one order of steps: mark rows dirty, alter
 * the sequence, emit the tree model's signal, schedule the update. Setters and the file monitor's
 * signals mark and schedule in the same way, but leave the sequence alone.
 */
#include <algorithm>
#include <numeric>

#include "app/renamer/lorvan-renamer-model-private.h"
#include "util/zov-callbacks.h"
#include "util/zov-flat-model.h"
#include "util/zov-gtk-extensions.h"

using Item = LorvanRenamerModelItem;

static void tree_model_init(GtkTreeModelIface *iface);

ZOV_DEFINE_TYPE(LorvanRenamerModel, lorvan_renamer_model, G_TYPE_OBJECT,
                implements<tree_model_init>(GTK_TYPE_TREE_MODEL))

// The tree model

static int row_count(LorvanRenamerModel *self) {
  // The map and the sequence hold equally many items except in the middle of an insertion or a
  // removal.
  return priv(self).items.size();
}

static GSequenceIter *row_of(GtkTreeIter *iter) {
  return static_cast<GSequenceIter *>(iter->user_data);
}

// The iterator is filled in even when the row is the sequence's end, so callers must go by the
// result and not by the iterator.
static bool point_to(LorvanRenamerModel *self, GtkTreeIter *iter, GSequenceIter *row) {
  *iter = {priv(self).stamp, row};
  return !g_sequence_iter_is_end(row);
}

static Owned<GtkTreePath> path_of(GSequenceIter *row) {
  return zov_tree_path_new_for_row(g_sequence_iter_get_position(row));
}

static GType get_column_type(LorvanRenamerModel *, int column) {
  if (column == LORVAN_RENAMER_MODEL_COLUMN_FILE)
    return lorvan_file_get_type();
  return column == LORVAN_RENAMER_MODEL_COLUMN_CONFLICT ? G_TYPE_BOOLEAN : G_TYPE_STRING;
}

static bool iter_nth_child(LorvanRenamerModel *self, GtkTreeIter *iter, GtkTreeIter *parent, int index) {
  // A position outside the sequence gives its end iterator: with three rows, 3 and -1 both make
  // this false.
  return !parent && point_to(self, iter, g_sequence_get_iter_at_pos(priv(self).rows.get(), index));
}

static int iter_n_children(LorvanRenamerModel *self, GtkTreeIter *parent) {
  return parent ? 0 : row_count(self);
}

static bool iter_next(LorvanRenamerModel *self, GtkTreeIter *iter) {
  // The row after the last one is the end iterator, which is what stops a walk over the model.
  return point_to(self, iter, g_sequence_iter_next(row_of(iter)));
}

static GtkTreePath *get_path(LorvanRenamerModel *, GtkTreeIter *iter) {
  return path_of(row_of(iter)).release();
}

static void get_value(LorvanRenamerModel *self, GtkTreeIter *iter, int column, GValue *value) {
  Item &item = _lorvan_renamer_model_item(row_of(iter));
  g_value_init(value, get_column_type(self, column));
  switch (column) {
    case LORVAN_RENAMER_MODEL_COLUMN_CONFLICT:
      return value_set(value, item.conflict);
    case LORVAN_RENAMER_MODEL_COLUMN_FILE:
      return value_set(value, item.file);
    case LORVAN_RENAMER_MODEL_COLUMN_NEWNAME:
      // A row that keeps its name but is in a conflict shows that name here. If "a.txt" stays
      // while another row is to become "a.txt", the column reads "a.txt" for both instead of being
      // blank for the first.
      return value_set(value, item.new_name.value_or(item.conflict ? item.info->display_name : ""));
    default:
      return value_set(value, item.info->display_name);
  }
}

static void tree_model_init(GtkTreeModelIface *iface) {
  zov_flat_model_init(iface, true);
  iface->get_n_columns = ConstantFunction<LORVAN_RENAMER_MODEL_N_COLUMNS>();
  iface->get_column_type = slot<get_column_type>;
  iface->get_path = slot<get_path>;
  iface->get_value = slot<get_value>;
  iface->iter_next = slot<iter_next>;
  iface->iter_n_children = slot<iter_n_children>;
  iface->iter_nth_child = slot<iter_nth_child>;
}

void _lorvan_renamer_model_row_changed(LorvanRenamerModel *self, Item &item) {
  GtkTreeIter iter;
  point_to(self, &iter, item.row);
  gtk_tree_model_row_changed(GTK_TREE_MODEL(self), path_of(item.row).get(), &iter);
}

// Rows

static void recompute_from(LorvanRenamerModel *self, int index) {
  // Marking comes first, so that the scheduled update finds these rows dirty.
  _lorvan_renamer_model_mark_dirty_from(self, index);
  _lorvan_renamer_model_schedule_update(self);
}

static int clamp_position(LorvanRenamerModel *self, int position) {
  // The upper bound is the row count itself, since inserting before the end appends. With 4 rows,
  // -1 and 9 both become 4, and 2 stays 2.
  return position < 0 ? row_count(self) : std::min(position, row_count(self));
}

static void remove_row(LorvanRenamerModel *self, GSequenceIter *row) {
  // The signal below needs the position that the row had, which can no longer be asked for once it
  // has left the sequence.
  auto path = path_of(row);
  // From the first row on, so the rows before the removed one are computed anew too. A dirty row
  // has no place, so no claim is left pointing at the item that is about to go.
  _lorvan_renamer_model_mark_dirty_from(self, 0);
  // The extracted node keeps the item, and with it the reference to the file, alive until the end
  // of this function. Erasing it here would leave the sequence with a dangling pointer while the
  // row is removed. The row count has already dropped when the handlers of the signal run, as GTK
  // expects.
  auto removed = priv(self).items.extract(_lorvan_renamer_model_item(row).file.get());
  g_sequence_remove(row);
  gtk_tree_model_row_deleted(GTK_TREE_MODEL(self), path.get());
  _lorvan_renamer_model_schedule_update(self);
}

static Item *find_item(LorvanRenamerModel *self, LorvanFile *file) {
  // An unordered_map never moves its elements when it grows, so this pointer, and those in the
  // sequence, hold until the item is extracted.
  auto found = priv(self).items.find(file);
  return found == priv(self).items.end() ? nullptr : &found->second;
}

static void file_changed(LorvanRenamerModel *self, Item &item) {
  LorvanVfsInfo *info = lorvan_file_get_info(item.file);
  if (!lorvan_vfs_info_matches(info, item.info)) {
    item.info = lorvan_vfs_info_copy(info);
    item.changed = true;
    _lorvan_renamer_model_mark_dirty(self, item);
    _lorvan_renamer_model_schedule_update(self);
  }
  // A changed row is announced by the pending update, so it is not announced here as well. A
  // frozen model gets no update and must tell at once. Where the record still matches and no
  // change is waiting, the row is simply redrawn.
  if (!item.changed || priv(self).frozen)
    _lorvan_renamer_model_row_changed(self, item);
}

static void lorvan_renamer_model_class_init(LorvanRenamerModelClass *klass) {
  define_property(klass,
                  g_param_spec_boolean("can-rename", "can-rename", "can-rename", FALSE, G_PARAM_READABLE),
                  lorvan_renamer_model_get_can_rename, nullptr);
  define_property(klass, g_param_spec_boolean("frozen", "frozen", "frozen", FALSE, G_PARAM_READWRITE),
                  lorvan_renamer_model_get_frozen, lorvan_renamer_model_set_frozen);
  define_property(klass,
                  g_param_spec_enum("mode", "mode", "mode", lorvan_renamer_mode_get_type(),
                                    LORVAN_RENAMER_MODE_NAME, G_PARAM_READWRITE),
                  lorvan_renamer_model_get_mode, lorvan_renamer_model_set_mode);
  define_property(
      klass,
      g_param_spec_object("renamer", "renamer", "renamer", lorvanx_renamer_get_type(), G_PARAM_READWRITE),
      lorvan_renamer_model_get_renamer, lorvan_renamer_model_set_renamer);
}

static void lorvan_renamer_model_init(LorvanRenamerModel *self) {
  auto &model = priv(self);
  model.file_monitor = lorvan_file_monitor_get_default();

  // Unlike "file-changed", this one also tells of what happened while the monitor was frozen.
  model.monitor_connections.add(model.file_monitor, "files-changed", [self](GSList *files) {
    // The monitor is the shared default one and also reports files that are not listed here;
    // find_item sorts those out.
    for (auto *file : items<LorvanFile>(files)) {
      if (Item *item = find_item(self, file))
        file_changed(self, *item);
    }
  });
  model.monitor_connections.add(model.file_monitor, "file-destroyed", [self](LorvanFile *file) {
    if (Item *item = find_item(self, file))
      remove_row(self, item->row);
  });
}

Ref<LorvanRenamerModel> lorvan_renamer_model_new() {
  return make_object<LorvanRenamerModel>(lorvan_renamer_model_get_type());
}

LorvanRenamerMode lorvan_renamer_model_get_mode(LorvanRenamerModel *model) {
  return priv(model).mode;
}

void lorvan_renamer_model_set_mode(LorvanRenamerModel *model, LorvanRenamerMode mode) {
  // The exchange stores the new mode and yields the old one, so setting the same mode again
  // neither recomputes nor notifies.
  if (std::exchange(priv(model).mode, mode) == mode)
    return;
  recompute_from(model, 0);
  g_object_notify(G_OBJECT(model), "mode");
}

LorvanxRenamer *lorvan_renamer_model_get_renamer(LorvanRenamerModel *model) {
  return priv(model).renamer;
}

void lorvan_renamer_model_set_renamer(LorvanRenamerModel *model, LorvanxRenamer *renamer) {
  if (priv(model).renamer == renamer)
    return;
  // Whenever the renamer's settings change, all its names may differ, hence the recomputation from
  // row 0. Null is a renamer like any other here: the rows are still marked and the property still
  // notified.
  priv(model).renamer_changed =
      renamer ? connect(renamer, "changed", [model] { recompute_from(model, 0); }) : Connection();
  priv(model).renamer = retain(renamer);
  recompute_from(model, 0);
  g_object_notify(G_OBJECT(model), "renamer");
}

bool lorvan_renamer_model_get_frozen(LorvanRenamerModel *model) {
  return priv(model).frozen;
}

void lorvan_renamer_model_set_frozen(LorvanRenamerModel *model, bool frozen) {
  if (std::exchange(priv(model).frozen, frozen) == frozen)
    return;
  // Both notifications are held back until the state is complete. "can-rename" is among them
  // because its getter depends on the frozen flag.
  g_object_freeze_notify(G_OBJECT(model));
  // Freezing drops the pending update, but the rows that it was for stay dirty. Thawing marks all
  // rows, so whatever happened in between is caught up with.
  if (frozen)
    priv(model).update_idle.cancel();
  else
    recompute_from(model, 0);
  g_object_notify(G_OBJECT(model), "can-rename");
  g_object_notify(G_OBJECT(model), "frozen");
  g_object_thaw_notify(G_OBJECT(model));
}

bool lorvan_renamer_model_get_can_rename(LorvanRenamerModel *model) {
  auto &state = priv(model);
  // The two counters leave out dirty rows, so they can look fine while names are still
  // outstanding; the test for a pending update rules that out. Two new names and no conflict give
  // true, no new names at all give false.
  return state.renamer && !state.frozen && !state.update_idle && state.conflict_count == 0 &&
         state.new_name_count > 0;
}

void lorvan_renamer_model_insert(LorvanRenamerModel *model, LorvanFile *file, int position) {
  if (find_item(model, file))
    return;
  // Only a complete record has the name that a desktop entry is shown and renamed by.
  auto info = lorvan_vfs_info_copy(lorvan_file_get_info(file));
  position = clamp_position(model, position);
  // At this point the position is still the index of the row that the new one will push down.
  _lorvan_renamer_model_mark_dirty_from(model, position);

  // The item has to be at its final address in the map before the sequence takes a pointer to it.
  // Its row is null until the next statement.
  Item &item = priv(model).items[file] = {retain(file), std::move(info)};
  item.row = g_sequence_insert_before(g_sequence_get_iter_at_pos(priv(model).rows.get(), position), &item);
  GtkTreeIter iter;
  point_to(model, &iter, item.row);
  // Emitted once the map and the sequence both know the row, since handlers may read it at once.
  // Until the update has run, its new name is empty.
  gtk_tree_model_row_inserted(GTK_TREE_MODEL(model), path_of(item.row).get(), &iter);
  _lorvan_renamer_model_schedule_update(model);
}

void lorvan_renamer_model_reorder(LorvanRenamerModel *model, GList *tree_paths, int position) {
  int count = row_count(model);
  // There is nothing to reorder, and with no rows the clamp below would get the impossible range
  // from 0 to -1.
  if (count < 2)
    return;
  position = clamp_position(model, position);

  // Sorts the row numbers by group. With rows A B C D E, position 3 and the paths of A and E, the
  // groups are moved, before, before, after, moved; the new order is 1 2 0 4 3, that is B C A E D.
  enum Group { kBefore, kMoved, kAfter };
  std::vector<Group> groups(position, kBefore);
  groups.resize(count, kAfter);
  // The order of the paths in the list does not matter, and a path listed twice counts once. A row
  // number that is out of range is taken for the first or last row.
  for (auto *path : items<GtkTreePath>(tree_paths))
    groups[std::clamp(zov_tree_path_get_row(path), 0, count - 1)] = kMoved;
  std::vector<int> new_order(count);
  std::iota(new_order.begin(), new_order.end(), 0);
  // The sort must be stable, for that alone keeps the rows of a group in their order. The result
  // gives the old position for each new one, the form that "rows-reordered" asks for.
  std::ranges::stable_sort(new_order, {}, [&](int index) { return groups[index]; });

  _lorvan_renamer_model_mark_dirty_from(model, 0);
  GSequence *rows = priv(model).rows.get();
  // All iterators are collected before the first move, because a move shifts the positions that
  // the numbers refer to.
  std::vector<GSequenceIter *> sorted;
  for (int index : new_order)
    sorted.push_back(g_sequence_get_iter_at_pos(rows, index));
  // Sending the rows to the end one after the other leaves them in exactly this order.
  for (GSequenceIter *row : sorted)
    g_sequence_move(row, g_sequence_get_end_iter(rows));
  // The empty path and the null iterator stand for the root, whose children the rows are.
  gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), own(gtk_tree_path_new()).get(), nullptr,
                                new_order.data());
  _lorvan_renamer_model_schedule_update(model);
}

void lorvan_renamer_model_remove(LorvanRenamerModel *model, GtkTreePath *path) {
  if (GtkTreeIter iter; gtk_tree_model_get_iter(GTK_TREE_MODEL(model), &iter, path))
    remove_row(model, row_of(&iter));
}

void lorvan_renamer_model_clear(LorvanRenamerModel *model) {
  // The loop ends because remove_row takes the item out of the map, which is what the count is
  // read from.
  while (row_count(model) > 0)
    remove_row(model, g_sequence_get_begin_iter(priv(model).rows.get()));
}
