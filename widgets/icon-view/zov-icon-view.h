// A grid with one item for each row of a list model, drawn by the cells that are packed into it through
// GtkCellLayout. Icon coordinates are those of the whole layout, widget coordinates those of its visible
// part.
#pragma once

#include <span>
#include <vector>

#include "util/kit.h"

enum ZovIconViewLayoutMode {
  ZOV_ICON_VIEW_LAYOUT_ROWS,  // wraps at the width, scrolls down
  ZOV_ICON_VIEW_LAYOUT_COLS,  // wraps at the height, scrolls sideways
};

enum ZovIconViewDropPosition {
  ZOV_ICON_VIEW_NO_DROP,
  ZOV_ICON_VIEW_DROP_INTO,
  ZOV_ICON_VIEW_DROP_LEFT,
  ZOV_ICON_VIEW_DROP_RIGHT,
  ZOV_ICON_VIEW_DROP_ABOVE,
  ZOV_ICON_VIEW_DROP_BELOW,
};

GType zov_icon_view_layout_mode_get_type();
GType zov_icon_view_drop_position_get_type();

ZOV_DECLARE_DERIVABLE_TYPE(ZovIconView, zov_icon_view, ZOV, ICON_VIEW, GtkContainer)

// Each slot is the default handler of the signal of its name.
struct ZovIconViewClass {
  GtkContainerClass parent_class;

  void (*set_scroll_adjustments)(ZovIconView *icon_view, GtkAdjustment *horizontal, GtkAdjustment *vertical);
  void (*item_activated)(ZovIconView *icon_view, GtkTreePath *path);
  void (*selection_changed)(ZovIconView *icon_view);
  void (*select_all)(ZovIconView *icon_view);
  void (*unselect_all)(ZovIconView *icon_view);
  void (*select_cursor_item)(ZovIconView *icon_view);
  void (*toggle_cursor_item)(ZovIconView *icon_view);
  gboolean (*move_cursor)(ZovIconView *icon_view, GtkMovementStep step, int count);
  gboolean (*activate_cursor_item)(ZovIconView *icon_view);
  gboolean (*start_interactive_search)(ZovIconView *icon_view);

  gpointer reserved[10];
};

// The path is valid only during the call.
using ZovIconViewForeachFunc = void (*)(ZovIconView *icon_view, GtkTreePath *path, gpointer data);

// Answers FALSE when the row matches the key.
using ZovIconViewSearchEqualFunc = gboolean (*)(GtkTreeModel *model, int column, const char *key,
                                                GtkTreeIter *iter, gpointer data);

using ZovIconViewSearchPositionFunc = void (*)(ZovIconView *icon_view, GtkWidget *search_window,
                                               gpointer data);

GtkWidget *zov_icon_view_new();
GtkWidget *zov_icon_view_new_with_model(GtkTreeModel *model);

// The model, and the columns of the built-in cells (-1 for none; markup wins over text)

GtkTreeModel *zov_icon_view_get_model(ZovIconView *icon_view);
void zov_icon_view_set_model(ZovIconView *icon_view, GtkTreeModel *model);

int zov_icon_view_get_pixbuf_column(ZovIconView *icon_view);
void zov_icon_view_set_pixbuf_column(ZovIconView *icon_view, int column);

int zov_icon_view_get_text_column(ZovIconView *icon_view);
void zov_icon_view_set_text_column(ZovIconView *icon_view, int column);

int zov_icon_view_get_markup_column(ZovIconView *icon_view);
void zov_icon_view_set_markup_column(ZovIconView *icon_view, int column);

// Layout

ZovIconViewLayoutMode zov_icon_view_get_layout_mode(ZovIconView *icon_view);
void zov_icon_view_set_layout_mode(ZovIconView *icon_view, ZovIconViewLayoutMode layout_mode);

// How the cells of one item are stacked.
GtkOrientation zov_icon_view_get_orientation(ZovIconView *icon_view);
void zov_icon_view_set_orientation(ZovIconView *icon_view, GtkOrientation orientation);

// The most items in a row; -1 or 0 for as many as fit.
int zov_icon_view_get_columns(ZovIconView *icon_view);
void zov_icon_view_set_columns(ZovIconView *icon_view, int columns);

// -1 for the width of the widest item.
int zov_icon_view_get_item_width(ZovIconView *icon_view);
void zov_icon_view_set_item_width(ZovIconView *icon_view, int item_width);

// Between the cells of one item.
int zov_icon_view_get_spacing(ZovIconView *icon_view);
void zov_icon_view_set_spacing(ZovIconView *icon_view, int spacing);

int zov_icon_view_get_row_spacing(ZovIconView *icon_view);
void zov_icon_view_set_row_spacing(ZovIconView *icon_view, int row_spacing);

// The rows layout ignores these two, and spreads its free width evenly.
int zov_icon_view_get_column_spacing(ZovIconView *icon_view);
void zov_icon_view_set_column_spacing(ZovIconView *icon_view, int column_spacing);

int zov_icon_view_get_margin(ZovIconView *icon_view);
void zov_icon_view_set_margin(ZovIconView *icon_view, int margin);

// An item is measured once, until its row changes. Call this when the cells would now measure otherwise.
void zov_icon_view_invalidate_sizes(ZovIconView *icon_view);

// Positions. Any out-parameter may be null; a path given through one is the caller's.

void zov_icon_view_widget_to_icon_coords(ZovIconView *icon_view, int x, int y, int *icon_x, int *icon_y);
void zov_icon_view_icon_to_widget_coords(ZovIconView *icon_view, int x, int y, int *widget_x, int *widget_y);

