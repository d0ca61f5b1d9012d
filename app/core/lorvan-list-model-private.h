// What the sources of LorvanListModel share.
#pragma once

#include "app/core/lorvan-file-monitor.h"
#include "app/core/lorvan-list-model.h"

using Row = GSequenceIter;

// The sum of the rows' sizes, which is only kept up once somebody has asked for it.
struct ListTotal {
  bool wanted = false;
  std::optional<gint64> known;

  // The pass that is under way.
  Source slices;
  int position = 0;
  gint64 sum = 0;
  bool outdated = false;
};

struct LorvanListModelPrivate {
  // The folder's files that are shown, each held. The hidden ones stay with the folder alone.
  Owned<GSequence> rows = own(g_sequence_new(g_object_unref));
  Ref<GHashTable> row_of_file = adopt(g_hash_table_new(nullptr, nullptr));

  Ref<LorvanFolder> folder;
  Connections folder_connections;
  Ref<LorvanFileMonitor> file_monitor;
  Connection files_changed;
  Ref<LorvanVfsVolumeManager> volume_manager;
  Weak<GtkWidget> view;

  bool show_hidden = false;
  LorvanDateStyle date_style = LORVAN_DATE_STYLE_SIMPLE;

  LorvanColumn sort_column = LORVAN_COLUMN_NONE;
  GtkSortType sort_order = GTK_SORT_ASCENDING;
  bool case_sensitive = true;
  bool folders_first = true;
  Source sort_pause;  // pending after changed rows were moved; further ones wait for it
  bool sort_owed = false;

  ListTotal total;
};

inline LorvanFile *file_of(Row *row) {
  return static_cast<LorvanFile *>(g_sequence_get(row));
}

// Null when the file is no row.
inline Row *row_of(LorvanListModel *model, const LorvanFile *file) {
  return static_cast<Row *>(g_hash_table_lookup(priv(model).row_of_file, file));
}

inline std::vector<Row *> all_rows(LorvanListModel *model) {
  std::vector<Row *> rows(lorvan_list_model_get_num_files(model));
  Row *next = g_sequence_get_begin_iter(priv(model).rows.get());
  for (Row *&row : rows)
    row = std::exchange(next, g_sequence_iter_next(next));
  return rows;
}

// lorvan-list-model-columns.cc
void lorvan_list_model_tree_model_init(GtkTreeModelIface *iface);

// lorvan-list-model-order.cc
void lorvan_list_model_sortable_init(GtkTreeSortableIface *iface);
void lorvan_list_model_sort(LorvanListModel *model);
void lorvan_list_model_sort_files(LorvanListModel *model, std::vector<LorvanFile *> &files);

// The row that a new one for `file` goes in front of. It is found soonest right behind `hint`, if given.
Row *lorvan_list_model_find_place(LorvanListModel *model, LorvanFile *file, Row *hint);

// Moves the rows of changed files to where they belong now.
void lorvan_list_model_mend_order(LorvanListModel *model, GSList *changed);

// lorvan-list-model-status.cc
void lorvan_list_model_outdate_total(LorvanListModel *model);
void lorvan_list_model_forget_total(LorvanListModel *model);
