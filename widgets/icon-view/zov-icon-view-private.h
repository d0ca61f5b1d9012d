// What the sources of ZovIconView share. Items are known by their row, cells by their place in `cells`.
#pragma once

#include "util/zov-check.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "widgets/icon-view/zov-icon-view-layout.h"

constexpr int kNoCell = -1;

// A C callback whose data is released with it.
template <typename Function>
struct ZovIconViewCallback {
  ZovIconViewCallback() = default;
  ZovIconViewCallback(Function function, gpointer user_data, GDestroyNotify destroy)
      : function(function),
        data(
            user_data, destroy ? destroy : [](gpointer) {}) {}

  Function function = nullptr;
  std::shared_ptr<void> data;
};

struct ZovIconViewCell {
  struct Attribute {
    std::string property;
    int column;
  };

  Ref<GtkCellRenderer> renderer;
  bool pack_end = false;
  std::vector<Attribute> attributes;
  ZovIconViewCallback<GtkCellLayoutDataFunc> data_func;
};

struct ZovIconViewPrivate {
  Ref<GtkTreeModel> model;
  Connections model_signals;
  bool iters_persist = false;
  ZovIconViewItems items;

  std::vector<ZovIconViewCell> cells;
  int pixbuf_column = -1;
  int text_column = -1;
  int markup_column = -1;
  Ref<GtkCellRenderer> pixbuf_cell;
  Ref<GtkCellRenderer> text_cell;

  ZovIconViewLayoutOptions options;
  ZovIconViewLayout layout{items};
  Source layout_timer;
  bool reordered = false;           // since the last layout
  GdkWindow *bin_window = nullptr;  // as large as the layout, and moved to scroll

  struct Scrollbar {
    Ref<GtkAdjustment> adjustment;
    Connection moved;
  } horizontal, vertical;

  // A zov_icon_view_scroll_to_path() that waits for the layout.
  struct ScrollRequest {
    int row = kNoRow;
    bool use_align = false;
    float row_align = 0;
    float col_align = 0;
  } scroll_request;
  Source deferred_scroll;
  Source autoscroll;  // under the rubber band or a drag

  GtkSelectionMode selection_mode = GTK_SELECTION_SINGLE;
  int anchor = kNoRow;
  int cursor = kNoRow;
  int cursor_cell = kNoCell;
  bool draw_focus = true;
  bool light_selection = false;

  int prelight = kNoRow;
  bool single_click = false;
  guint single_click_timeout = 0;
  Source hover_timer;

  // The first button went down on an item: this may become a click or a drag.
  struct Press {
    bool held = false;
    int row = kNoRow;
    GdkPoint point = {};
  } press;

  struct RubberBand {
    GdkPoint start;
    GdkPoint end;
    GdkColor fill;
    gpointer drag_site;        // whose handlers are blocked meanwhile
    int scroll_step = 0;       // how far the pointer is outside the window
    bool items_moved = false;  // since the last update
  };
  std::optional<RubberBand> band;

  struct Editor {
    Ref<GtkWidget> widget;
    Ref<GtkCellRenderer> renderer;
    int row = kNoRow;
    Connection removed;
    bool ending = false;
  } editor;

  struct Search {
    bool enabled = true;
    int column = -1;
    ZovIconViewCallback<ZovIconViewSearchEqualFunc> equal;
    ZovIconViewCallback<ZovIconViewSearchPositionFunc> position;
    Ref<GtkWidget> window;
    GtkWidget *entry = nullptr;
    Connection text_changed;
    Source hide_timer;
    int match = kNoRow;
  } search;

  // Each side is enabled while it has targets.
  Ref<GtkTargetList> source_targets;
  Ref<GtkTargetList> dest_targets;
  GdkDragAction source_actions = {};
  bool reorderable = false;

  struct Drop {
    int row = kNoRow;
    ZovIconViewDropPosition position = ZOV_ICON_VIEW_NO_DROP;
    bool into_empty_view = false;
  } drop;
};

