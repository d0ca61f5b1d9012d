// The key bindings, and moving the cursor.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"

namespace {

struct Movement {
  guint key;
  guint keypad_key;
  GtkMovementStep step;
  int count;
};

}  // namespace

constexpr Movement kMovements[] = {
    {GDK_KEY_Up, GDK_KEY_KP_Up, GTK_MOVEMENT_DISPLAY_LINES, -1},
    {GDK_KEY_Down, GDK_KEY_KP_Down, GTK_MOVEMENT_DISPLAY_LINES, 1},
    {GDK_KEY_Left, GDK_KEY_KP_Left, GTK_MOVEMENT_VISUAL_POSITIONS, -1},
    {GDK_KEY_Right, GDK_KEY_KP_Right, GTK_MOVEMENT_VISUAL_POSITIONS, 1},
    {GDK_KEY_Page_Up, GDK_KEY_KP_Page_Up, GTK_MOVEMENT_PAGES, -1},
    {GDK_KEY_Page_Down, GDK_KEY_KP_Page_Down, GTK_MOVEMENT_PAGES, 1},
    {GDK_KEY_Home, GDK_KEY_KP_Home, GTK_MOVEMENT_BUFFER_ENDS, -1},
    {GDK_KEY_End, GDK_KEY_KP_End, GTK_MOVEMENT_BUFFER_ENDS, 1},
};

// The cells of an item that the cursor stops at: those that react, else the text.
static std::vector<int> cursor_stops(ZovIconView *self, int row) {
  auto &cells = priv(self).cells;
  apply_row(self, row);
  std::vector<int> stops;
  int text_cell = cells.empty() ? kNoCell : 0;
  for (bool pack_end : {false, true}) {
    for (int cell = 0; cell < std::ssize(cells); ++cell) {
      GtkCellRenderer *renderer = cells[cell].renderer;
      if (cells[cell].pack_end != pack_end || !zov_cell_renderer_get_visible(renderer))
        continue;
      if (GTK_IS_CELL_RENDERER_TEXT(renderer))
        text_cell = cell;
      if (zov_cell_renderer_get_mode(renderer) != GTK_CELL_RENDERER_MODE_INERT)
        stops.push_back(cell);
    }
  }
  return stops.empty() ? std::vector{text_cell} : stops;
}

// Spends as much of `count` as it can on the cells of one item; kNoCell when some is left.
static int move_among_cells(ZovIconView *self, ZovIconViewHit from, int direction, int &count) {
  std::vector<int> stops = cursor_stops(self, from.row);
  int last = stops.size() - 1;
  int index = std::ranges::find(stops, from.cell) - stops.begin();
  if (index > last)
    index = direction > 0 ? 0 : last;
  index += count;
  count = index - std::clamp(index, 0, last);
  return count == 0 ? stops[index] : kNoCell;
}

static ZovIconViewHit step_target(ZovIconView *self, GtkOrientation orientation, int count) {
  auto &view = priv(self);
  int direction = count > 0 ? 1 : -1;
  bool along_line = view.options.in_rows() == (orientation == GTK_ORIENTATION_HORIZONTAL);

  for (ZovIconViewHit target{view.cursor, view.cursor_cell}; view.items.has(target.row); count -= direction) {
    if (orientation == view.options.orientation)
      target.cell = move_among_cells(self, target, direction, count);
    if (count == 0)
      return target;
    target.row = along_line ? target.row + direction : view.layout.row_across(target.row, direction);
  }
  return {};
}

// The farthest item of the cursor's column that is at most `count` pages away.
static int page_target(ZovIconView *self, int count) {
  auto &view = priv(self);
  const ZovIconViewItem &start = view.items[view.cursor];
  int direction = count > 0 ? 1 : -1;
  int reach = std::abs(count) * zov_adjustment_get_page_size(view.vertical.adjustment);

  int target = view.cursor;
  for (int row = target + direction; view.items.has(row); row += direction) {
    const ZovIconViewItem &item = view.items[row];
    if (std::abs(item.area.y - start.area.y) > reach || (!view.options.in_rows() && item.line != start.line))
      break;
    if (!view.options.in_rows() || item.place == start.place)
      target = row;
  }
  return target;
}

