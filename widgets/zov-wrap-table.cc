#include "widgets/zov-wrap-table.h"

#include <algorithm>

#include "util/zov-gtk-accessors.h"
#include "util/zov-setup.h"

struct ZovWrapTablePrivate {
  std::vector<GtkWidget *> children;
  guint col_spacing = 0;
  guint row_spacing = 0;
  bool homogeneous = false;

  // From the last allocation.
  int width = 0;
  int fitting = 0;
};

namespace {

struct VisibleChildren {
  int count = 0;
  GtkRequisition largest = {1, 1};
};

}  // namespace

ZOV_DEFINE_TYPE(ZovWrapTable, zov_wrap_table, GTK_TYPE_CONTAINER)

static VisibleChildren measure_children(ZovWrapTable *self) {
  VisibleChildren visible;
  for (GtkWidget *child : priv(self).children) {
    if (!zov_widget_get_visible(child))
      continue;
    auto [width, height] = zov_widget_size_request(child);
    visible.largest = {std::max(visible.largest.width, width), std::max(visible.largest.height, height)};
    ++visible.count;
  }
  return visible;
}

static int border_of(ZovWrapTable *self) {
  return gtk_container_get_border_width(GTK_CONTAINER(self));
}

// The spacings may be any guint, so sums of sizes and spacings are made in 64 bits, and what is handed
// to the toolkit is clamped to an int.
static int clamp_to_int(gint64 size) {
  return int(std::clamp<gint64>(size, G_MININT, G_MAXINT));
}

static int fitting_count(gint64 available, gint64 spacing, gint64 child_size) {
  return int(std::max<gint64>(1, (std::max<gint64>(available, 0) + spacing) / (spacing + child_size)));
}

static int count_fitting(ZovWrapTable *self, int child_width) {
  return fitting_count(priv(self).width - 2 * border_of(self), priv(self).col_spacing, child_width);
}

static void size_request(ZovWrapTable *self, GtkRequisition *requisition) {
  auto [count, largest] = measure_children(self);
  if (count == 0) {
    *requisition = {0, 0};
    return;
  }
  int fitting = count_fitting(self, largest.width);
  gint64 rows = (count + fitting - 1) / fitting;
  gint64 spacing = priv(self).row_spacing;
  *requisition = {-1, clamp_to_int(rows * largest.height + (rows - 1) * spacing + 2 * border_of(self))};
}

static void size_allocate(ZovWrapTable *self, GtkAllocation *allocation) {
  auto &table = priv(self);
  zov_widget_set_allocation(GTK_WIDGET(self), allocation);
  table.width = allocation->width;
  auto [count, largest] = measure_children(self);
  if (count == 0)
    return;

  // The height that was asked for went with another number of children in a row.
  int fitting = count_fitting(self, largest.width);
  if (std::exchange(table.fitting, fitting) != fitting)
    return gtk_widget_queue_resize(GTK_WIDGET(self));

  const gint64 left = allocation->x + border_of(self);
  gint64 x = left, y = allocation->y + border_of(self);
  for (GtkWidget *child : table.children) {
    if (!zov_widget_get_visible(child))
      continue;
    auto [width, height] = table.homogeneous ? largest : zov_widget_size_request(child);
    if (x + width > gint64(allocation->x) + allocation->width) {
      x = left;
      y += height + gint64(table.row_spacing);
    }
    GtkAllocation place{clamp_to_int(x), clamp_to_int(y), width, height};
    gtk_widget_size_allocate(child, &place);
    x += width + gint64(table.col_spacing);
  }
}

// Parenting realizes and maps a child as needed, and unparenting a visible one queues a resize.
static void add_child(ZovWrapTable *self, GtkWidget *child) {
  priv(self).children.push_back(child);
  gtk_widget_set_parent(child, GTK_WIDGET(self));
  gtk_widget_queue_resize(GTK_WIDGET(self));
}

static void remove_child(ZovWrapTable *self, GtkWidget *child) {
  std::erase(priv(self).children, child);
  gtk_widget_unparent(child);
}

