#include "app/core/lorvan-shortcuts-model.h"

#include <algorithm>
#include <numeric>

#include "app/core/lorvan-bookmarks-file.h"
#include "app/core/lorvan-removable-volumes.h"
#include "app/core/lorvan-watched-file.h"
#include "util/zov-callbacks.h"
#include "util/zov-flat-model.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"

namespace {

enum LorvanShortcutKind {
  LORVAN_SHORTCUT_SEPARATOR,
  LORVAN_SHORTCUT_SYSTEM,
  LORVAN_SHORTCUT_VOLUME,
  LORVAN_SHORTCUT_USER,
};

struct LorvanShortcut {
  LorvanShortcutKind kind;
  std::string name;  // empty for the folder's own
  LorvanWatchedFile file;
  Ref<LorvanVfsVolume> volume;
  LorvanVfsFileDevice device = 0;

  // The lines that follow this row in the bookmarks file and have no row of their own. They are somebody's
  // bookmarks all the same. The separator carries those at the head of the file.
  std::string foreign_lines;
};

}  // namespace

struct LorvanShortcutsModelPrivate {
  LorvanRemovableVolumes volumes;
  LorvanBookmarksFile bookmarks;
  std::vector<std::unique_ptr<LorvanShortcut>> rows;
};

static void tree_model_init(GtkTreeModelIface *iface);
static void drag_source_init(GtkTreeDragSourceIface *iface);

ZOV_DEFINE_TYPE(LorvanShortcutsModel, lorvan_shortcuts_model, G_TYPE_OBJECT,
                implements<tree_model_init>(GTK_TYPE_TREE_MODEL),
                implements<drag_source_init>(GTK_TYPE_TREE_DRAG_SOURCE))

constexpr int kStamp = 0x5c07;

// Rows

static int count_rows(LorvanShortcutsModel *self) {
  return priv(self).rows.size();
}

static LorvanShortcut *row_at(LorvanShortcutsModel *self, int index) {
  return index >= 0 && index < count_rows(self) ? priv(self).rows[index].get() : nullptr;
}

static LorvanShortcut *row_of(GtkTreeIter *iter) {
  return static_cast<LorvanShortcut *>(iter->user_data);
}

// The number of rows when none matches.
static int find_row(LorvanShortcutsModel *self, const std::function<bool(const LorvanShortcut &)> &matches) {
  auto &rows = priv(self).rows;
  return std::ranges::find_if(rows, [&](auto &row) { return matches(*row); }) - rows.begin();
}

static int index_of(LorvanShortcutsModel *self, const LorvanShortcut *wanted) {
  return find_row(self, [=](auto &row) { return &row == wanted; });
}

static int index_of(LorvanShortcutsModel *self, LorvanVfsVolume *volume) {
  return find_row(self, [=](auto &row) { return row.volume == volume; });
}

static int separator_index(LorvanShortcutsModel *self) {
  return find_row(self, [](auto &row) { return row.kind == LORVAN_SHORTCUT_SEPARATOR; });
}

static bool is_bookmark(LorvanShortcutsModel *self, int index) {
  return row_at(self, index) && row_at(self, index)->kind == LORVAN_SHORTCUT_USER;
}

static bool set_iter(LorvanShortcutsModel *self, GtkTreeIter *iter, int index) {
  *iter = {kStamp, row_at(self, index)};
  return iter->user_data;
}

static void announce(LorvanShortcutsModel *self, int index, decltype(gtk_tree_model_row_changed) emit) {
  GtkTreeIter iter;
  set_iter(self, &iter, index);
  emit(GTK_TREE_MODEL(self), zov_tree_path_new_for_row(index).get(), &iter);
}

static void insert_row(LorvanShortcutsModel *self, int index, std::unique_ptr<LorvanShortcut> row) {
  auto &rows = priv(self).rows;
  rows.insert(rows.begin() + index, std::move(row));
  announce(self, index, gtk_tree_model_row_inserted);
}

