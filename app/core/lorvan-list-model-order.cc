// The order of the model's rows.
#include <algorithm>
#include <cstring>

#include "app/core/lorvan-list-model-private.h"
#include "app/core/lorvan-name-order.h"
#include "util/zov-callbacks.h"

namespace {

// What a file is sorted by, gathered once so that comparing neither reads the disk nor chases pointers. The
// texts are borrowed from the file's record.
struct Key {
  // Decides between files that are equal in number and text.
  const char *name;
  // Null unless the sort column is one of the two type columns.
  const char *text = nullptr;
  gint64 number = 0;
  bool is_folder = false;
  // An index into the files given to sorted_keys(), by which callers find the file or row again.
  int position = 0;  // before the sort
};

using Keys = std::vector<Key>;

}  // namespace

static bool is_sorted_model(LorvanListModel *self) {
  return priv(self).sort_column != LORVAN_COLUMN_NONE;
}

// Fills in what the sort column needs and leaves the rest at its default. Unused fields are then
// equal in all keys, and the comparison falls through to the name. Keys of different sort columns
// must not be compared.
static Key key_of(const LorvanListModelPrivate &model, LorvanFile *file) {
  Key key;
  switch (model.sort_column) {
    case LORVAN_COLUMN_DATE_ACCESSED:
      key.number = lorvan_file_get_status(file)->atime;
      break;
    case LORVAN_COLUMN_DATE_MODIFIED:
      key.number = lorvan_file_get_status(file)->mtime;
      break;
    case LORVAN_COLUMN_GROUP:
      key.number = lorvan_file_get_status(file)->gid;
      break;
    case LORVAN_COLUMN_OWNER:
      key.number = lorvan_file_get_status(file)->uid;
      break;
    case LORVAN_COLUMN_PERMISSIONS:
      key.number = lorvan_file_get_status(file)->mode;
      break;
    case LORVAN_COLUMN_SIZE:
      key.number = lorvan_file_get_status(file)->size;
      break;
    case LORVAN_COLUMN_MIME_TYPE:
      key.text = lorvan_vfs_mime_info_get_name(lorvan_file_get_mime_info(file));
      break;
    case LORVAN_COLUMN_TYPE:
      key.text = lorvan_vfs_mime_info_get_comment(lorvan_file_get_mime_info(file));
      break;
    default:
      break;
  }

  // Only now, since reading the rest may have replaced the record.
  LorvanVfsInfo *info = lorvan_file_get_info_fast(file);
  key.name = model.sort_column == LORVAN_COLUMN_FILE_NAME ? lorvan_vfs_path_get_name(info->path)
                                                          : info->display_name;
  // With folders_first off this is false for all files, so folders mix with the rest.
  key.is_folder = model.folders_first && info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY;
  return key;
}

static int compare_ascending(const LorvanListModelPrivate &model, const Key &a, const Key &b) {
  // Compared and not subtracted, since a difference of 64 bits may not fit the result: sizes
  // 4294967296 apart would seem equal once cut to 32 bits.
  if (a.number != b.number)
    return a.number < b.number ? -1 : 1;
  // The pointer test lets two null texts count as equal, which strcasecmp() could not take.
  if (int order = a.text == b.text ? 0 : strcasecmp(a.text, b.text))
    return order;
  if (model.sort_column == LORVAN_COLUMN_FILE_NAME)
    return model.case_sensitive ? strcmp(a.name, b.name) : strcasecmp(a.name, b.name);
  return lorvan_compare_names(a.name, b.name, model.case_sensitive);
}

// Folders are told apart before the direction is applied, so they stay on top in a descending sort
// too. Equal keys precede each other in neither direction, which the standard sorting functions
// demand.
static bool precedes(const LorvanListModelPrivate &model, const Key &a, const Key &b) {
  if (a.is_folder != b.is_folder)
    return a.is_folder;
  int order = compare_ascending(model, a, b);
  return model.sort_order == GTK_SORT_DESCENDING ? order > 0 : order < 0;
}

