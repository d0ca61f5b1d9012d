// The class, its signals and its properties. Each concern fills its own slots, in a source of its own.
#include "util/zov-setup.h"
#include "widgets/icon-view/zov-icon-view-private.h"

constexpr int kDefaultBandAlpha = 64;

ZOV_DEFINE_ENUM(ZovIconViewLayoutMode, zov_icon_view_layout_mode,
                ZOV_VALUE(ZOV_ICON_VIEW_LAYOUT_ROWS, "rows"), ZOV_VALUE(ZOV_ICON_VIEW_LAYOUT_COLS, "cols"))

ZOV_DEFINE_ENUM(ZovIconViewDropPosition, zov_icon_view_drop_position,
                ZOV_VALUE(ZOV_ICON_VIEW_NO_DROP, "no-drop"), ZOV_VALUE(ZOV_ICON_VIEW_DROP_INTO, "drop-into"),
                ZOV_VALUE(ZOV_ICON_VIEW_DROP_LEFT, "drop-left"),
                ZOV_VALUE(ZOV_ICON_VIEW_DROP_RIGHT, "drop-right"),
                ZOV_VALUE(ZOV_ICON_VIEW_DROP_ABOVE, "drop-above"),
                ZOV_VALUE(ZOV_ICON_VIEW_DROP_BELOW, "drop-below"))

ZOV_DEFINE_TYPE(ZovIconView, zov_icon_view, GTK_TYPE_CONTAINER,
                implements<icon_view_cell_layout_init>(GTK_TYPE_CELL_LAYOUT))

GtkWidgetClass *icon_view_parent_class() {
  return GTK_WIDGET_CLASS(zov_icon_view_parent_class);
}

static void dispose(ZovIconView *self) {
  auto &view = priv(self);
  reset_search(self);
  stop_rubber_band(self);
  zov_icon_view_set_drag_dest_item(self, nullptr, ZOV_ICON_VIEW_NO_DROP);
  zov_icon_view_set_model(self, nullptr);
  view.autoscroll.cancel();
  view.layout_timer.cancel();
  G_OBJECT_CLASS(zov_icon_view_parent_class)->dispose(G_OBJECT(self));
}

static void define_signals(ZovIconViewClass *klass) {
  define_signal(klass, "item-activated", {GTK_TYPE_TREE_PATH},
                {.slot = offsetof(ZovIconViewClass, item_activated)});
  define_signal(klass, "selection-changed", {},
                {.flags = G_SIGNAL_RUN_FIRST, .slot = offsetof(ZovIconViewClass, selection_changed)});
  GTK_WIDGET_CLASS(klass)->set_scroll_adjustments_signal =
      define_signal(klass, "set-scroll-adjustments", {GTK_TYPE_ADJUSTMENT, GTK_TYPE_ADJUSTMENT},
                    {.slot = offsetof(ZovIconViewClass, set_scroll_adjustments)});

  auto action = [klass](const char *name, size_t slot, GType returns = G_TYPE_NONE,
                        std::initializer_list<GType> arguments = {}) {
    define_signal(klass, name, arguments, {G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION, slot, returns});
  };
  action("select-all", offsetof(ZovIconViewClass, select_all));
  action("unselect-all", offsetof(ZovIconViewClass, unselect_all));
  action("select-cursor-item", offsetof(ZovIconViewClass, select_cursor_item));
  action("toggle-cursor-item", offsetof(ZovIconViewClass, toggle_cursor_item));
  action("move-cursor", offsetof(ZovIconViewClass, move_cursor), G_TYPE_BOOLEAN,
         {GTK_TYPE_MOVEMENT_STEP, G_TYPE_INT});
  action("activate-cursor-item", offsetof(ZovIconViewClass, activate_cursor_item), G_TYPE_BOOLEAN);
  action("start-interactive-search", offsetof(ZovIconViewClass, start_interactive_search), G_TYPE_BOOLEAN);
}

