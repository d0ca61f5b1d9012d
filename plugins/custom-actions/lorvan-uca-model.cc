/*
 * Holds the custom actions as a flat tree model, reads them from the user's file when it is made
 * and writes them back on request. An iter carries a stamp and a position, and the entry points
 * that take one check both before touching an item. Changes alter the items first and send the
 * signal of the tree model afterwards, so that a listener finds the new state. Icons are
 * registered as stock icons when their column is first asked for. Matching and expanding commands
 * are left to the functions that work on plain items.
 */
#include "plugins/custom-actions/lorvan-uca-model.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <numeric>

#include "plugins/custom-actions/lorvan-uca-command.h"
#include "util/zov-callbacks.h"
#include "util/zov-check.h"
#include "util/zov-flat-model.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "util/zov-replace-file.h"
#include "util/zov-string.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs-util.h"

constexpr char kActionsFile[] = "Lorvan/uca.xml";
// A newly made file can be read and written by its owner alone.
constexpr ZovReplaceOptions kPrivateFile = {.new_file_mode = 0600};

struct LorvanUcaModelPrivate {
  // GTK's list of default factories holds a reference of its own, so without this the icons would
  // outlive the model. The member is still alive here, because members are destroyed after this
  // body.
  ~LorvanUcaModelPrivate() { gtk_icon_factory_remove_default(icon_factory); }

  Ref<GtkIconFactory> icon_factory = adopt(gtk_icon_factory_new());
  std::vector<LorvanUcaModelItem> items;
  // Marks the iters of this model, so that one from another model is turned away. It does not
  // change when rows do: an iter kept over a removal or an exchange may point to a different
  // action. A row reference follows its row, and lorvan_uca_model_find_row leads back from it.
  int stamp = g_random_int();
  bool read_in_part = false;  // the file may hold actions that are not among the items
  Connection icons_decoded;
};

static int position_of(const GtkTreeIter *iter) {
  return GPOINTER_TO_INT(iter->user_data);
}

// The cast to an unsigned type lets one comparison check both ends, as -1 becomes a huge number
// and fails.
static bool is_row(LorvanUcaModel *self, const GtkTreeIter *iter) {
  return iter->stamp == priv(self).stamp && size_t(position_of(iter)) < priv(self).items.size();
}

// Makes no check of its own, so is_row must have passed. The reference lasts only until an item is
// added or removed.
static LorvanUcaModelItem &item_at(LorvanUcaModel *self, const GtkTreeIter *iter) {
  return priv(self).items[position_of(iter)];
}

// Fills in the iter in either case and says whether it is a row. With three items, position 2
// gives true and position 3 false, which is how stepping through the rows ends.
static bool point_at(LorvanUcaModel *self, GtkTreeIter *iter, int position) {
  *iter = {priv(self).stamp, GINT_TO_POINTER(position)};
  return is_row(self, iter);
}

static void register_icon(LorvanUcaModel *self, LorvanUcaModelItem &item) {
  // Drawn in the menus, and larger in the list of actions.
  auto source = zov_icon_source_new(item.icon.c_str(), GTK_ICON_SIZE_DND);
  // The stock id stays empty, so the next request for the column tries again.
  if (!source)
    return;
  auto icon_set = adopt(gtk_icon_set_new());
  gtk_icon_set_add_source(icon_set, source.get());

  // The factory keeps the set, so no other will have its address.
  item.stock_id = strprintf("lorvan-uca-%p", icon_set.get());
  gtk_icon_factory_add(priv(self).icon_factory, item.stock_id.c_str(), icon_set);
}

// Gives the text of any column but the types, which get_value handles itself. The item is not
// const because asking for the stock id may register the icon and store the id.
static std::string text_in_column(LorvanUcaModel *self, LorvanUcaModelItem &item, int column) {
  switch (column) {
    case LORVAN_UCA_MODEL_COLUMN_NAME:
      return item.name;
    case LORVAN_UCA_MODEL_COLUMN_DESCRIPTION:
      return item.description;
    case LORVAN_UCA_MODEL_COLUMN_ICON:
      return item.icon;
    case LORVAN_UCA_MODEL_COLUMN_COMMAND:
      return item.command;
    case LORVAN_UCA_MODEL_COLUMN_PATTERNS:
      return join(item.patterns, ";");
    case LORVAN_UCA_MODEL_COLUMN_STOCK_ID:
      // Registers at most once for each value of the item. While an image is not yet available the
      // id stays empty, and show_decoded_icons later makes the views ask again.
      if (item.stock_id.empty() && !item.icon.empty() && zov_icon_is_available(item.icon.c_str()))
        register_icon(self, item);
      return item.stock_id;
    case LORVAN_UCA_MODEL_COLUMN_ABSTRACT:
      // The name goes in bold on the first line and the description below it. The printf function
      // escapes both, so an ampersand in a name does not break the markup.
      return take_string(g_markup_printf_escaped("<b>%s</b>\n%s", zov_str_cap_shown(item.name).c_str(),
                                                 zov_str_cap_shown(item.description).c_str()));
  }
  g_return_val_if_reached("");
}