// In widget coordinates. Only the cells of an item count, not the room around them.
Owned<GtkTreePath> zov_icon_view_get_path_at_pos(ZovIconView *icon_view, int x, int y);

// The same in icon coordinates, which are those of the view's pointer events.
bool zov_icon_view_get_item_at_pos(ZovIconView *icon_view, int x, int y, GtkTreePath **path,
                                   GtkCellRenderer **cell);

bool zov_icon_view_get_visible_range(ZovIconView *icon_view, GtkTreePath **start_path,
                                     GtkTreePath **end_path);

// Waits, if it must, until the view is shown and laid out.
void zov_icon_view_scroll_to_path(ZovIconView *icon_view, GtkTreePath *path, bool use_align, float row_align,
                                  float col_align);

// Selection. Each call emits "selection-changed" at most once.

GtkSelectionMode zov_icon_view_get_selection_mode(ZovIconView *icon_view);
void zov_icon_view_set_selection_mode(ZovIconView *icon_view, GtkSelectionMode mode);

void zov_icon_view_select_path(ZovIconView *icon_view, GtkTreePath *path);
void zov_icon_view_unselect_path(ZovIconView *icon_view, GtkTreePath *path);
bool zov_icon_view_path_is_selected(ZovIconView *icon_view, GtkTreePath *path);
void zov_icon_view_unselect_all(ZovIconView *icon_view);

// These three need GTK_SELECTION_MULTIPLE. The rows, in any order, become the whole selection.
void zov_icon_view_select_all(ZovIconView *icon_view);
void zov_icon_view_invert_selection(ZovIconView *icon_view);
void zov_icon_view_set_selected_rows(ZovIconView *icon_view, std::span<const int> rows);

// In the model's order.
std::vector<int> zov_icon_view_get_selected_rows(ZovIconView *icon_view);
List<Owned<GtkTreePath>> zov_icon_view_get_selected_items(ZovIconView *icon_view);
void zov_icon_view_selected_foreach(ZovIconView *icon_view, ZovIconViewForeachFunc func, gpointer data);

// The cursor and activation

bool zov_icon_view_get_cursor(ZovIconView *icon_view, GtkTreePath **path, GtkCellRenderer **cell);
void zov_icon_view_set_cursor(ZovIconView *icon_view, GtkTreePath *path, GtkCellRenderer *cell,
                              bool start_editing);

void zov_icon_view_item_activated(ZovIconView *icon_view, GtkTreePath *path);

bool zov_icon_view_get_single_click(ZovIconView *icon_view);
void zov_icon_view_set_single_click(ZovIconView *icon_view, bool single_click);

// After how many milliseconds the item under the pointer is selected in single-click mode; 0 for never.
guint zov_icon_view_get_single_click_timeout(ZovIconView *icon_view);
void zov_icon_view_set_single_click_timeout(ZovIconView *icon_view, guint single_click_timeout);

// Type-ahead search. A null function stands for the default one.

bool zov_icon_view_get_enable_search(ZovIconView *icon_view);
void zov_icon_view_set_enable_search(ZovIconView *icon_view, bool enable_search);

int zov_icon_view_get_search_column(ZovIconView *icon_view);
void zov_icon_view_set_search_column(ZovIconView *icon_view, int search_column);

ZovIconViewSearchEqualFunc zov_icon_view_get_search_equal_func(ZovIconView *icon_view);
void zov_icon_view_set_search_equal_func(ZovIconView *icon_view, ZovIconViewSearchEqualFunc search_equal_func,
                                         gpointer search_equal_data, GDestroyNotify search_equal_destroy);

ZovIconViewSearchPositionFunc zov_icon_view_get_search_position_func(ZovIconView *icon_view);
void zov_icon_view_set_search_position_func(ZovIconView *icon_view,
                                            ZovIconViewSearchPositionFunc search_position_func,
                                            gpointer search_position_data,
                                            GDestroyNotify search_position_destroy);

// The drop highlight, also for an owner that does its own drag and drop

void zov_icon_view_get_drag_dest_item(ZovIconView *icon_view, GtkTreePath **path,
                                      ZovIconViewDropPosition *position);
void zov_icon_view_set_drag_dest_item(ZovIconView *icon_view, GtkTreePath *path,
                                      ZovIconViewDropPosition position);

// In icon coordinates.
bool zov_icon_view_get_dest_item_at_pos(ZovIconView *icon_view, int drag_x, int drag_y, GtkTreePath **path,
                                        ZovIconViewDropPosition *position);

// Null while the view is not realized.
Ref<GdkPixmap> zov_icon_view_create_drag_icon(ZovIconView *icon_view, GtkTreePath *path);

// Drag and drop of rows, through the model's GtkTreeDragSource and GtkTreeDragDest

void zov_icon_view_enable_model_drag_source(ZovIconView *icon_view, GdkModifierType start_button_mask,
                                            const GtkTargetEntry *targets, int n_targets,
                                            GdkDragAction actions);
void zov_icon_view_enable_model_drag_dest(ZovIconView *icon_view, const GtkTargetEntry *targets,
                                          int n_targets, GdkDragAction actions);
void zov_icon_view_unset_model_drag_source(ZovIconView *icon_view);
void zov_icon_view_unset_model_drag_dest(ZovIconView *icon_view);

bool zov_icon_view_get_reorderable(ZovIconView *icon_view);
void zov_icon_view_set_reorderable(ZovIconView *icon_view, bool reorderable);
