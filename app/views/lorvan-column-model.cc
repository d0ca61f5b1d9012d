#include "app/views/lorvan-column-model.h"

#include <algorithm>
#include <numeric>

#include "app/core/lorvan-preferences.h"
#include "util/zov-callbacks.h"
#include "util/zov-flat-model.h"

constexpr char kOrderPreference[] = "last-details-view-column-order";
constexpr char kVisiblePreference[] = "last-details-view-visible-columns";
constexpr char kWidthsPreference[] = "last-details-view-column-widths";

constexpr int kDefaultWidth = 50;
constexpr int kDefaultNameWidth = 200;

struct LorvanColumnModelPrivate {
  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  Connection preference_changed;

  LorvanColumnOrder order;  // by position; the other two by column
  std::array<bool, kShowableColumns> visible;
  std::array<int, kShowableColumns> widths;
};

static void tree_model_init(GtkTreeModelIface *iface);

ZOV_DEFINE_TYPE(LorvanColumnModel, lorvan_column_model, G_TYPE_OBJECT,
                implements<tree_model_init>(GTK_TYPE_TREE_MODEL))

// The tree model

static int position_of(const GtkTreeIter *iter) {
  return GPOINTER_TO_INT(iter->user_data);
}

static bool point_to(GtkTreeIter *iter, int position) {
  *iter = {0, GINT_TO_POINTER(position)};
  return position >= 0 && position < kShowableColumns;
}

static GType get_column_type(LorvanColumnModel *, int column) {
  if (column < 0 || column >= LORVAN_COLUMN_MODEL_N_COLUMNS)
    return G_TYPE_INVALID;
  return column == LORVAN_COLUMN_MODEL_COLUMN_NAME ? G_TYPE_STRING : G_TYPE_BOOLEAN;
}

static void get_value(LorvanColumnModel *self, GtkTreeIter *iter, int model_column, GValue *value) {
  LorvanColumn column = lorvan_column_model_get_column_for_iter(self, iter);
  if (model_column == LORVAN_COLUMN_MODEL_COLUMN_NAME)
    g_value_set_static_string(g_value_init(value, G_TYPE_STRING),
                              lorvan_column_model_get_column_name(self, column));
  else if (model_column == LORVAN_COLUMN_MODEL_COLUMN_MUTABLE)
    g_value_set_boolean(g_value_init(value, G_TYPE_BOOLEAN), column != LORVAN_COLUMN_NAME);
  else if (model_column == LORVAN_COLUMN_MODEL_COLUMN_VISIBLE)
    g_value_set_boolean(g_value_init(value, G_TYPE_BOOLEAN), priv(self).visible[column]);
}

static void tree_model_init(GtkTreeModelIface *iface) {
  zov_flat_model_init(iface, false);
  iface->get_n_columns = ConstantFunction<LORVAN_COLUMN_MODEL_N_COLUMNS>();
  iface->get_column_type = slot<get_column_type>;
  iface->get_value = slot<get_value>;
  iface->get_path = [](GtkTreeModel *, GtkTreeIter *iter) {
    return gtk_tree_path_new_from_indices(position_of(iter), -1);
  };
  iface->iter_next = [](GtkTreeModel *, GtkTreeIter *iter) -> gboolean {
    return point_to(iter, position_of(iter) + 1);
  };
  iface->iter_nth_child = [](GtkTreeModel *, GtkTreeIter *iter, GtkTreeIter *parent,
                             int position) -> gboolean { return !parent && point_to(iter, position); };
  iface->iter_n_children = [](GtkTreeModel *, GtkTreeIter *parent) { return parent ? 0 : kShowableColumns; };
}

static void emit_row_changed(LorvanColumnModel *self, int position) {
  GtkTreeIter iter;
  point_to(&iter, position);
  gtk_tree_model_row_changed(GTK_TREE_MODEL(self), own(gtk_tree_path_new_from_indices(position, -1)).get(),
                             &iter);
}

// The preferences

static GEnumClass *column_enum() {
  static auto *klass = static_cast<GEnumClass *>(g_type_class_ref(lorvan_column_get_type()));
  return klass;
}

static std::optional<LorvanColumn> showable_column_named(const std::string &name) {
  GEnumValue *entry = g_enum_get_value_by_name(column_enum(), name.c_str());
  return entry && entry->value < kShowableColumns ? std::optional(LorvanColumn(entry->value)) : std::nullopt;
}

static Strings read_list(LorvanColumnModel *self, const char *preference) {
  return split(get_property<std::string>(priv(self).preferences, preference), ",");
}

static void write_list(LorvanColumnModel *self, const char *preference, const Strings &pieces) {
  auto block = priv(self).preference_changed.block();
  g_object_set(priv(self).preferences, preference, join(pieces, ",").c_str(), nullptr);
}

// Only by exchanges, so that any text gives a permutation.
static void load_order(LorvanColumnModel *self) {
  LorvanColumnOrder &order = priv(self).order;
  for (int position = 0; position < kShowableColumns; ++position)
    order[position] = LorvanColumn(position);

  Strings names = read_list(self, kOrderPreference);
  for (size_t position = 0; position < std::min(names.size(), order.size()); ++position) {
    if (auto column = showable_column_named(names[position]))
      std::swap(order[position], *std::ranges::find(order, *column));
  }
}

