#include "widgets/icon-view/zov-icon-view-layout.h"

#include <algorithm>

// The size of the cells that an item has in `own`, when each takes the room given in `sizes`.
static GtkRequisition combine(std::span<const ZovCellSize> own, std::span<const ZovCellSize> sizes,
                              const ZovIconViewLayoutOptions &options) {
  GtkRequisition total{};
  for (size_t cell = 0; cell < own.size(); ++cell) {
    if (!own[cell].shown())
      continue;
    int width = sizes[cell].width, height = sizes[cell].height;
    int spacing = cell > 0 ? options.spacing : 0;
    if (options.stacked())
      total = {std::max(total.width, width), total.height + height + spacing};
    else
      total = {total.width + width + spacing, std::max(total.height, height)};
  }
  return total;
}

GtkRequisition zov_icon_view_natural_size(std::span<const ZovCellSize> cells,
                                          const ZovIconViewLayoutOptions &options) {
  return combine(cells, cells, options);
}

// How many places of a line an item needs.
static int span_of(int size, int place_size, int gap) {
  int step = place_size + gap;
  return size > step && step > 0 ? (size - 1) / step + 1 : 1;
}

void ZovIconViewLayout::run(const ZovIconViewLayoutOptions &options) {
  GtkRequisition old_window = std::exchange(options_, options).window;
  GtkRequisition old_extent = extent_;
  if (options.in_rows())
    run_rows();
  else
    run_columns();
  hold_scrollbar(old_window, old_extent);
  in_order_ = true;
}

// The margins shrink with the window, so the items may fit only because a scrollbar has taken room. The
// scrolled window would hide and show that bar without end; one pixel too many makes it stay.
void ZovIconViewLayout::hold_scrollbar(GtkRequisition old_window, GtkRequisition old_extent) {
  auto along = options_.in_rows() ? &GtkRequisition::height : &GtkRequisition::width;
  auto across = options_.in_rows() ? &GtkRequisition::width : &GtkRequisition::height;
  GtkRequisition window = options_.window;
  std::optional<int> held = std::exchange(held_length_, std::nullopt);
  if (extent_.*along > window.*along || window.*along != old_window.*along)
    return;

  bool bar_came = !held && old_extent.*along > window.*along && window.*across < old_window.*across;
  bool unchanged = held == extent_.*along && window.*across == old_window.*across;
  if (bar_came || unchanged)
    held_length_ = std::exchange(extent_.*along, window.*along + 1);
}

void ZovIconViewLayout::clear() {
  extent_ = {};
  held_length_.reset();
  first_line_length_ = 0;
  lines_ = std::vector<Line>();
  line_cells_ = std::vector<ZovCellSize>();
}

// An item that has not changed keeps the room it had, so that the grid does not shift when the largest goes.
int ZovIconViewLayout::largest(int GtkRequisition::*natural, int GdkRectangle::*current) const {
  int size = 0;
  for (int row : items_.rows()) {
    const ZovIconViewItem &item = items_[row];
    size = std::max(size, item.resized ? item.natural.*natural : item.area.*current);
  }
  return size;
}

// Both layouts refuse one more item in a line if that calls for a scrollbar: the bar would take the room
// again, and come and go for ever.
void ZovIconViewLayout::run_rows() {
  int column_width =
      options_.item_width >= 0 ? options_.item_width : largest(&GtkRequisition::width, &GdkRectangle::width);
  bool fitted = first_line_length_ > 0 && extent_.height <= options_.window.height;
  extent_.width = 0;
  int length = spread_rows(column_width, 0);
  if (length == first_line_length_ + 1 && fitted && extent_.height > options_.window.height)
    length = spread_rows(column_width, first_line_length_);
  first_line_length_ = length;
}

void ZovIconViewLayout::run_columns() {
  int row_height = largest(&GtkRequisition::height, &GdkRectangle::height);
  bool fitted = first_line_length_ > 0 && extent_.width <= options_.window.width;
  extent_.height = 0;
  int length = flow_columns(row_height, 0);
  if (length == first_line_length_ + 1 && fitted && extent_.width > options_.window.width)
    length = flow_columns(row_height, first_line_length_);
  first_line_length_ = length;
}

// Packs the rows tightly to learn how many items fit, then shares out the width that is left.
int ZovIconViewLayout::spread_rows(int column_width, int limit) {
  int length = flow_rows(column_width, limit, 0, 0);
  int share = (options_.window.width - extent_.width) / (length + 1);
  if (share <= 0)
    return length;

  // A lone, short row leaves so much width that its share would push it out of the window.
  int top_margin = share;
  if (lines_.size() <= 1)
    top_margin = std::clamp((options_.window.height - extent_.height) / 2, 0, share);
  return flow_rows(column_width, length, share, top_margin);
}

// Gives the number of items in the first row. A `limit` of 0 is none.
int ZovIconViewLayout::flow_rows(int column_width, int limit, int gap, int top_margin) {
  const int focus = options_.focus_width;
  const int trailing = gap + 2 * focus;
  lines_.clear();
  line_cells_.clear();

  int y = top_margin;
  for (int row = 0; row < items_.size();) {
    const int first = row;
    int used = 2 * (gap + focus);
    for (int place = 0; row < items_.size(); ++row) {
      ZovIconViewItem &item = items_[row];
      int span = span_of(item.natural.width, column_width, gap);
      int width = span * column_width + (span - 1) * gap;
      bool full = options_.columns > 0 ? place >= options_.columns : used + width > options_.window.width;
      if (row > first && (full || (limit > 0 && place >= limit)))
        break;

      int x = used - gap - focus;
      item.area.x = options_.right_to_left ? options_.window.width - width - x : x;
      item.area.y = y + focus;
      item.area.width = options_.stacked() ? std::max(width, item.natural.width) : width;
      item.place = std::exchange(place, place + span);
      used += width + trailing;
      if (used > extent_.width)
        extent_.width = used - trailing;
    }
    y = close_line({first, row}, y + focus) + focus + options_.row_spacing;
  }
  extent_.height = y + top_margin;
  return first_row_of(1);
}

