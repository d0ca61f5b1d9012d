// The model's rows, and how they follow the folder.
#include <algorithm>

#include "app/core/lorvan-list-model-private.h"
#include "util/zov-callbacks.h"

using Files = std::vector<LorvanFile *>;

// Drops are the views' business.
static void drag_dest_init(GtkTreeDragDestIface *iface) {
  iface->drag_data_received = zov_return_false;
  iface->row_drop_possible = zov_return_false;
}

ZOV_DEFINE_TYPE(LorvanListModel, lorvan_list_model, G_TYPE_OBJECT,
                implements<lorvan_list_model_tree_model_init>(GTK_TYPE_TREE_MODEL),
                implements<drag_dest_init>(GTK_TYPE_TREE_DRAG_DEST),
                implements<lorvan_list_model_sortable_init>(GTK_TYPE_TREE_SORTABLE))

static Owned<GtkTreePath> path_at(int position) {
  return own(gtk_tree_path_new_from_indices(position, -1));
}

static Owned<GtkTreePath> path_of(Row *row) {
  return path_at(g_sequence_iter_get_position(row));
}

// Whether a handler that is not blocked waits for the signal, which lets callers skip announcing
// row by row.
static bool is_heard(LorvanListModel *self, const char *signal) {
  return g_signal_has_handler_pending(self, g_signal_lookup(signal, GTK_TYPE_TREE_MODEL), 0, FALSE);
}

static void insert_row(LorvanListModel *self, LorvanFile *file, Row *before, bool announce = true) {
  // The sequence owns a reference to the file, while row_of_file holds bare pointers. The two must
  // change together: get_num_files() counts the table, and all_rows() walks the sequence for that
  // many steps.
  Row *row = g_sequence_insert_before(before, retain(file).release());
  g_hash_table_insert(priv(self).row_of_file, file, row);
  if (announce) {
    GtkTreeIter iter{.user_data = row};
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(self), path_of(row).get(), &iter);
  }
}

static void delete_row(LorvanListModel *self, Row *row) {
  // The path has to be taken while the row still has a position. The table entry goes next, since
  // g_sequence_remove() drops the reference to the file that is its key. The signal comes last
  // because GTK expects the row to be gone by then.
  auto path = path_of(row);
  g_hash_table_remove(priv(self).row_of_file, file_of(row));
  g_sequence_remove(row);
  gtk_tree_model_row_deleted(GTK_TREE_MODEL(self), path.get());
}

static void announce_change(LorvanListModel *self, Row *row) {
  GtkTreeIter iter{.user_data = row};
  gtk_tree_model_row_changed(GTK_TREE_MODEL(self), path_of(row).get(), &iter);
}

static void count_changed(LorvanListModel *self) {
  lorvan_list_model_outdate_total(self);
  g_object_notify(G_OBJECT(self), "num-files");
}

static bool is_shown(LorvanListModel *self, const LorvanFile *file) {
  return priv(self).show_hidden || !lorvan_file_is_hidden(file);
}

// Those of a folder's `files` that lack a row and should have one, in the model's order.
static Files missing_rows(LorvanListModel *self, GList *files) {
  Files missing;
  for (LorvanFile *file : items<LorvanFile>(files)) {
    // The row check allows a folder's whole listing to be passed in. set_show_hidden() does so and
    // gets just the files that were hidden until then.
    if (is_shown(self, file) && !row_of(self, file))
      missing.push_back(file);
  }
  std::ranges::reverse(missing);
  lorvan_list_model_sort_files(self, missing);
  return missing;
}

static void add_files(LorvanListModel *self, GList *files) {
  // The files come sorted, so each belongs somewhere behind the one before, whose row serves as
  // the hint. The first file has no hint, as row_of() finds no row for null.
  LorvanFile *previous = nullptr;
  for (LorvanFile *file : missing_rows(self, files))
    insert_row(self, file,
               lorvan_list_model_find_place(self, file, row_of(self, std::exchange(previous, file))));
  count_changed(self);
}

