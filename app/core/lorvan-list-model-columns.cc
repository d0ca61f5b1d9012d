// The model as the toolkit sees it: a flat list with a text in each column.
#include <cstring>

#include "app/core/lorvan-list-model-private.h"
#include "util/zov-callbacks.h"
#include "util/zov-flat-model.h"

// An iterator carries nothing but its row. Rows keep their address when the sequence is reordered,
// so iterators outlast a sort, though not the removal of their row.
static Row *row_at(const GtkTreeIter *iter) {
  return static_cast<Row *>(iter->user_data);
}

// At the end of the sequence the iterator is still filled in, but the result is false and tells
// the caller not to use it.
static bool point_to(GtkTreeIter *iter, Row *row) {
  *iter = {.user_data = row};
  return !g_sequence_iter_is_end(row);
}

// A user with a real name reads like "Guest User (guest)", one without just "guest".
static std::string owner_text(LorvanFile *file) {
  auto user = lorvan_file_get_user(file);
  if (!user)
    return _("Unknown");
  const char *login = lorvan_vfs_user_get_name(user);
  const char *real_name = lorvan_vfs_user_get_real_name(user);
  return real_name ? strprintf("%s (%s)", real_name, login) : login;
}

static std::string group_text(LorvanFile *file) {
  auto group = lorvan_file_get_group(file);
  return group ? lorvan_vfs_group_get_name(group) : _("Unknown");
}

static std::string type_text(LorvanFile *file) {
  LorvanVfsMimeInfo *type = lorvan_file_get_mime_info(file);
  // This comes before the symlink test, or a broken link would read "link to" followed by the
  // description of the symlink type itself.
  if (strcmp(lorvan_vfs_mime_info_get_name(type), "inode/symlink") == 0)
    return _("broken link");
  const char *comment = lorvan_vfs_mime_info_get_comment(type);
  return lorvan_file_is_symlink(file) ? strprintf(_("link to %s"), comment) : comment;
}

// The column with the file object does not get here, since get_value() handles it apart.
static std::string column_text(LorvanListModel *self, LorvanFile *file, int column) {
  switch (column) {
    case LORVAN_COLUMN_DATE_ACCESSED:
      return lorvan_file_get_date_string(file, LORVAN_FILE_DATE_ACCESSED, priv(self).date_style);
    case LORVAN_COLUMN_DATE_MODIFIED:
      return lorvan_file_get_date_string(file, LORVAN_FILE_DATE_MODIFIED, priv(self).date_style);
    case LORVAN_COLUMN_GROUP:
      return group_text(file);
    case LORVAN_COLUMN_MIME_TYPE:
      return lorvan_vfs_mime_info_get_name(lorvan_file_get_mime_info(file));
    case LORVAN_COLUMN_NAME:
      return lorvan_file_get_shown_name(file);
    case LORVAN_COLUMN_OWNER:
      return owner_text(file);
    case LORVAN_COLUMN_PERMISSIONS:
      return lorvan_file_get_mode_string(file);
    case LORVAN_COLUMN_SIZE:
      return lorvan_file_get_size_string(file);
    case LORVAN_COLUMN_TYPE:
      return type_text(file);
    case LORVAN_COLUMN_METAINFO:
      return lorvan_file_get_meta_string(file);
    default:
      // The real name, which completing a path puts into the text; the views write it out as they draw it.
      return lorvan_vfs_path_dup_display_name(lorvan_file_get_path(file));
  }
}

static GType get_column_type(LorvanListModel *, int column) {
  return column == LORVAN_COLUMN_FILE ? lorvan_file_get_type() : G_TYPE_STRING;
}

static void get_value(LorvanListModel *self, GtkTreeIter *iter, int column, GValue *value) {
  LorvanFile *file = file_of(row_at(iter));
  // The value arrives uninitialised. Its type comes from the same function that the model reports
  // to the toolkit, so the two cannot differ.
  g_value_init(value, get_column_type(self, column));
  if (column == LORVAN_COLUMN_FILE)
    g_value_set_object(value, file);
  else
    value_set(value, column_text(self, file, column));
}

// A null parent stands for the root, the one level that has children. A position out of range
// yields the end of the sequence and so false: with three rows, 2 is found and 3 is not.
static bool iter_nth_child(LorvanListModel *self, GtkTreeIter *iter, GtkTreeIter *parent, int position) {
  return !parent && point_to(iter, g_sequence_get_iter_at_pos(priv(self).rows.get(), position));
}

static int iter_n_children(LorvanListModel *self, GtkTreeIter *parent) {
  return parent ? 0 : lorvan_list_model_get_num_files(self);
}

static bool iter_next(LorvanListModel *, GtkTreeIter *iter) {
  // The step after the last row arrives at the end, which point_to() reports as false.
  return point_to(iter, g_sequence_iter_next(row_at(iter)));
}

static GtkTreePath *get_path(LorvanListModel *, GtkTreeIter *iter) {
  // The end is no row and has no path. For a real row the position is worked out from the sequence
  // at each call, as rows do not store it.
  if (g_sequence_iter_is_end(row_at(iter)))
    return nullptr;
  return gtk_tree_path_new_from_indices(g_sequence_iter_get_position(row_at(iter)), -1);
}

void lorvan_list_model_tree_model_init(GtkTreeModelIface *iface) {
  // The general setup comes first, so that the assignments below have the last word.
  zov_flat_model_init(iface, true);
  iface->get_n_columns = ConstantFunction<kColumnCount>();
  iface->get_column_type = slot<get_column_type>;
  iface->get_path = slot<get_path>;
  iface->get_value = slot<get_value>;
  iface->iter_next = slot<iter_next>;
  iface->iter_n_children = slot<iter_n_children>;
  iface->iter_nth_child = slot<iter_nth_child>;
}
