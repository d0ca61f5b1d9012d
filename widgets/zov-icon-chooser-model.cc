/*
 * Presents the icons of a theme as a flat tree model of names, display names and context indices.
 * Each theme has one shared model: the theme carries a bare pointer to it, while the model holds a
 * reference to the theme, so the model lives only as long as its users keep it. When the theme
 * changes, fill empties and refills that same model and announces each row, so views and filters
 * on top can follow. Rows are stored in reverse, and iter_nth_child and row_of convert between row
 * and index.
 */
#include "widgets/zov-icon-chooser-model.h"

#include <algorithm>
#include <map>

#include "util/zov-callbacks.h"
#include "util/zov-flat-model.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-names.h"

constexpr char kModelKey[] = "zov-icon-chooser-default-model";
constexpr int kLookupSize = 48;
// The last context takes the icons that none of the others lists.
constexpr guint kUncategorized = kIconContextCount - 1;

struct ZovIconChooserModelPrivate {
  struct Icon {
    std::string name;
    guint context;
    std::optional<std::string> display_name;  // looked up on first use
  };

  ~ZovIconChooserModelPrivate() {
    // The theme holds no reference, so its pointer has to be cleared here; otherwise the next
    // request for this theme would get a model that is gone.
    if (theme)
      g_object_set_data(G_OBJECT(theme.get()), kModelKey, nullptr);
  }

  Ref<GtkIconTheme> theme;
  Connection theme_changed;
  // Marks the iterators of this model; get_value turns away one that carries another stamp.
  int stamp = g_random_int();

  // The last row first. Rows come and go only at the top, so an index into this is a lasting iterator.
  std::vector<Icon> icons;
};

using Icon = ZovIconChooserModelPrivate::Icon;

static void tree_model_init(GtkTreeModelIface *iface);

ZOV_DEFINE_TYPE(ZovIconChooserModel, zov_icon_chooser_model, G_TYPE_OBJECT,
                implements<tree_model_init>(GTK_TYPE_TREE_MODEL))

static int iter_n_children(ZovIconChooserModel *self, GtkTreeIter *parent) {
  return parent ? 0 : priv(self).icons.size();
}

// Among five icons, row 0 is index 4 and row 4 is index 0. A row out of range gives false and
// leaves `iter` alone, which is also how iter_next ends: after row 4 it asks for row 5. Rows have
// no children, so any parent gives false.
static bool iter_nth_child(ZovIconChooserModel *self, GtkTreeIter *iter, GtkTreeIter *parent, int row) {
  int count = iter_n_children(self, parent);
  if (row < 0 || row >= count)
    return false;
  *iter = {priv(self).stamp, GINT_TO_POINTER(count - 1 - row)};
  return true;
}

static int row_of(ZovIconChooserModel *self, GtkTreeIter *iter) {
  return priv(self).icons.size() - 1 - GPOINTER_TO_INT(iter->user_data);
}

static bool iter_next(ZovIconChooserModel *self, GtkTreeIter *iter) {
  return iter_nth_child(self, iter, nullptr, row_of(self, iter) + 1);
}

static GtkTreePath *get_path(ZovIconChooserModel *self, GtkTreeIter *iter) {
  return zov_tree_path_new_for_row(row_of(self, iter)).release();
}

static GType get_column_type(GtkTreeModel *, int column) {
  if (column < 0 || column >= ZOV_ICON_CHOOSER_N_COLUMNS)
    return G_TYPE_INVALID;
  return column == ZOV_ICON_CHOOSER_COLUMN_CONTEXT ? G_TYPE_UINT : G_TYPE_STRING;
}

// Looking up an icon is put off until its display name is wanted, and the answer is kept in the
// row. An icon that is not found, or has no display name, goes by its plain name. A change of
// theme drops the kept names, because fill replaces every row.
static const std::string &display_name(ZovIconChooserModel *self, Icon &icon) {
  if (!icon.display_name) {
    auto info = own(gtk_icon_theme_lookup_icon(priv(self).theme, icon.name.c_str(), kLookupSize, {}));
    const char *name = info ? gtk_icon_info_get_display_name(info.get()) : nullptr;
    icon.display_name = name ? name : icon.name;
  }
  return *icon.display_name;
}