// Over a copy, since the callback may remove its child.
static void zov_wrap_table_forall(ZovWrapTable *self, gboolean, GtkCallback callback, gpointer data) {
  for (GtkWidget *child : std::vector(priv(self).children))
    callback(child, data);
}

static void zov_wrap_table_class_init(ZovWrapTableClass *klass) {
  _zov_i18n_init();
  zov_widget_class_set_size_request(GTK_WIDGET_CLASS(klass), slot<size_request>);
  GTK_WIDGET_CLASS(klass)->size_allocate = slot<size_allocate>;
  GtkContainerClass *container_class = GTK_CONTAINER_CLASS(klass);
  container_class->add = slot<add_child>;
  container_class->remove = slot<remove_child>;
  container_class->forall = slot<zov_wrap_table_forall>;

  auto spacing = [](const char *name, const char *nick, const char *blurb) {
    return g_param_spec_uint(name, nick, blurb, 0, G_MAXUINT, 0, G_PARAM_READWRITE);
  };
  define_property(
      klass,
      spacing("col-spacing", _("Column spacing"), _("The amount of space between two consecutive columns")),
      zov_wrap_table_get_col_spacing, zov_wrap_table_set_col_spacing);
  define_property(
      klass, spacing("row-spacing", _("Row spacing"), _("The amount of space between two consecutive rows")),
      zov_wrap_table_get_row_spacing, zov_wrap_table_set_row_spacing);
  define_property(
      klass,
      g_param_spec_boolean("homogeneous", _("Homogeneous"),
                           _("Whether the children should be all the same size"), FALSE, G_PARAM_READWRITE),
      zov_wrap_table_get_homogeneous, zov_wrap_table_set_homogeneous);
}

static void zov_wrap_table_init(ZovWrapTable *self) {
  zov_widget_set_has_window(GTK_WIDGET(self), false);
}

template <typename T>
static void store(ZovWrapTable *self, T &field, T value, const char *property) {
  if (std::exchange(field, value) == value)
    return;
  gtk_widget_queue_resize(GTK_WIDGET(self));
  g_object_notify(G_OBJECT(self), property);
}

GtkWidget *zov_wrap_table_new(bool homogeneous) {
  return gtk_widget_new(zov_wrap_table_get_type(), "homogeneous", homogeneous, nullptr);
}

guint zov_wrap_table_get_col_spacing(ZovWrapTable *table) {
  g_return_val_if_fail(ZOV_IS_WRAP_TABLE(table), 0);
  return priv(table).col_spacing;
}

void zov_wrap_table_set_col_spacing(ZovWrapTable *table, guint col_spacing) {
  g_return_if_fail(ZOV_IS_WRAP_TABLE(table));
  store(table, priv(table).col_spacing, col_spacing, "col-spacing");
}

guint zov_wrap_table_get_row_spacing(ZovWrapTable *table) {
  g_return_val_if_fail(ZOV_IS_WRAP_TABLE(table), 0);
  return priv(table).row_spacing;
}

void zov_wrap_table_set_row_spacing(ZovWrapTable *table, guint row_spacing) {
  g_return_if_fail(ZOV_IS_WRAP_TABLE(table));
  store(table, priv(table).row_spacing, row_spacing, "row-spacing");
}

bool zov_wrap_table_get_homogeneous(ZovWrapTable *table) {
  g_return_val_if_fail(ZOV_IS_WRAP_TABLE(table), false);
  return priv(table).homogeneous;
}

void zov_wrap_table_set_homogeneous(ZovWrapTable *table, bool homogeneous) {
  g_return_if_fail(ZOV_IS_WRAP_TABLE(table));
  store(table, priv(table).homogeneous, homogeneous, "homogeneous");
}

int zov_wrap_table_get_num_fitting(int available, int spacing, int max_child_size) {
  g_return_val_if_fail(spacing >= 0, 0);
  g_return_val_if_fail(max_child_size > 0, 0);
  return fitting_count(available, spacing, max_child_size);
}
