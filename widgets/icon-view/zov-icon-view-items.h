// The items of an icon view, by row. Made for very long lists: an item costs less than 100 bytes, and neither
// finding, adding or removing one nor clearing a small selection walks the others.
#pragma once

#include <deque>
#include <ranges>
#include <span>
#include <vector>

#include "util/kit.h"

constexpr int kNoRow = -1;

// From the first row up to, but without, the second.
using ZovRowRange = std::ranges::iota_view<int, int>;

struct ZovCellSize {
  gint16 width = 0;
  gint16 height = -1;  // negative for a cell that the item does not show

  bool shown() const { return height >= 0; }
};

struct ZovIconViewItem {
  GtkTreeIter iter;        // good only when the model's iterators persist
  GdkRectangle area;       // from the last layout
  GtkRequisition natural;  // from the last measurement
  int line;                // its row of the grid; in the columns layout, its column
  int place;               // within the line
  bool measured : 1;
  bool resized : 1;  // measured anew since the last layout
  bool placed : 1;   // has been through a layout
  bool selected : 1;
  bool selected_before_band : 1;
};

class ZovIconViewItems {
 public:
  int size() const { return order_.size() - gap_size_; }
  bool has(int row) const { return row >= 0 && row < size(); }
  ZovRowRange rows() const { return {0, size()}; }

  ZovIconViewItem &operator[](int row) { return records_[record_of(row)]; }
  const ZovIconViewItem &operator[](int row) const { return records_[record_of(row)]; }

  void insert(int row, const GtkTreeIter &iter);
  void erase(int row);
  void clear();

  // Row i becomes what row new_order[i] was.
  void reorder(const int *new_order);

  // A new number of cells forgets every cell's size.
  int cell_count() const { return cell_count_; }
  void set_cell_count(int count);
  std::span<ZovCellSize> cell_sizes(int row);
  std::span<const ZovCellSize> cell_sizes(int row) const;

  // The only way to change an item's `selected`. False when it was so already.
  bool set_selected(int row, bool selected);

  // No row outside it is selected.
  ZovRowRange selection_bounds() const { return {selection_begin_, selection_end_}; }

 private:
  int record_of(int row) const { return order_[row < gap_begin_ ? row : row + gap_size_]; }
  void move_gap(int row);
  int new_record();

  // Records never move, and those of removed rows are used again.
  std::deque<ZovIconViewItem> records_;
  std::vector<ZovCellSize> cell_sizes_;
  std::vector<int> free_records_;
  int cell_count_ = 0;

  // The record of each row, with a gap where the last change was: changes mostly come in runs.
  std::vector<int> order_;
  int gap_begin_ = 0;
  int gap_size_ = 0;

  int selected_count_ = 0;
  int selection_begin_ = 0;
  int selection_end_ = 0;
};