static void leave_foreign_lines_behind(LorvanShortcutsModel *self, int index) {
  if (is_bookmark(self, index))
    row_at(self, index - 1)->foreign_lines += std::exchange(row_at(self, index)->foreign_lines, "");
}

static void delete_row(LorvanShortcutsModel *self, int index) {
  auto &rows = priv(self).rows;
  leave_foreign_lines_behind(self, index);
  rows.erase(rows.begin() + index);
  gtk_tree_model_row_deleted(GTK_TREE_MODEL(self), zov_tree_path_new_for_row(index).get());
}

// Folders and the bookmarks file

static void save(LorvanShortcutsModel *self) {
  std::string contents;
  for (auto &row : priv(self).rows) {
    if (row->kind == LORVAN_SHORTCUT_USER)
      contents += LorvanBookmarksFile::format(row->file, row->name);
    contents += row->foreign_lines;
  }
  priv(self).bookmarks.write(contents);
}

// Whether a folder that is gone went with its disk: what is left of its path lies on another one.
static bool was_unplugged(const LorvanShortcut &row) {
  LorvanVfsPath *path = lorvan_file_get_path(row.file);
  for (; path; path = lorvan_vfs_path_get_parent(path)) {
    if (auto info = _lorvan_vfs_info_new_for_path(path, nullptr))
      return info->device != row.device;
  }
  return false;
}

static void folder_gone(LorvanShortcutsModel *self, LorvanShortcut *row) {
  bool bookmark = row->kind == LORVAN_SHORTCUT_USER;
  if (bookmark && was_unplugged(*row))
    row->foreign_lines.insert(0, LorvanBookmarksFile::format(row->file, row->name));
  delete_row(self, index_of(self, row));
  if (bookmark)
    save(self);
}

static void folder_changed(LorvanShortcutsModel *self, LorvanShortcut *row) {
  if (lorvan_file_is_directory(row->file))
    announce(self, index_of(self, row), gtk_tree_model_row_changed);
  else
    folder_gone(self, row);
}

static void insert_folder(LorvanShortcutsModel *self, int index, LorvanShortcutKind kind, LorvanFile *folder,
                          const std::string &name = "") {
  auto row = std::make_unique<LorvanShortcut>(kind, name);
  row->device = lorvan_file_get_status(folder)->device;
  row->file.reset(folder);
  row->file.on("changed", [self, row = row.get()] { folder_changed(self, row); });
  row->file.on("destroy", [self, row = row.get()] { folder_gone(self, row); });
  if (kind == LORVAN_SHORTCUT_USER)
    row->file.on("renamed", [self] { save(self); });
  insert_row(self, index, std::move(row));
}

static void replace_bookmarks(LorvanShortcutsModel *self,
                              const std::vector<LorvanBookmarksFile::Line> &lines) {
  auto &rows = priv(self).rows;
  while (rows.back()->kind == LORVAN_SHORTCUT_USER)
    delete_row(self, count_rows(self) - 1);
  rows.back()->foreign_lines.clear();

  for (auto &line : lines) {
    if (line.folder)
      insert_folder(self, count_rows(self), LORVAN_SHORTCUT_USER, line.folder, line.name);
    else
      rows.back()->foreign_lines += line.text + "\n";
  }
}

// The tree model

// The real name, which a rename starts from; the cells that show it write it out and cut it.
static std::string name_of(const LorvanShortcut &row) {
  if (row.volume)
    return lorvan_vfs_volume_get_name(row.volume);
  if (!row.name.empty())
    return zov_str_make_valid(row.name);
  return row.file ? zov_str_make_valid(lorvan_file_get_display_name(row.file)) : "";
}

static GType get_column_type(LorvanShortcutsModel *, int column) {
  const GType types[] = {G_TYPE_STRING, lorvan_file_get_type(), lorvan_vfs_volume_get_type(), G_TYPE_BOOLEAN,
                         G_TYPE_BOOLEAN};
  return types[column];
}