// Gives the number of items in the first column.
int ZovIconViewLayout::flow_columns(int row_height, int limit) {
  const int focus = options_.focus_width;
  const int gap = options_.row_spacing;
  lines_.clear();
  line_cells_.clear();

  int x = options_.margin;
  for (int row = 0; row < items_.size();) {
    const int first = row;
    int used = 2 * (options_.margin + focus);
    for (int place = 0; row < items_.size(); ++row) {
      ZovIconViewItem &item = items_[row];
      int span = span_of(item.natural.height, row_height, gap);
      int height = span * row_height + (span - 1) * gap;
      int needed = used + height + gap + 2 * focus;
      if (row > first && (needed >= options_.window.height || (limit > 0 && place >= limit)))
        break;

      item.area.x = x;
      item.area.y = used - options_.margin;
      item.area.height = height;
      item.place = std::exchange(place, place + span);
      used = needed;
      extent_.height = std::max(extent_.height, used);
    }
    x = close_line({first, row}, x) + focus + options_.column_spacing;
  }
  extent_.width = x + options_.margin;
  return first_row_of(1);
}

// Makes the items of a line equally thick, cell by cell, and tells where the line ends.
int ZovIconViewLayout::close_line(ZovRowRange rows, int begin) {
  line_cells_.resize(line_cells_.size() + items_.cell_count());
  auto line_cells = std::span(line_cells_).last(items_.cell_count());
  for (int row : rows) {
    auto most = line_cells.begin();
    for (ZovCellSize size : items_.cell_sizes(row)) {
      *most = {std::max(most->width, size.width), std::max(most->height, size.height)};
      ++most;
    }
  }

  int thickness = 0;
  for (int row : rows) {
    ZovIconViewItem &item = items_[row];
    GtkRequisition size = combine(items_.cell_sizes(row), line_cells, options_);
    if (options_.in_rows())
      item.area.height = size.height;
    else
      item.area.width = size.width;
    thickness = std::max(thickness, options_.in_rows() ? size.height : size.width);
    item.line = lines_.size();
    item.placed = true;
    item.resized = false;
  }
  lines_.push_back({rows.front(), begin, begin + thickness});
  return begin + thickness;
}

int ZovIconViewLayout::first_row_of(int line) const {
  if (line < 0)
    return 0;
  return line < std::ssize(lines_) ? lines_[line].first_row : items_.size();
}

ZovRowRange ZovIconViewLayout::rows_near(const GdkRectangle &rectangle) const {
  if (!in_order_)
    return items_.rows();
  int begin = options_.in_rows() ? rectangle.y : rectangle.x;
  int end = begin + (options_.in_rows() ? rectangle.height : rectangle.width);
  auto first = std::ranges::lower_bound(lines_, begin, {}, &Line::end);
  auto beyond = std::ranges::upper_bound(lines_, end, {}, &Line::begin);

  // Padding lets a cell's box jut out of its line, hence one more on either side.
  return {first_row_of(first - lines_.begin() - 1), first_row_of(beyond - lines_.begin() + 1)};
}

int ZovIconViewLayout::row_across(int row, int direction) const {
  int line = items_[row].line + direction;
  for (int other : ZovRowRange(first_row_of(line), first_row_of(line + 1))) {
    if (items_[other].place == items_[row].place)
      return other;
  }
  return kNoRow;
}

static GdkRectangle align_box(const GdkRectangle &area, ZovCellSize size, const ZovCellPacking &packing,
                              bool right_to_left) {
  double xalign = right_to_left ? 1.0 - packing.xalign : packing.xalign;
  double yalign = packing.yalign;
  int x = area.x + xalign * (area.width - size.width - 2 * packing.xpad);
  int y = area.y + yalign * (area.height - size.height - 2 * packing.ypad);
  return {std::max(0, x), std::max(0, y), size.width, size.height};
}

std::vector<ZovCellPlace> ZovIconViewLayout::place_cells(int row,
                                                         std::span<const ZovCellPacking> packing) const {
  const ZovIconViewItem &item = items_[row];
  auto sizes = items_.cell_sizes(row);
  std::vector<ZovCellPlace> places;
  if (!item.placed || line_cells_.size() != lines_.size() * sizes.size())
    return places;

  GdkRectangle area = item.area;
  for (bool pack_end : {false, true}) {
    for (int cell = 0; cell < std::ssize(sizes); ++cell) {
      if (!sizes[cell].shown() || packing[cell].pack_end != pack_end)
        continue;
      if (options_.stacked())
        area.height = std::max(sizes[cell].height, line_cells_[item.line * sizes.size() + cell].height);
      else
        area.width = sizes[cell].width;
      places.push_back({cell, align_box(area, sizes[cell], packing[cell], options_.right_to_left), area});
      if (options_.stacked())
        area.y += area.height + options_.spacing;
      else
        area.x += area.width + options_.spacing;
    }
  }

  if (options_.right_to_left && !options_.stacked()) {
    for (ZovCellPlace &place : places) {
      for (GdkRectangle *part : {&place.box, &place.area})
        part->x = 2 * item.area.x + item.area.width - part->x - part->width;
    }
  }
  std::ranges::sort(places, {}, &ZovCellPlace::cell);
  return places;
}