static void define_properties(ZovIconViewClass *klass) {
  auto number = [klass](const char *name, int minimum, int initial, int (*get)(ZovIconView *),
                        void (*set)(ZovIconView *, int)) {
    define_property(klass, g_param_spec_int(name, name, name, minimum, G_MAXINT, initial, G_PARAM_READWRITE),
                    get, set);
  };
  auto flag = [](const char *name, bool initial) {
    return g_param_spec_boolean(name, name, name, initial, G_PARAM_READWRITE);
  };
  auto choice = [](const char *name, GType type, int initial) {
    return g_param_spec_enum(name, name, name, type, initial, G_PARAM_READWRITE);
  };

  const ZovIconViewLayoutOptions usual;
  number("pixbuf-column", -1, -1, zov_icon_view_get_pixbuf_column, zov_icon_view_set_pixbuf_column);
  number("text-column", -1, -1, zov_icon_view_get_text_column, zov_icon_view_set_text_column);
  number("markup-column", -1, -1, zov_icon_view_get_markup_column, zov_icon_view_set_markup_column);
  number("search-column", -1, -1, zov_icon_view_get_search_column, zov_icon_view_set_search_column);
  number("columns", -1, usual.columns, zov_icon_view_get_columns, zov_icon_view_set_columns);
  number("item-width", -1, usual.item_width, zov_icon_view_get_item_width, zov_icon_view_set_item_width);
  number("spacing", 0, usual.spacing, zov_icon_view_get_spacing, zov_icon_view_set_spacing);
  number("row-spacing", 0, usual.row_spacing, zov_icon_view_get_row_spacing, zov_icon_view_set_row_spacing);
  number("column-spacing", 0, usual.column_spacing, zov_icon_view_get_column_spacing,
         zov_icon_view_set_column_spacing);
  number("margin", 0, usual.margin, zov_icon_view_get_margin, zov_icon_view_set_margin);

  define_property(klass, choice("selection-mode", GTK_TYPE_SELECTION_MODE, GTK_SELECTION_SINGLE),
                  zov_icon_view_get_selection_mode, zov_icon_view_set_selection_mode);
  define_property(klass, choice("layout-mode", zov_icon_view_layout_mode_get_type(), usual.mode),
                  zov_icon_view_get_layout_mode, zov_icon_view_set_layout_mode);
  define_property(klass, choice("orientation", GTK_TYPE_ORIENTATION, usual.orientation),
                  zov_icon_view_get_orientation, zov_icon_view_set_orientation);
  define_property(klass,
                  g_param_spec_object("model", "model", "model", GTK_TYPE_TREE_MODEL, G_PARAM_READWRITE),
                  zov_icon_view_get_model, zov_icon_view_set_model);
  define_property(klass, flag("reorderable", false), zov_icon_view_get_reorderable,
                  zov_icon_view_set_reorderable);
  define_property(klass, flag("enable-search", true), zov_icon_view_get_enable_search,
                  zov_icon_view_set_enable_search);
  define_property(klass, flag("single-click", false), zov_icon_view_get_single_click,
                  zov_icon_view_set_single_click);
  define_property(
      klass, g_param_spec_uint("single-click-timeout", nullptr, nullptr, 0, G_MAXUINT, 0, G_PARAM_READWRITE),
      zov_icon_view_get_single_click_timeout, zov_icon_view_set_single_click_timeout);
  define_field<ZovIconView>(klass, flag("light-selection", false), &ZovIconViewPrivate::light_selection);

  gtk_widget_class_install_style_property(
      GTK_WIDGET_CLASS(klass), g_param_spec_boxed("selection-box-color", _("Selection Box Color"), nullptr,
                                                  GDK_TYPE_COLOR, G_PARAM_READABLE));
  gtk_widget_class_install_style_property(
      GTK_WIDGET_CLASS(klass), g_param_spec_uchar("selection-box-alpha", _("Selection Box Alpha"), nullptr, 0,
                                                  G_MAXUINT8, kDefaultBandAlpha, G_PARAM_READABLE));
}

static void zov_icon_view_class_init(ZovIconViewClass *klass) {
  _zov_i18n_init();
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  define_signals(klass);
  define_properties(klass);

  install_geometry(klass);
  install_scrolling(klass);
  install_drawing(klass);
  install_selection(klass);
  install_mouse(klass);
  install_keys(klass);
  install_editing(klass);
  install_search(klass);
  install_drag_and_drop(klass);
}

static void zov_icon_view_init(ZovIconView *self) {
  zov_widget_set_can_focus(GTK_WIDGET(self), true);
  gtk_widget_set_app_paintable(GTK_WIDGET(self), TRUE);
  ZOV_ICON_VIEW_GET_CLASS(self)->set_scroll_adjustments(self, nullptr, nullptr);
  reset_search(self);
}

GtkWidget *zov_icon_view_new() {
  return gtk_widget_new(zov_icon_view_get_type(), nullptr);
}

GtkWidget *zov_icon_view_new_with_model(GtkTreeModel *model) {
  g_return_val_if_fail(model == NULL || GTK_IS_TREE_MODEL(model), nullptr);
  return gtk_widget_new(zov_icon_view_get_type(), "model", model, nullptr);
}

template <typename T>
static void set_option(ZovIconView *icon_view, T ZovIconViewLayoutOptions::*option, T value,
                       const char *property, void (*update)(ZovIconView *) = zov_icon_view_invalidate_sizes) {
  if (priv(icon_view).options.*option == value)
    return;
  cancel_editing(icon_view);
  priv(icon_view).options.*option = value;
  update(icon_view);
  g_object_notify(G_OBJECT(icon_view), property);
}

ZovIconViewLayoutMode zov_icon_view_get_layout_mode(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), ZOV_ICON_VIEW_LAYOUT_ROWS);
  return priv(icon_view).options.mode;
}

void zov_icon_view_set_layout_mode(ZovIconView *icon_view, ZovIconViewLayoutMode layout_mode) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::mode, layout_mode, "layout-mode");
}

GtkOrientation zov_icon_view_get_orientation(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), GTK_ORIENTATION_VERTICAL);
  return priv(icon_view).options.orientation;
}

void zov_icon_view_set_orientation(ZovIconView *icon_view, GtkOrientation orientation) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::orientation, orientation, "orientation");
}

int zov_icon_view_get_columns(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).options.columns;
}

void zov_icon_view_set_columns(ZovIconView *icon_view, int columns) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::columns, columns, "columns", queue_layout);
}

int zov_icon_view_get_item_width(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).options.item_width;
}

void zov_icon_view_set_item_width(ZovIconView *icon_view, int item_width) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::item_width, item_width, "item-width");
}

int zov_icon_view_get_spacing(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).options.spacing;
}

void zov_icon_view_set_spacing(ZovIconView *icon_view, int spacing) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::spacing, spacing, "spacing");
}

int zov_icon_view_get_row_spacing(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).options.row_spacing;
}

void zov_icon_view_set_row_spacing(ZovIconView *icon_view, int row_spacing) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::row_spacing, row_spacing, "row-spacing");
}

int zov_icon_view_get_column_spacing(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).options.column_spacing;
}

void zov_icon_view_set_column_spacing(ZovIconView *icon_view, int column_spacing) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::column_spacing, column_spacing, "column-spacing");
}

int zov_icon_view_get_margin(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).options.margin;
}

void zov_icon_view_set_margin(ZovIconView *icon_view, int margin) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_option(icon_view, &ZovIconViewLayoutOptions::margin, margin, "margin");
}