// One pass sets aside each pair that is out of order, and only those are sorted and merged back. A few
// changed rows among many so cost no full sort.
static Keys sorted_keys(const LorvanListModelPrivate &model, const std::vector<LorvanFile *> &files) {
  auto less = [&model](const Key &a, const Key &b) { return precedes(model, a, b); };
  Keys keys(files.size());
  // Both groups share one array, growing towards each other. Each file takes up one more slot,
  // even when it drives a neighbour out, so they cannot collide. Keys 1, 2, 5, 3, 4: 3 comes
  // before 5, so both are set aside; 4 then follows 2. That leaves 1, 2, 4 at the front and 3, 5
  // at the back, to be merged.
  auto in_order_end = keys.begin(), misplaced_begin = keys.end();

  for (size_t position = 0; position < files.size(); ++position) {
    Key key = key_of(model, files[position]);
    key.position = position;
    if (in_order_end == keys.begin() || !less(key, in_order_end[-1])) {
      *in_order_end++ = key;
    } else {
      *--misplaced_begin = *--in_order_end;
      *--misplaced_begin = key;
    }
  }
  // By now the two groups meet at misplaced_begin, with no gap, as the merge requires.
  std::stable_sort(misplaced_begin, keys.end(), less);
  std::inplace_merge(keys.begin(), misplaced_begin, keys.end(), less);
  return keys;
}

// Entry i of `order` is the position of the row that is to come i-th.
static void reorder(LorvanListModel *self, const std::vector<Row *> &rows, std::vector<int> &order) {
  // `place` is the first row behind those already settled. With rows A, B, C and order 2, 0, 1, C
  // is moved before A, then A and B are found in place and passed over. `rows` must not be empty
  // and must hold the order before the move.
  Row *place = rows.front();
  for (int position : order) {
    if (rows[position] == place)
      place = g_sequence_iter_next(place);
    else
      g_sequence_move(rows[position], place);
  }
  lorvan_list_model_outdate_total(self);
  // The toolkit expects the old position for each new one, which is what `order` holds. The empty
  // path stands for the root.
  gtk_tree_model_rows_reordered(GTK_TREE_MODEL(self), own(gtk_tree_path_new()).get(), nullptr, order.data());
}

void lorvan_list_model_sort(LorvanListModel *self) {
  // Cleared before the early return, so that a debt does not linger when there is nothing to sort.
  priv(self).sort_owed = false;
  if (!is_sorted_model(self) || lorvan_list_model_get_num_files(self) < 2)
    return;

  std::vector<Row *> rows = all_rows(self);
  std::vector<LorvanFile *> files(rows.size());
  // Files and rows share their indexes, so a key's position is also that of its row.
  std::ranges::transform(rows, files.begin(), file_of);
  std::vector<int> order(rows.size());
  std::ranges::transform(sorted_keys(priv(self), files), order.begin(), &Key::position);
  reorder(self, rows, order);
}

static void restore_listing_order(LorvanListModel *self) {
  if (lorvan_list_model_get_num_files(self) < 2)
    return;
  std::vector<int> order;
  for (LorvanFile *file : items<LorvanFile>(lorvan_folder_get_files(priv(self).folder))) {
    // Files of the folder that have no row in the model are passed over.
    if (Row *row = row_of(self, file))
      order.push_back(g_sequence_iter_get_position(row));
  }
  // The folder lists its newest files first, so the reverse is the order of listing.
  std::ranges::reverse(order);
  reorder(self, all_rows(self), order);
}

void lorvan_list_model_sort_files(LorvanListModel *self, std::vector<LorvanFile *> &files) {
  if (!is_sorted_model(self))
    return;
  std::vector<LorvanFile *> sorted(files.size());
  // The keys refer to positions in the old vector, so the result is built in a second one.
  std::ranges::transform(sorted_keys(priv(self), files), sorted.begin(),
                         [&files](const Key &key) { return files[key.position]; });
  files = std::move(sorted);
}

