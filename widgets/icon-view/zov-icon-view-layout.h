// Where the measured items of an icon view, and their cells, belong. Arithmetic only: it needs no screen.
// A line is a row of the grid in the rows layout, and a column in the columns layout.
#pragma once

#include "widgets/icon-view/zov-icon-view-items.h"
#include "widgets/icon-view/zov-icon-view.h"

struct ZovIconViewLayoutOptions {
  ZovIconViewLayoutMode mode = ZOV_ICON_VIEW_LAYOUT_ROWS;
  GtkOrientation orientation = GTK_ORIENTATION_VERTICAL;
  int columns = -1;
  int item_width = -1;
  int spacing = 0;
  int row_spacing = 6;
  int column_spacing = 6;
  int margin = 6;

  // From the widget.
  GtkRequisition window = {};
  int focus_width = 0;
  bool right_to_left = false;

  bool in_rows() const { return mode == ZOV_ICON_VIEW_LAYOUT_ROWS; }
  bool stacked() const { return orientation == GTK_ORIENTATION_VERTICAL; }
};

struct ZovCellPacking {
  bool pack_end = false;
  float xalign = 0;
  float yalign = 0;
  int xpad = 0;
  int ypad = 0;
};

struct ZovCellPlace {
  int cell;
  GdkRectangle box;   // what the cell asked for; it takes the clicks
  GdkRectangle area;  // its whole share of the item; it draws there
};

// The size of an item with these cells.
GtkRequisition zov_icon_view_natural_size(std::span<const ZovCellSize> cells,
                                          const ZovIconViewLayoutOptions &options);

class ZovIconViewLayout {
 public:
  explicit ZovIconViewLayout(ZovIconViewItems &items) : items_(items) {}

  // Gives every item its area, line and place.
  void run(const ZovIconViewLayoutOptions &options);

  // To be called when rows come, go or move. The items stay where the user saw them until the next run.
  void rows_changed() { in_order_ = false; }

  void clear();

  GtkRequisition extent() const { return extent_; }

  // Every item that touches the rectangle is among these rows.
  ZovRowRange rows_near(const GdkRectangle &rectangle) const;

  // The row with the same place in the line before (-1) or after (1), or kNoRow. Needs a fresh run.
  int row_across(int row, int direction) const;

  // The cells that a placed item shows, in the order of `packing`.
  std::vector<ZovCellPlace> place_cells(int row, std::span<const ZovCellPacking> packing) const;

 private:
  struct Line {
    int first_row;
    int begin, end;  // in the direction of scrolling
  };

  void run_rows();
  void run_columns();
  void hold_scrollbar(GtkRequisition old_window, GtkRequisition old_extent);
  int spread_rows(int column_width, int limit);
  int flow_rows(int column_width, int limit, int gap, int top_margin);
  int flow_columns(int row_height, int limit);
  int close_line(ZovRowRange rows, int begin);
  int largest(int GtkRequisition::*natural, int GdkRectangle::*current) const;
  int first_row_of(int line) const;

  ZovIconViewItems &items_;
  ZovIconViewLayoutOptions options_;
  GtkRequisition extent_ = {};
  std::optional<int> held_length_;  // the true one, while the extent is stretched to keep a scrollbar
  int first_line_length_ = 0;
  bool in_order_ = true;
  std::vector<Line> lines_;

  // For each line and cell, the largest size among the line's items.
  std::vector<ZovCellSize> line_cells_;
};