static void get_value(LorvanShortcutsModel *self, GtkTreeIter *iter, int column, GValue *value) {
  const LorvanShortcut &row = *row_of(iter);
  g_value_init(value, get_column_type(self, column));
  switch (column) {
    case LORVAN_SHORTCUTS_MODEL_COLUMN_NAME:
      return value_set(value, name_of(row));
    case LORVAN_SHORTCUTS_MODEL_COLUMN_FILE:
      return value_set(
          value, row.volume ? lorvan_volume_get_mount_file(row.volume, nullptr) : retain(row.file.get()));
    case LORVAN_SHORTCUTS_MODEL_COLUMN_VOLUME:
      return value_set(value, row.volume);
    case LORVAN_SHORTCUTS_MODEL_COLUMN_MUTABLE:
      return value_set(value, row.kind == LORVAN_SHORTCUT_USER);
    case LORVAN_SHORTCUTS_MODEL_COLUMN_SEPARATOR:
      return value_set(value, row.kind == LORVAN_SHORTCUT_SEPARATOR);
  }
}

static GtkTreePath *get_path(LorvanShortcutsModel *self, GtkTreeIter *iter) {
  return zov_tree_path_new_for_row(index_of(self, row_of(iter))).release();
}

static bool iter_next(LorvanShortcutsModel *self, GtkTreeIter *iter) {
  return set_iter(self, iter, index_of(self, row_of(iter)) + 1);
}

static bool iter_nth_child(LorvanShortcutsModel *self, GtkTreeIter *iter, GtkTreeIter *parent, int index) {
  return !parent && set_iter(self, iter, index);
}

static int iter_n_children(LorvanShortcutsModel *self, GtkTreeIter *iter) {
  return iter ? 0 : count_rows(self);
}

static void tree_model_init(GtkTreeModelIface *iface) {
  zov_flat_model_init(iface, true);
  iface->get_n_columns = ConstantFunction<LORVAN_SHORTCUTS_MODEL_N_COLUMNS>();
  iface->get_column_type = slot<get_column_type>;
  iface->get_path = slot<get_path>;
  iface->get_value = slot<get_value>;
  iface->iter_next = slot<iter_next>;
  iface->iter_n_children = slot<iter_n_children>;
  iface->iter_nth_child = slot<iter_nth_child>;
}

static bool row_draggable(LorvanShortcutsModel *self, GtkTreePath *path) {
  return is_bookmark(self, zov_tree_path_get_row(path));
}

static void drag_source_init(GtkTreeDragSourceIface *iface) {
  iface->row_draggable = slot<row_draggable>;
  iface->drag_data_get = zov_return_false;
  iface->drag_data_delete = zov_return_false;
}

// The class

static void add_system_folders(LorvanShortcutsModel *self) {
  auto home = lorvan_vfs_path_get_for_home();
  for (auto &path : {home, lorvan_vfs_path_get_for_trash(), lorvan_vfs_path_relative(home, "Desktop"),
                     lorvan_vfs_path_get_for_root()}) {
    if (auto folder = lorvan_file_get_for_path(path, nullptr); folder && lorvan_file_is_directory(folder))
      insert_folder(self, count_rows(self), LORVAN_SHORTCUT_SYSTEM, folder);
  }
}

static void add_volume(LorvanShortcutsModel *self, LorvanVfsVolume *volume) {
  auto row = std::make_unique<LorvanShortcut>(LORVAN_SHORTCUT_VOLUME);
  row->volume = retain(volume);
  insert_row(self, separator_index(self), std::move(row));
}

static void lorvan_shortcuts_model_class_init(LorvanShortcutsModelClass *) {}