// Returns the row before which the file is to be inserted, behind any that sort equal to it. The
// hint is a row known not to come after the file; what lies up to it is not searched. An unsorted
// model takes new files at its end and ignores the hint.
Row *lorvan_list_model_find_place(LorvanListModel *self, LorvanFile *file, Row *hint) {
  auto &model = priv(self);
  Row *begin = hint ? g_sequence_iter_next(hint) : g_sequence_get_begin_iter(model.rows.get());
  Row *end = g_sequence_get_end_iter(model.rows.get());
  if (!is_sorted_model(self))
    return end;

  Key key = key_of(model, file);
  // The first probe is `begin` itself, not the middle. A file that belongs right behind the hint
  // is placed after one comparison; otherwise the range is halved each time.
  for (Row *middle = begin; begin != end; middle = g_sequence_range_get_midpoint(begin, end)) {
    if (precedes(model, key, key_of(model, file_of(middle))))
      end = middle;
    else
      begin = g_sequence_iter_next(middle);
  }
  return end;
}

// Looks at the two neighbours alone, which is enough to notice a row that has come out of order in
// a sorted list. Equal neighbours count as in order.
static bool is_in_place(const LorvanListModelPrivate &model, Row *row) {
  Key key = key_of(model, file_of(row));
  if (!g_sequence_iter_is_begin(row) &&
      precedes(model, key, key_of(model, file_of(g_sequence_iter_prev(row)))))
    return false;
  Row *next = g_sequence_iter_next(row);
  return g_sequence_iter_is_end(next) || !precedes(model, key_of(model, file_of(next)), key);
}

void lorvan_list_model_mend_order(LorvanListModel *self, GSList *changed) {
  auto &model = priv(self);
  auto files = items<LorvanFile>(changed);
  auto is_misplaced = [self](LorvanFile *file) {
    Row *row = row_of(self, file);
    return row && !is_in_place(priv(self), row);
  };
  // The cheap tests come first: a sort already owed will cover these changes, so their keys need
  // not be read. Files without a row are not misplaced.
  if (!is_sorted_model(self) || model.sort_owed || std::none_of(files.begin(), files.end(), is_misplaced))
    return;

  // Telling of a new order takes a pass over all rows, so a burst of changes gets one now and one at its end.
  if (model.sort_pause) {
    model.sort_owed = true;
    return;
  }
  // The pause is set before sorting, so a change reported while handlers hear of the new order
  // already counts as part of the burst.
  model.sort_pause.when_idle(G_PRIORITY_HIGH_IDLE, [self] {
    if (priv(self).sort_owed)
      lorvan_list_model_sort(self);
  });
  lorvan_list_model_sort(self);
}

static bool get_sort_column_id(LorvanListModel *self, int *column, GtkSortType *order) {
  if (column)
    *column = priv(self).sort_column;
  if (order)
    *order = priv(self).sort_order;
  return true;
}

// Also turns away the negative numbers by which GTK means the default order or none.
static bool is_sort_column(int column) {
  return column >= 0 && column < kColumnCount && column != LORVAN_COLUMN_FILE &&
         column != LORVAN_COLUMN_METAINFO;
}

static void set_sort_column_id(LorvanListModel *self, int column, GtkSortType order) {
  auto &model = priv(self);
  auto before = std::pair(model.sort_column, model.sort_order);
  // A refused column leaves the present one in force, but the direction is still taken over.
  if (is_sort_column(column))
    model.sort_column = LorvanColumn(column);
  model.sort_order = order;

  if (before != std::pair(model.sort_column, model.sort_order)) {
    if (is_sorted_model(self))
      lorvan_list_model_sort(self);
    else if (model.view)
      restore_listing_order(self);
  }
  // Sent even if nothing changed, after the rows have their new order.
  gtk_tree_sortable_sort_column_changed(GTK_TREE_SORTABLE(self));
}

// g_error() ends the program, so installing a sort function is a programming error and not a
// request that is ignored.
static void refuse_sort_function(LorvanListModel *) {
  g_error("LorvanListModel has sorting facilities built-in!");
}

void lorvan_list_model_sortable_init(GtkTreeSortableIface *iface) {
  iface->get_sort_column_id = slot<get_sort_column_id>;
  iface->set_sort_column_id = slot<set_sort_column_id>;
  iface->set_sort_func = slot<refuse_sort_function>;
  iface->set_default_sort_func = slot<refuse_sort_function>;
  // With no default order, a click on a column header switches between ascending and descending,
  // without a third, unsorted state.
  iface->has_default_sort_func = zov_return_false;
}