static void get_value(ZovIconChooserModel *self, GtkTreeIter *iter, int column, GValue *value) {
  g_return_if_fail(iter->stamp == priv(self).stamp);
  Icon &icon = priv(self).icons[GPOINTER_TO_INT(iter->user_data)];
  g_value_init(value, get_column_type(GTK_TREE_MODEL(self), column));
  if (column == ZOV_ICON_CHOOSER_COLUMN_CONTEXT)
    value_set(value, icon.context);
  else
    value_set(value, column == ZOV_ICON_CHOOSER_COLUMN_ICON_NAME ? icon.name : display_name(self, icon));
}

static void tree_model_init(GtkTreeModelIface *iface) {
  zov_flat_model_init(iface, true);
  iface->get_n_columns = ConstantFunction<ZOV_ICON_CHOOSER_N_COLUMNS>();
  iface->get_column_type = get_column_type;
  iface->get_path = slot<get_path>;
  iface->get_value = slot<get_value>;
  iface->iter_next = slot<iter_next>;
  iface->iter_n_children = slot<iter_n_children>;
  iface->iter_nth_child = slot<iter_nth_child>;
}

static void zov_icon_chooser_model_class_init(ZovIconChooserModelClass *) {}

static void zov_icon_chooser_model_init(ZovIconChooserModel *) {}

// An icon of several contexts belongs to the last.
static std::vector<Icon> list_icons(GtkIconTheme *theme) {
  std::map<std::string, guint> contexts;
  for (guint context = 0; context < kUncategorized; ++context) {
    for (const std::string &name : zov_icon_theme_list_icons(theme, kIconContexts[context].name))
      contexts[name] = context;
  }

  std::vector<Icon> icons;
  // The full list decides which icons there are; the map only supplies their contexts.
  for (const std::string &name : zov_icon_theme_list_icons(theme, nullptr))
    icons.push_back({name, contexts.contains(name) ? contexts[name] : kUncategorized});
  return icons;
}

static void fill(ZovIconChooserModel *self) {
  auto &icons = priv(self).icons;
  auto top = zov_tree_path_new_for_row(0);
  std::vector<Icon> fresh = list_icons(priv(self).theme);
  while (!icons.empty()) {
    // The last element is the top row, so the path is 0 each time. The row is gone before the
    // signal goes out, as listeners to "row-deleted" expect.
    icons.pop_back();
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(self), top.get());
  }
  // Taking from the back restores the listed order: from a, b, c it appends c, b, a, so a ends at
  // index 2, which is row 0. Meanwhile c keeps index 0 while its row moves from 0 to 2, so
  // iterators to it stay good.
  for (; !fresh.empty(); fresh.pop_back()) {
    icons.push_back(std::move(fresh.back()));
    GtkTreeIter iter;
    iter_nth_child(self, &iter, nullptr, 0);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(self), top.get(), &iter);
  }
}

Ref<ZovIconChooserModel> zov_icon_chooser_model_get_for_theme(GtkIconTheme *theme) {
  if (auto *shared = attached<ZovIconChooserModel>(theme, kModelKey))
    return retain(shared);
  auto model = make_object<ZovIconChooserModel>(zov_icon_chooser_model_get_type());
  g_object_set_data(G_OBJECT(theme), kModelKey, model);
  // fill reads the theme from here, so it is set first. The model has its rows before it starts to
  // listen for changes.
  priv(model).theme = retain(theme);
  fill(model);
  priv(model).theme_changed = connect(theme, "changed", [self = model.get()] { fill(self); });
  return model;
}

Ref<ZovIconChooserModel> zov_icon_chooser_model_get_for_widget(GtkWidget *widget) {
  return zov_icon_chooser_model_get_for_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
}

// The position in the vector is already what an iterator stores, so it needs no conversion to a
// row. The result belongs to this model and cannot be used on a filter above it.
std::optional<GtkTreeIter> zov_icon_chooser_model_find(ZovIconChooserModel *model, const char *icon_name) {
  auto &icons = priv(model).icons;
  auto found = std::ranges::find(icons, icon_name, &Icon::name);
  if (found == icons.end())
    return {};
  return GtkTreeIter{priv(model).stamp, GINT_TO_POINTER(found - icons.begin())};
}