static void remove_files(LorvanListModel *self, GList *files) {
  int before = lorvan_list_model_get_num_files(self);
  for (LorvanFile *file : items<LorvanFile>(files)) {
    if (Row *row = row_of(self, file))
      delete_row(self, row);
  }
  // Hidden files may have no row, and removing nothing but such files notifies nobody.
  if (lorvan_list_model_get_num_files(self) != before)
    count_changed(self);
}

static void files_changed(LorvanListModel *self, GSList *files) {
  auto held = retain(self);
  // Rows are moved before they are announced, so that "row-changed" carries the position after the
  // move.
  lorvan_list_model_mend_order(self, files);

  for (LorvanFile *file : items<LorvanFile>(files)) {
    Row *row = row_of(self, file);
    GList only{file, nullptr, nullptr};
    // A row is announced, goes when its file has become hidden, or is added when a file has become
    // visible. The monitor's signal is not bound to the folder, hence the test that a file without
    // a row belongs to it.
    if (row && is_shown(self, file)) {
      announce_change(self, row);
      lorvan_list_model_outdate_total(self);
    } else if (row) {
      remove_files(self, &only);
    } else if (priv(self).folder && is_shown(self, file) && lorvan_folder_contains(priv(self).folder, file)) {
      add_files(self, &only);
    }
  }
}

// The model is empty by the time anybody hears of it, since a handler may well show another folder.
static void folder_failed(LorvanListModel *self, const GError *error) {
  auto held = retain(self);
  // Copied because the error may belong to the folder, which set_folder() can release. That nested
  // call cannot lead back here through its own check, as it looks up no error without a folder.
  auto reason = own(g_error_copy(error));
  lorvan_list_model_set_folder(self, nullptr);
  g_signal_emit_by_name(self, "error", reason.get());
}

static void detach_folder(LorvanListModel *self) {
  auto &model = priv(self);
  // Cut off first, so that the folder cannot add or remove rows while they are being cleared.
  model.folder_connections.clear();
  model.sort_owed = false;
  GSequence *rows = model.rows.get();
  // A listener has to be told of each row, so the first one is deleted until none is left. Without
  // a listener the table is emptied and the sequence replaced in one go.
  if (is_heard(self, "row-deleted")) {
    while (!g_sequence_is_empty(rows))
      delete_row(self, g_sequence_get_begin_iter(rows));
  } else {
    g_hash_table_remove_all(model.row_of_file);
    model.rows = own(g_sequence_new(g_object_unref));
  }
  model.folder = nullptr;
  // A slice that is still waiting would otherwise add the next folder's rows to the old sum.
  lorvan_list_model_forget_total(self);
}

static void attach_folder(LorvanListModel *self, Ref<LorvanFolder> folder) {
  auto &model = priv(self);
  model.folder = folder;

  bool announce = is_heard(self, "row-inserted");
  // The files arrive in the model's order, but each is inserted at the front, so they are taken
  // from the back: for a, b, c the insertions are c, b, a.
  Files files = missing_rows(self, lorvan_folder_get_files(folder));
  std::ranges::reverse(files);
  for (LorvanFile *file : files)
    insert_row(self, file, g_sequence_get_begin_iter(model.rows.get()), announce);

  auto &connections = model.folder_connections;
  connections.add(folder, "destroy", [self] { lorvan_list_model_set_folder(self, nullptr); });
  connections.add(folder, "error", [self](const GError *error) { folder_failed(self, error); });
  connections.add(folder, "files-added", [self](GList *added) { add_files(self, added); });
  connections.add(folder, "files-removed", [self](GList *removed) { remove_files(self, removed); });
}