static GType get_column_type(LorvanUcaModel *, int column) {
  return column == LORVAN_UCA_MODEL_COLUMN_TYPES ? G_TYPE_UINT : G_TYPE_STRING;
}

static void get_value(LorvanUcaModel *self, GtkTreeIter *iter, int column, GValue *value) {
  // Comes before the check of the row, so that the caller has an initialised value even when the
  // iter is turned away.
  g_value_init(value, get_column_type(self, column));
  ZOV_RETURN_UNLESS(is_row(self, iter), "iter->stamp == uca_model->stamp");
  if (column == LORVAN_UCA_MODEL_COLUMN_TYPES) {
    value_set(value, item_at(self, iter).types);
    return;
  }
  std::string text = text_in_column(self, item_at(self, iter), column);
  // Other empty texts leave the value null, which lets a reader such as the editor tell that there
  // is no icon. The name and the patterns are set even when empty.
  if (!text.empty() || column == LORVAN_UCA_MODEL_COLUMN_NAME || column == LORVAN_UCA_MODEL_COLUMN_PATTERNS)
    value_set(value, text);
}

static GtkTreePath *get_path(LorvanUcaModel *self, GtkTreeIter *iter) {
  ZOV_RETURN_UNLESS(is_row(self, iter), "iter->stamp == uca_model->stamp", nullptr);
  return zov_tree_path_new_for_row(position_of(iter)).release();
}

static bool iter_next(LorvanUcaModel *self, GtkTreeIter *iter) {
  ZOV_RETURN_UNLESS(is_row(self, iter), "iter->stamp == uca_model->stamp", false);
  return point_at(self, iter, position_of(iter) + 1);
}

// The list is flat: only the invisible root has children, and a row given as the parent has none.
// A position out of range, negative ones included, gives false.
static bool iter_nth_child(LorvanUcaModel *self, GtkTreeIter *iter, GtkTreeIter *parent, int n) {
  return !parent && point_at(self, iter, n);
}

static int iter_n_children(LorvanUcaModel *self, GtkTreeIter *parent) {
  return parent ? 0 : priv(self).items.size();
}

static void tree_model_init(GtkTreeModelIface *iface) {
  zov_flat_model_init(iface, false);
  iface->get_n_columns = ConstantFunction<LORVAN_UCA_MODEL_N_COLUMNS>();
  iface->get_column_type = slot<get_column_type>;
  iface->get_path = slot<get_path>;
  iface->get_value = slot<get_value>;
  iface->iter_next = slot<iter_next>;
  iface->iter_n_children = slot<iter_n_children>;
  iface->iter_nth_child = slot<iter_nth_child>;
}

LORVANX_DEFINE_TYPE(LorvanUcaModel, lorvan_uca_model, G_TYPE_OBJECT,
                    implements<tree_model_init>(GTK_TYPE_TREE_MODEL))

static void lorvan_uca_model_class_init(LorvanUcaModelClass *) {}

// An image file that an action names is decoded apart: its row changes once the image may be had.
static void show_decoded_icons(LorvanUcaModel *self) {
  auto &model = priv(self);
  for (size_t row = 0; row < model.items.size(); ++row) {
    // Rows whose icon is registered need nothing more, and a themed icon does not come from an
    // image file named by its path.
    if (!model.items[row].stock_id.empty() || !g_path_is_absolute(model.items[row].icon.c_str()))
      continue;
    // The signal makes the views read the row again. Reading the stock id is what registers the
    // image, so nothing is registered here directly.
    GtkTreeIter iter;
    if (point_at(self, &iter, int(row)))
      gtk_tree_model_row_changed(GTK_TREE_MODEL(self), zov_tree_path_new_for_row(int(row)).get(), &iter);
  }
}