struct ZovIconViewHit {
  int row = kNoRow;
  int cell = kNoCell;
};

// zov-icon-view.cc
GtkWidgetClass *icon_view_parent_class();

// Stores a property's value and notifies it, unless it is the same.
template <typename T>
void store_property(ZovIconView *self, T &field, T value, const char *property) {
  if (std::exchange(field, value) != value)
    g_object_notify(G_OBJECT(self), property);
}

// zov-icon-view-model.cc
GtkTreeIter iter_of(ZovIconView *self, int row);
int row_of(ZovIconView *self, GtkTreePath *path);  // kNoRow without an item
void give_path(int row, GtkTreePath **path);       // fills an out-parameter, if there is one

// zov-icon-view-cells.cc
void icon_view_cell_layout_init(GtkCellLayoutIface *iface);
int find_cell(ZovIconView *self, GtkCellRenderer *renderer);
void apply_row(ZovIconView *self, int row);
void measure_item(ZovIconView *self, int row);
std::vector<ZovCellPlace> place_cells(ZovIconView *self, int row);

// zov-icon-view-geometry.cc
void install_geometry(ZovIconViewClass *klass);
void queue_layout(ZovIconView *self);
void finish_layout(ZovIconView *self);  // runs a pending one now
int item_at(ZovIconView *self, int x, int y);
ZovIconViewHit cell_at(ZovIconView *self, int x, int y);  // leaves the row applied to the cells

// zov-icon-view-scrolling.cc
void install_scrolling(ZovIconViewClass *klass);
GdkRectangle visible_area(ZovIconView *self);
void scroll_to(GtkAdjustment *adjustment, double value);
void scroll_by(GtkAdjustment *adjustment, double distance);
void scroll_to_item(ZovIconView *self, int row, int reference, bool only_when_hidden = false);
bool defer_scroll_request(ZovIconView *self);  // true while a request is on its way

// zov-icon-view-drawing.cc
void install_drawing(ZovIconViewClass *klass);
void redraw_item(ZovIconView *self, int row);  // takes any row

// zov-icon-view-selection.cc. Those that answer whether anything changed emit nothing.
void install_selection(ZovIconViewClass *klass);
void emit_selection_changed(ZovIconView *self, bool changed = true);
bool set_selected(ZovIconView *self, int row, bool selected);
bool clear_selection(ZovIconView *self);
bool select_range(ZovIconView *self, int from, int to);
void set_cursor_item(ZovIconView *self, int row, int cell);

// zov-icon-view-mouse.cc
void install_mouse(ZovIconViewClass *klass);
void forget_hover(ZovIconView *self);

// zov-icon-view-rubber-band.cc
void start_rubber_band(ZovIconView *self, GdkPoint point);
void drag_rubber_band(ZovIconView *self, GdkEventMotion *event);
void update_rubber_band(ZovIconView *self);
void stop_rubber_band(ZovIconView *self);
GdkRectangle rubber_band_area(ZovIconView *self);
GdkColor rubber_band_color(ZovIconView *self);

// zov-icon-view-keys.cc
void install_keys(ZovIconViewClass *klass);

// zov-icon-view-editing.cc
void install_editing(ZovIconViewClass *klass);
bool activate_cell(ZovIconView *self, int row, int cell, GdkEvent *event);  // or edits it; false when inert
void start_editing(ZovIconView *self, int row, int cell, GdkEvent *event);
void cancel_editing(ZovIconView *self);
void commit_editing(ZovIconView *self);
void allocate_editor(ZovIconView *self);

// zov-icon-view-search.cc
void install_search(ZovIconViewClass *klass);
bool type_ahead(ZovIconView *self, GdkEventKey *event);
void hide_search(ZovIconView *self);
void reset_search(ZovIconView *self);

// zov-icon-view-dnd.cc
void install_drag_and_drop(ZovIconViewClass *klass);
void maybe_begin_drag(ZovIconView *self, GdkEventMotion *event);