static ZovIconViewHit find_target(ZovIconView *self, GtkMovementStep step, int count) {
  auto &view = priv(self);
  int last = view.items.size() - 1;
  if (last < 0)
    return {};
  if (step == GTK_MOVEMENT_BUFFER_ENDS)
    return {count < 0 ? 0 : last};
  if (view.cursor == kNoRow)
    return {count > 0 ? 0 : last};

  switch (step) {
    case GTK_MOVEMENT_LOGICAL_POSITIONS:
    case GTK_MOVEMENT_VISUAL_POSITIONS:
      return step_target(self, GTK_ORIENTATION_HORIZONTAL, count);
    case GTK_MOVEMENT_DISPLAY_LINES:
      return step_target(self, GTK_ORIENTATION_VERTICAL, count);
    case GTK_MOVEMENT_PAGES:
      return {page_target(self, count)};
    default:
      g_return_val_if_reached(ZovIconViewHit{});
  }
}

// Control moves the cursor alone; Shift selects from the anchor.
static void go_to(ZovIconView *self, ZovIconViewHit target) {
  auto &view = priv(self);
  GdkModifierType modifiers{};
  gtk_get_current_event_state(&modifiers);
  bool control = modifiers & GDK_CONTROL_MASK;
  bool extend = (modifiers & GDK_SHIFT_MASK) && !control && view.selection_mode == GTK_SELECTION_MULTIPLE;

  scroll_to_item(self, target.row, view.anchor);
  if (!extend || view.anchor == kNoRow)
    view.anchor = target.row;
  set_cursor_item(self, target.row, target.cell);
  if (control || view.selection_mode == GTK_SELECTION_NONE)
    return;
  clear_selection(self);
  emit_selection_changed(self, select_range(self, view.anchor, target.row));
}

static bool zov_icon_view_real_move_cursor(ZovIconView *self, GtkMovementStep step, int count) {
  if (!zov_widget_has_focus(GTK_WIDGET(self)))
    return false;
  commit_editing(self);
  priv(self).draw_focus = true;
  finish_layout(self);
  if (ZovIconViewHit target = find_target(self, step, count); target.row != kNoRow)
    go_to(self, target);
  return true;
}

static bool activate_cursor_item(ZovIconView *self) {
  auto &view = priv(self);
  if (view.cursor == kNoRow)
    return false;
  if (view.cursor_cell == kNoCell || !activate_cell(self, view.cursor, view.cursor_cell, nullptr))
    zov_icon_view_item_activated(self, zov_tree_path_new_for_row(view.cursor).get());
  return true;
}

static bool key_press(ZovIconView *self, GdkEventKey *event) {
  return icon_view_parent_class()->key_press_event(GTK_WIDGET(self), event) || type_ahead(self, event);
}

void install_keys(ZovIconViewClass *klass) {
  GTK_WIDGET_CLASS(klass)->key_press_event = slot<key_press>;
  klass->move_cursor = slot<zov_icon_view_real_move_cursor>;
  klass->activate_cursor_item = slot<activate_cursor_item>;

  GtkBindingSet *bindings = gtk_binding_set_by_class(klass);
  auto bind = [bindings](guint key, GdkModifierType modifiers, const char *signal) {
    gtk_binding_entry_add_signal(bindings, key, modifiers, signal, 0);
  };
  auto bind_movement = [bindings](guint key, GdkModifierType modifiers, GtkMovementStep step, int count) {
    gtk_binding_entry_add_signal(bindings, key, modifiers, "move-cursor", 2, G_TYPE_ENUM, step, G_TYPE_INT,
                                 count);
  };

  bind(GDK_KEY_a, GDK_CONTROL_MASK, "select-all");
  bind(GDK_KEY_a, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "unselect-all");
  bind(GDK_KEY_space, GDK_CONTROL_MASK, "toggle-cursor-item");
  for (guint key : {GDK_KEY_space, GDK_KEY_Return, GDK_KEY_ISO_Enter, GDK_KEY_KP_Enter})
    bind(key, {}, "activate-cursor-item");
  for (guint key : {GDK_KEY_f, GDK_KEY_F})
    bind(key, GDK_CONTROL_MASK, "start-interactive-search");

  bind_movement(GDK_KEY_p, GDK_CONTROL_MASK, GTK_MOVEMENT_DISPLAY_LINES, -1);
  bind_movement(GDK_KEY_n, GDK_CONTROL_MASK, GTK_MOVEMENT_DISPLAY_LINES, 1);
  for (auto [key, keypad_key, step, count] : kMovements) {
    for (auto modifiers :
         {GdkModifierType(), GDK_SHIFT_MASK, GDK_CONTROL_MASK, GDK_CONTROL_MASK | GDK_SHIFT_MASK}) {
      bind_movement(key, modifiers, step, count);
      bind_movement(keypad_key, modifiers, step, count);
    }
  }
}