// The factory joins GTK's defaults before any row exists, so an id that is handed out can be
// looked up at once.
static void lorvan_uca_model_init(LorvanUcaModel *self) {
  auto &model = priv(self);
  gtk_icon_factory_add_default(model.icon_factory);
  model.icons_decoded = connect(zov_icon_decoder(), "decoded", [self] { show_decoded_icons(self); });

  auto filename = extra_resource_lookup(VUSK_RESOURCE_CONFIG, kActionsFile);
  Owned<GError> error;
  // Having no file is no failure and leaves the list empty. After a failed read, the actions
  // before the fault stay in use, and the flag makes the next save keep a copy of the file first.
  model.read_in_part = filename && !lorvan_uca_read_file(filename->c_str(), model.items, out(error));
  if (model.read_in_part)
    g_warning("Failed to load `%s': %s", filename->c_str(), error->message);
}

Ref<LorvanUcaModel> lorvan_uca_model_get_default() {
  return shared_instance<LorvanUcaModel>(lorvan_uca_model_get_type());
}

// Adds an empty action and points the iter at it, ready for lorvan_uca_model_update. Until then it
// has neither kinds nor patterns and fits no file. The item has to be there before the signal,
// because listeners may read the row at once.
void lorvan_uca_model_append(LorvanUcaModel *uca_model, GtkTreeIter *iter) {
  g_return_if_fail(LORVAN_UCA_IS_MODEL(uca_model));
  g_return_if_fail(iter != NULL);
  int position = priv(uca_model).items.size();
  priv(uca_model).items.emplace_back();
  point_at(uca_model, iter, position);
  gtk_tree_model_row_inserted(GTK_TREE_MODEL(uca_model), zov_tree_path_new_for_row(position).get(), iter);
}

void lorvan_uca_model_exchange(LorvanUcaModel *uca_model, GtkTreeIter *iter_a, GtkTreeIter *iter_b) {
  g_return_if_fail(LORVAN_UCA_IS_MODEL(uca_model));
  ZOV_RETURN_UNLESS(is_row(uca_model, iter_a), "iter_a->stamp == uca_model->stamp");
  ZOV_RETURN_UNLESS(is_row(uca_model, iter_b), "iter_b->stamp == uca_model->stamp");
  // The signal wants, for each new position, the old one. Exchanging rows 0 and 2 of three gives
  // 2, 1, 0. The iters keep their positions, so afterwards iter_a points to the action that iter_b
  // pointed to before.
  std::vector<int> order(priv(uca_model).items.size());
  std::iota(order.begin(), order.end(), 0);
  std::swap(order[position_of(iter_a)], order[position_of(iter_b)]);
  std::swap(item_at(uca_model, iter_a), item_at(uca_model, iter_b));
  // The empty path and the null iter name the root, whose children were reordered.
  gtk_tree_model_rows_reordered(GTK_TREE_MODEL(uca_model), own(gtk_tree_path_new()).get(), nullptr,
                                order.data());
}

void lorvan_uca_model_remove(LorvanUcaModel *uca_model, GtkTreeIter *iter) {
  g_return_if_fail(LORVAN_UCA_IS_MODEL(uca_model));
  ZOV_RETURN_UNLESS(is_row(uca_model, iter), "iter->stamp == uca_model->stamp");
  auto &actions = priv(uca_model).items;
  actions.erase(actions.begin() + position_of(iter));
  // Sent after the erasure, with the position the row had. The iter now points to the action that
  // followed, or to no row if this was the last.
  gtk_tree_model_row_deleted(GTK_TREE_MODEL(uca_model), zov_tree_path_new_for_row(position_of(iter)).get());
}

void lorvan_uca_model_update(LorvanUcaModel *uca_model, GtkTreeIter *iter, const char *name,
                             const char *description, const char *icon, const char *command,
                             const char *patterns, LorvanUcaTypes types) {
  g_return_if_fail(LORVAN_UCA_IS_MODEL(uca_model));
  ZOV_RETURN_UNLESS(is_row(uca_model, iter), "iter->stamp == uca_model->stamp");
  auto or_empty = [](const char *text) { return text ? text : ""; };
  // Replaces the item as a whole. The stock id is not named and so becomes empty, which makes the
  // next request register the new icon. Null texts become empty, and empty patterns become "*".
  item_at(uca_model, iter) = {.name = or_empty(name),
                              .description = or_empty(description),
                              .icon = or_empty(icon),
                              .command = or_empty(command),
                              .patterns = lorvan_uca_parse_patterns(or_empty(patterns)),
                              .types = types};
  gtk_tree_model_row_changed(GTK_TREE_MODEL(uca_model), zov_tree_path_new_for_row(position_of(iter)).get(),
                             iter);
}