// The monitor, the timer and the folder call back into self without holding it, so all are cut off
// here. GObject may run dispose more than once; detach_folder() therefore leaves an empty sequence
// behind, not a null one.
static void dispose(LorvanListModel *self) {
  auto &model = priv(self);
  model.files_changed.disconnect();
  model.sort_pause.cancel();
  detach_folder(self);
  G_OBJECT_CLASS(lorvan_list_model_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_list_model_class_init(LorvanListModelClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;

  // The defaults given to the properties repeat the initial values in LorvanListModelPrivate and
  // must be kept equal to them.
  auto flag = [](const char *name, bool initial) {
    return g_param_spec_boolean(name, nullptr, nullptr, initial, G_PARAM_READWRITE);
  };
  define_property(klass, flag("case-sensitive", true), lorvan_list_model_get_case_sensitive,
                  lorvan_list_model_set_case_sensitive);
  define_property(klass, flag("folders-first", true), lorvan_list_model_get_folders_first,
                  lorvan_list_model_set_folders_first);
  define_property(klass, flag("show-hidden", false), lorvan_list_model_get_show_hidden,
                  lorvan_list_model_set_show_hidden);
  define_property(klass,
                  g_param_spec_enum("date-style", nullptr, nullptr, lorvan_date_style_get_type(),
                                    LORVAN_DATE_STYLE_SIMPLE, G_PARAM_READWRITE),
                  lorvan_list_model_get_date_style, lorvan_list_model_set_date_style);
  define_property(
      klass, g_param_spec_object("folder", nullptr, nullptr, lorvan_folder_get_type(), G_PARAM_READWRITE),
      lorvan_list_model_get_folder, lorvan_list_model_set_folder);
  define_property(klass, g_param_spec_uint("num-files", nullptr, nullptr, 0, G_MAXUINT, 0, G_PARAM_READABLE),
                  lorvan_list_model_get_num_files, nullptr);
  // The error travels as a bare pointer. folder_failed() frees its copy after the emission, so a
  // handler that wants to keep the error must copy it.
  define_signal(klass, "error", {G_TYPE_POINTER}, {.slot = offsetof(LorvanListModelClass, error)});
}

static void lorvan_list_model_init(LorvanListModel *self) {
  auto &model = priv(self);
  model.volume_manager = lorvan_vfs_volume_manager_get_default();
  model.file_monitor = lorvan_file_monitor_get_default();
  model.files_changed =
      connect(model.file_monitor, "files-changed", [self](GSList *files) { files_changed(self, files); });
}

Ref<LorvanListModel> lorvan_list_model_new() {
  return make_object<LorvanListModel>(lorvan_list_model_get_type());
}

Ref<LorvanListModel> lorvan_list_model_new_with_folder(LorvanFolder *folder) {
  // The folder is set before the caller can connect to "error"; after a failure get_folder() gives
  // null.
  return make_object<LorvanListModel>(lorvan_list_model_get_type(), "folder", folder);
}

LorvanFolder *lorvan_list_model_get_folder(LorvanListModel *model) {
  return priv(model).folder;
}

void lorvan_list_model_set_folder(LorvanListModel *model, LorvanFolder *folder) {
  if (priv(model).folder == folder)
    return;
  // Handlers of "row-deleted" run before the model holds the new folder, and might let go of its
  // last other reference.
  auto held = retain(folder);
  detach_folder(model);
  if (folder)
    attach_folder(model, held);

  g_object_freeze_notify(G_OBJECT(model));
  g_object_notify(G_OBJECT(model), "folder");
  g_object_notify(G_OBJECT(model), "num-files");
  g_object_thaw_notify(G_OBJECT(model));

  // A folder may have failed before the model connected to its "error" signal, so the stored error
  // is asked for as well.
  if (const GError *error = folder ? lorvan_folder_get_error(folder) : nullptr)
    folder_failed(model, error);
}

bool lorvan_list_model_get_show_hidden(LorvanListModel *model) {
  return priv(model).show_hidden;
}

void lorvan_list_model_set_show_hidden(LorvanListModel *self, bool show_hidden) {
  auto &model = priv(self);
  if (std::exchange(model.show_hidden, show_hidden) == show_hidden)
    return;

  // The freeze merges the "num-files" from count_changed() and the one below into a single
  // notification.
  g_object_freeze_notify(G_OBJECT(self));
  if (!show_hidden) {
    // From the end, so that a view that keeps an array has the least to move.
    List<LorvanFile *> hidden;
    for (Row *row : all_rows(self)) {
      if (lorvan_file_is_hidden(file_of(row)))
        hidden.push_front(file_of(row));
    }
    remove_files(self, hidden);
  } else if (model.folder) {
    add_files(self, lorvan_folder_get_files(model.folder));
  }
  g_object_notify(G_OBJECT(self), "num-files");
  g_object_notify(G_OBJECT(self), "show-hidden");
  g_object_thaw_notify(G_OBJECT(self));
}

bool lorvan_list_model_get_folders_first(LorvanListModel *model) {
  return priv(model).folders_first;
}

void lorvan_list_model_set_folders_first(LorvanListModel *model, bool folders_first) {
  if (std::exchange(priv(model).folders_first, folders_first) == folders_first)
    return;
  g_object_notify(G_OBJECT(model), "folders-first");
  lorvan_list_model_sort(model);
}

bool lorvan_list_model_get_case_sensitive(LorvanListModel *model) {
  return priv(model).case_sensitive;
}

void lorvan_list_model_set_case_sensitive(LorvanListModel *model, bool case_sensitive) {
  if (std::exchange(priv(model).case_sensitive, case_sensitive) == case_sensitive)
    return;
  lorvan_list_model_sort(model);
  g_object_notify(G_OBJECT(model), "case-sensitive");
}

LorvanDateStyle lorvan_list_model_get_date_style(LorvanListModel *model) {
  return priv(model).date_style;
}

void lorvan_list_model_set_date_style(LorvanListModel *model, LorvanDateStyle style) {
  if (std::exchange(priv(model).date_style, style) == style)
    return;
  g_object_notify(G_OBJECT(model), "date-style");
  // Each row is announced so that views read its texts again. Handlers must not remove rows
  // meanwhile, as the vector holds plain row pointers.
  for (Row *row : all_rows(model))
    announce_change(model, row);
}

void lorvan_list_model_set_view(LorvanListModel *model, GtkWidget *view) {
  priv(model).view = view;
}

int lorvan_list_model_get_num_files(LorvanListModel *model) {
  return g_hash_table_size(priv(model).row_of_file);
}

Ref<LorvanFile> lorvan_list_model_get_file(LorvanListModel *, GtkTreeIter *iter) {
  return retain(file_of(static_cast<Row *>(iter->user_data)));
}

List<Ref<LorvanFile>> lorvan_list_model_get_files_at(LorvanListModel *model,
                                                     const std::vector<int> &positions) {
  List<Ref<LorvanFile>> files;
  for (int position : positions) {
    // GLib gives the end row for a negative position as well, so with three rows the positions 0,
    // 5 and -1 yield one file.
    Row *row = g_sequence_get_iter_at_pos(priv(model).rows.get(), position);
    if (!g_sequence_iter_is_end(row))
      files.push_back(retain(file_of(row)));
  }
  return files;
}

List<Owned<GtkTreePath>> lorvan_list_model_get_paths_for_files(LorvanListModel *model, GList *files) {
  // Files without a row are left out, and a file given twice counts once: rows 4, 1, 4 become the
  // positions 1, 4 and then the paths 4, 1.
  std::vector<int> positions;
  for (LorvanFile *file : items<LorvanFile>(files)) {
    if (Row *row = row_of(model, file))
      positions.push_back(g_sequence_iter_get_position(row));
  }
  std::ranges::sort(positions);
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

  List<Owned<GtkTreePath>> paths;
  for (int position : positions)
    paths.push_front(path_at(position));
  return paths;
}

List<Owned<GtkTreePath>> lorvan_list_model_get_paths_for_pattern(LorvanListModel *model,
                                                                 const char *pattern) {
  auto glob = own(g_pattern_spec_new(pattern));
  List<Owned<GtkTreePath>> paths;
  // The pattern has to match the whole name: "*.txt" finds "a.txt", while "txt" does not. Walking
  // forwards and adding in front puts the last row first.
  for (Row *row : all_rows(model)) {
    if (g_pattern_spec_match_string(glob.get(), lorvan_file_get_display_name(file_of(row))))
      paths.push_front(path_of(row));
  }
  return paths;
}