static void load_visibility(LorvanColumnModel *self) {
  auto &visible = priv(self).visible;
  visible.fill(false);
  visible[LORVAN_COLUMN_NAME] = true;
  for (const std::string &name : read_list(self, kVisiblePreference)) {
    if (auto column = showable_column_named(name))
      visible[*column] = true;
  }
}

static void load_widths(LorvanColumnModel *self) {
  auto &widths = priv(self).widths;
  widths.fill(kDefaultWidth);
  widths[LORVAN_COLUMN_NAME] = kDefaultNameWidth;

  Strings numbers = read_list(self, kWidthsPreference);
  for (size_t column = 0; column < std::min(numbers.size(), widths.size()); ++column) {
    if (long width = std::strtol(numbers[column].c_str(), nullptr, 10); width >= 0)
      widths[column] = std::min<long>(width, G_MAXSHORT);
  }
}

static void preference_changed(LorvanColumnModel *self, std::string_view name) {
  if (name == kWidthsPreference)
    load_widths(self);
  if (name != kOrderPreference && name != kVisiblePreference)
    return;

  (name == kOrderPreference ? load_order : load_visibility)(self);
  for (int position = 0; position < kShowableColumns; ++position)
    emit_row_changed(self, position);
  g_signal_emit_by_name(self, "columns-changed");
}

// The class

static void lorvan_column_model_class_init(LorvanColumnModelClass *klass) {
  define_signal(klass, "columns-changed", {}, {.slot = offsetof(LorvanColumnModelClass, columns_changed)});
}

static void lorvan_column_model_init(LorvanColumnModel *self) {
  load_order(self);
  load_visibility(self);
  load_widths(self);
  priv(self).preference_changed = connect(
      priv(self).preferences, "notify", [self](GParamSpec *pspec) { preference_changed(self, pspec->name); });
}

Ref<LorvanColumnModel> lorvan_column_model_get_default() {
  return shared_instance<LorvanColumnModel>(lorvan_column_model_get_type());
}

const LorvanColumnOrder &lorvan_column_model_get_column_order(LorvanColumnModel *model) {
  return priv(model).order;
}

LorvanColumn lorvan_column_model_get_column_for_iter(LorvanColumnModel *model, GtkTreeIter *iter) {
  return priv(model).order[position_of(iter)];
}

void lorvan_column_model_exchange(LorvanColumnModel *model, GtkTreeIter *a, GtkTreeIter *b) {
  LorvanColumnOrder &order = priv(model).order;
  std::array<int, kShowableColumns> old_positions;
  std::iota(old_positions.begin(), old_positions.end(), 0);
  std::swap(old_positions[position_of(a)], old_positions[position_of(b)]);
  std::swap(order[position_of(a)], order[position_of(b)]);
  gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), own(gtk_tree_path_new()).get(), nullptr,
                                old_positions.data());
  g_signal_emit_by_name(model, "columns-changed");

  Strings names;
  for (LorvanColumn column : order)
    names.push_back(g_enum_get_value(column_enum(), column)->value_name);
  write_list(model, kOrderPreference, names);
}

const char *lorvan_column_model_get_column_name(LorvanColumnModel *, LorvanColumn column) {
  GEnumValue *entry = g_enum_get_value(column_enum(), column);
  return entry ? _(entry->value_nick) : _("Unknown");
}

bool lorvan_column_model_get_column_visible(LorvanColumnModel *model, LorvanColumn column) {
  return priv(model).visible[column];
}

void lorvan_column_model_set_column_visible(LorvanColumnModel *model, LorvanColumn column, bool visible) {
  auto &columns = priv(model);
  if (column == LORVAN_COLUMN_NAME || std::exchange(columns.visible[column], visible) == visible)
    return;
  emit_row_changed(model, std::ranges::find(columns.order, column) - columns.order.begin());
  g_signal_emit_by_name(model, "columns-changed");

  Strings names;
  for (int value = 0; value < kShowableColumns; ++value) {
    if (columns.visible[value])
      names.push_back(g_enum_get_value(column_enum(), value)->value_name);
  }
  write_list(model, kVisiblePreference, names);
}

int lorvan_column_model_get_column_width(LorvanColumnModel *model, LorvanColumn column) {
  return priv(model).widths[column];
}

void lorvan_column_model_set_column_width(LorvanColumnModel *model, LorvanColumn column, int width) {
  if (std::exchange(priv(model).widths[column], width) == width)
    return;
  Strings numbers;
  for (int each : priv(model).widths)
    numbers.push_back(std::to_string(each));
  write_list(model, kWidthsPreference, numbers);
}

void lorvan_column_model_reset(LorvanColumnModel *model) {
  GObject *preferences = G_OBJECT(priv(model).preferences.get());
  for (const char *name : {kOrderPreference, kVisiblePreference}) {
    GParamSpec *pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(preferences), name);
    g_object_set_property(preferences, name, g_param_spec_get_default_value(pspec));
  }
}