static bool write_private_file(const std::string &filename, std::string_view contents, GError **error) {
  auto failure = zov_try_replace_file(filename, contents, kPrivateFile);
  if (failure)
    lorvan_vfs_set_error_from_errno(error, failure->error_number);
  return !failure;
}

// Tries uca.xml.bak, then uca.xml.bak2, uca.xml.bak3 and so on, so an earlier copy is not
// overwritten. It uses lstat so that a symbolic link counts as taken even if its target is gone.
static std::string unused_backup_name(const std::string &filename) {
  std::string name = filename + ".bak";
  struct stat status;
  for (int number = 2; lstat(name.c_str(), &status) == 0; ++number)
    name = strprintf("%s.bak%d", filename.c_str(), number);
  return name;
}

// Copies the contents if they can be read, and otherwise makes a hard link, which needs no
// reading. The link follows a symbolic link to the file itself. The error of the failed read is
// dropped, since the link may still succeed.
static bool keep_a_copy(const std::string &filename, GError **error) {
  std::string backup = unused_backup_name(filename);
  Owned<char> contents;
  gsize length;
  if (g_file_get_contents(filename.c_str(), out(contents), &length, nullptr))
    return write_private_file(backup, {contents.get(), length}, error);

  // What cannot be read can still be given a second name. If it is gone, or was the system's, nothing is
  // lost.
  if (linkat(AT_FDCWD, filename.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0 || errno == ENOENT)
    return true;
  lorvan_vfs_set_error_from_current_errno(error);
  return false;
}

// Writes all the items in one go. A file that was read only in part is copied aside first, and if
// that fails it is left untouched, because writing would lose the actions that could not be read.
bool lorvan_uca_model_save(LorvanUcaModel *uca_model, GError **error) {
  g_return_val_if_fail(LORVAN_UCA_IS_MODEL(uca_model), false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  auto &model = priv(uca_model);
  auto filename = vusk_resource_save_location(VUSK_RESOURCE_CONFIG, kActionsFile, true);
  if (!filename) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO,
                        _("Failed to determine save location for uca.xml"));
    return false;
  }
  if (model.read_in_part && !keep_a_copy(*filename, error))
    return false;
  // Cleared as soon as the copy exists, even if the writing below fails, so that another attempt
  // does not make a second copy.
  model.read_in_part = false;
  return write_private_file(*filename, lorvan_uca_format_file(model.items), error);
}

// Gives the paths in the order of the rows. They hold positions, so they are good only until the
// rows change.
List<Owned<GtkTreePath>> lorvan_uca_model_match(LorvanUcaModel *uca_model, GList *file_infos) {
  List<Owned<GtkTreePath>> paths;
  g_return_val_if_fail(LORVAN_UCA_IS_MODEL(uca_model), List<Owned<GtkTreePath>>());
  for (int position : lorvan_uca_match_actions(priv(uca_model).items, file_infos))
    paths.push_back(zov_tree_path_new_for_row(position));
  return paths;
}

// Gives the arguments for running the action on the files. The whole expanded line is a single
// argument, which the shell then splits: "wc -l %F" gives three strings however many files there
// are. An empty command is reported as an error of its own.
std::optional<Strings> lorvan_uca_model_parse_argv(LorvanUcaModel *uca_model, GtkTreeIter *iter,
                                                   GList *file_infos, GError **error) {
  g_return_val_if_fail(LORVAN_UCA_IS_MODEL(uca_model), std::nullopt);
  ZOV_RETURN_UNLESS(is_row(uca_model, iter), "iter->stamp == uca_model->stamp", std::nullopt);
  g_return_val_if_fail(error == NULL || *error == NULL, std::nullopt);
  const std::string &command = item_at(uca_model, iter).command;
  if (command.empty()) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Command not configured"));
    return std::nullopt;
  }
  auto line = lorvan_uca_expand_command(command, file_infos, error);
  if (!line)
    return std::nullopt;
  return Strings{"/bin/sh", "-c", *line};
}

// The way back from a reference kept over a time in which rows may have moved or gone. A null
// reference and one whose row was removed both give nothing.
std::optional<GtkTreeIter> lorvan_uca_model_find_row(GtkTreeRowReference *row) {
  auto path = own(row ? gtk_tree_row_reference_get_path(row) : nullptr);
  GtkTreeIter iter;
  if (!path || !gtk_tree_model_get_iter(gtk_tree_row_reference_get_model(row), &iter, path.get()))
    return std::nullopt;
  return iter;
}