static void lorvan_shortcuts_model_init(LorvanShortcutsModel *self) {
  add_system_folders(self);
  insert_row(self, count_rows(self), std::make_unique<LorvanShortcut>(LORVAN_SHORTCUT_SEPARATOR));
  priv(self).volumes.start({
      .appeared = [self](auto *volume) { add_volume(self, volume); },
      .changed = [self](auto *volume) { announce(self, index_of(self, volume), gtk_tree_model_row_changed); },
      .vanished = [self](auto *volume) { delete_row(self, index_of(self, volume)); },
  });
  priv(self).bookmarks.start([self](auto lines) { replace_bookmarks(self, lines); });
}

Ref<LorvanShortcutsModel> lorvan_shortcuts_model_get_default() {
  return shared_instance<LorvanShortcutsModel>(lorvan_shortcuts_model_get_type());
}

static bool is_mounted_on(LorvanVfsVolume *volume, LorvanFile *file) {
  if (!volume || !lorvan_vfs_volume_is_mounted(volume))
    return false;
  LorvanVfsPath *mount_point = lorvan_vfs_volume_get_mount_point(volume);
  return mount_point && lorvan_vfs_path_equal(mount_point, lorvan_file_get_path(file));
}

bool lorvan_shortcuts_model_iter_for_file(LorvanShortcutsModel *model, LorvanFile *file, GtkTreeIter *iter) {
  int index = find_row(model, [=](auto &row) { return row.file == file || is_mounted_on(row.volume, file); });
  GtkTreeIter unwanted;
  return set_iter(model, iter ? iter : &unwanted, index);
}

bool lorvan_shortcuts_model_drop_possible(LorvanShortcutsModel *model, GtkTreePath *path) {
  return zov_tree_path_get_row(path) > separator_index(model);
}

bool lorvan_shortcuts_model_add(LorvanShortcutsModel *model, GtkTreePath *path, LorvanFile *file) {
  if (find_row(model, [=](auto &row) { return row.file == file; }) < count_rows(model))
    return false;
  int index = std::clamp(zov_tree_path_get_row(path), separator_index(model) + 1, count_rows(model));
  insert_folder(model, index, LORVAN_SHORTCUT_USER, file);
  save(model);
  return true;
}

bool lorvan_shortcuts_model_append(LorvanShortcutsModel *model, LorvanFile *file) {
  return lorvan_shortcuts_model_add(model, zov_tree_path_new_for_row(count_rows(model)).get(), file);
}

template <typename T>
static void move_element(std::vector<T> &elements, int from, int to) {
  T element = std::move(elements[from]);
  elements.erase(elements.begin() + from);
  elements.insert(elements.begin() + to, std::move(element));
}

void lorvan_shortcuts_model_move(LorvanShortcutsModel *model, GtkTreePath *source, GtkTreePath *destination) {
  int from = zov_tree_path_get_row(source);
  int to = zov_tree_path_get_row(destination);
  if (from == to || !is_bookmark(model, from) || !is_bookmark(model, to))
    return;

  leave_foreign_lines_behind(model, from);
  move_element(priv(model).rows, from, to);
  std::vector<int> old_positions(count_rows(model));
  std::iota(old_positions.begin(), old_positions.end(), 0);
  move_element(old_positions, from, to);
  gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), own(gtk_tree_path_new()).get(), nullptr,
                                old_positions.data());
  save(model);
}

void lorvan_shortcuts_model_remove(LorvanShortcutsModel *model, GtkTreePath *path) {
  if (!is_bookmark(model, zov_tree_path_get_row(path)))
    return;
  delete_row(model, zov_tree_path_get_row(path));
  save(model);
}

void lorvan_shortcuts_model_rename(LorvanShortcutsModel *model, GtkTreeIter *iter, const char *name) {
  LorvanShortcut *row = row_of(iter);
  row->name = name ? name : "";
  // The rest of a name with a line break would be read back as another bookmark.
  std::ranges::replace(row->name, '\n', ' ');
  announce(model, index_of(model, row), gtk_tree_model_row_changed);
  save(model);
}
