#include "widgets/icon-view/zov-icon-view-items.h"

#include <algorithm>

constexpr int kSmallestGap = 64;

void ZovIconViewItems::move_gap(int row) {
  auto first = order_.begin();
  if (row < gap_begin_)
    std::copy_backward(first + row, first + gap_begin_, first + gap_begin_ + gap_size_);
  else
    std::copy(first + gap_begin_ + gap_size_, first + row + gap_size_, first + gap_begin_);
  gap_begin_ = row;
}

int ZovIconViewItems::new_record() {
  if (free_records_.empty()) {
    records_.emplace_back();
    cell_sizes_.resize(records_.size() * cell_count_);
    return records_.size() - 1;
  }
  int record = free_records_.back();
  free_records_.pop_back();
  return record;
}

void ZovIconViewItems::insert(int row, const GtkTreeIter &iter) {
  if (gap_size_ == 0) {
    gap_begin_ = size();
    gap_size_ = std::max(kSmallestGap, gap_begin_ / 2);
    order_.resize(gap_begin_ + gap_size_);
  }
  move_gap(row);
  order_[gap_begin_++] = new_record();
  --gap_size_;
  (*this)[row] = {.iter = iter};

  if (row < selection_end_) {
    ++selection_end_;
    if (row <= selection_begin_)
      ++selection_begin_;
  }
}

void ZovIconViewItems::erase(int row) {
  if (size() == 1)
    return clear();
  set_selected(row, false);
  free_records_.push_back(record_of(row));
  move_gap(row);
  ++gap_size_;

  if (row < selection_begin_)
    --selection_begin_;
  if (row < selection_end_)
    --selection_end_;
}

void ZovIconViewItems::clear() {
  int cell_count = cell_count_;
  *this = {};
  cell_count_ = cell_count;
}

void ZovIconViewItems::reorder(const int *new_order) {
  std::vector<int> order(size());
  for (int row : rows())
    order[row] = record_of(new_order[row]);
  order_ = std::move(order);
  gap_begin_ = gap_size_ = 0;

  if (selected_count_ > 0) {
    selection_begin_ = 0;
    selection_end_ = size();
  }
}

void ZovIconViewItems::set_cell_count(int count) {
  if (std::exchange(cell_count_, count) != count)
    cell_sizes_.assign(records_.size() * count, {});
}

std::span<ZovCellSize> ZovIconViewItems::cell_sizes(int row) {
  return std::span(cell_sizes_).subspan(record_of(row) * cell_count_, cell_count_);
}

std::span<const ZovCellSize> ZovIconViewItems::cell_sizes(int row) const {
  return std::span(cell_sizes_).subspan(record_of(row) * cell_count_, cell_count_);
}

bool ZovIconViewItems::set_selected(int row, bool selected) {
  ZovIconViewItem &item = (*this)[row];
  if (item.selected == selected)
    return false;
  item.selected = selected;

  if (selected) {
    selection_begin_ = selected_count_++ == 0 ? row : std::min(selection_begin_, row);
    selection_end_ = std::max(selection_end_, row + 1);
  } else if (--selected_count_ == 0) {
    selection_begin_ = selection_end_ = 0;
  }
  return true;
}
