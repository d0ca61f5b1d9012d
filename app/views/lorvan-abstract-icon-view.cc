/*
 * Fits a ZovIconView into the standard view: the class hands the base's operations on to the grid,
 * and the instance puts the base's cell renderers into it and listens to its signals. Activating
 * an item, pressing Return and middle-clicking an item all lead to open_selection. A middle press
 * on empty space starts a gesture, which hooks further handlers to the grid until the button is
 * released. The sort order lives in the model, and the radio actions of the menu follow it as well
 * as set it.
 */
#include "app/views/lorvan-abstract-icon-view.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "app/views/lorvan-name-search.h"
#include "app/views/lorvan-standard-view-private.h"
#include "util/zov-gtk-accessors.h"
#include "widgets/icon-view/zov-icon-view.h"

constexpr int kDefaultSpacing = 6;
// These names serve twice: as style properties of this class and as the properties of the grid
// that style_set copies them to.
constexpr const char *kSpacingProperties[] = {"column-spacing", "row-spacing"};

// A gesture goes further than this in one direction, and less far in the other.
constexpr int kGestureDistance = 40;

// The search for the item nearest to the centre.
constexpr int kProbeStep = 10;
constexpr int kProbeReach = 190;

// The last field is the model column, so the current value of the radio group can go to the
// sortable as it is.
static const GtkRadioActionEntry kSortColumns[] = {
    {"sort-by-natural-order", nullptr, N_("Natural _order"), nullptr,
     N_("Keep items sorted as they are listed on the file system"), LORVAN_COLUMN_NONE},
    {"sort-by-name", nullptr, N_("Sort By _Name"), nullptr, N_("Keep items sorted by their name"),
     LORVAN_COLUMN_NAME},
    {"sort-by-size", nullptr, N_("Sort By _Size"), nullptr, N_("Keep items sorted by their size"),
     LORVAN_COLUMN_SIZE},
    {"sort-by-type", nullptr, N_("Sort By _Type"), nullptr, N_("Keep items sorted by their type"),
     LORVAN_COLUMN_TYPE},
    {"sort-by-mtime", nullptr, N_("Sort By Modification _Date"), nullptr,
     N_("Keep items sorted by their modification date"), LORVAN_COLUMN_DATE_MODIFIED},
};

// Here the value is the GtkSortType itself.
static const GtkRadioActionEntry kSortOrders[] = {
    {"sort-ascending", nullptr, N_("_Ascending"), nullptr, N_("Sort items in ascending order"),
     GTK_SORT_ASCENDING},
    {"sort-descending", nullptr, N_("_Descending"), nullptr, N_("Sort items in descending order"),
     GTK_SORT_DESCENDING},
};

// A drag with the middle button from empty space, in the coordinates of the window that it began in.
struct Gesture {
  // Both points are set when the button goes down, so a gesture without any motion has no
  // direction.
  GdkPoint start;
  GdkPoint current;
  Connections connections;
};

struct LorvanAbstractIconViewPrivate {
  ZovIconView *grid;
  std::optional<LorvanMenuMerge> menus;
  Connections connections;

  // One action stands for its whole radio group.
  GtkRadioAction *sort_column;
  GtkRadioAction *sort_order;
  Connection sort_column_chosen;
  Connection sort_order_chosen;

  LorvanNameSearch search;
  Gesture gesture;
  bool rows_were_drawn = false;
  Source recentring;
};

ZOV_DEFINE_ABSTRACT_TYPE(LorvanAbstractIconView, lorvan_abstract_icon_view, lorvan_standard_view_get_type())

static LorvanStandardView *base(LorvanAbstractIconView *self) {
  return &self->parent;
}

static GtkWidget *grid_widget(LorvanAbstractIconView *self) {
  return GTK_WIDGET(priv(self).grid);
}

// The standard view's operations

template <auto kOperation, typename... Arguments>
static auto on_grid(LorvanStandardView *view, Arguments... arguments) {
  // The argument types are deduced from the class slot that this is assigned to. The grid's
  // function must therefore take, after the grid, just what the slot takes after the view, and
  // return the same type.
  return kOperation(priv(LORVAN_ABSTRACT_ICON_VIEW(view)).grid, arguments...);
}

static void connect_ui_manager(LorvanAbstractIconView *self, GtkUIManager *ui_manager) {
  priv(self).menus.emplace(ui_manager, "menus/abstract-icon-view.ui", "LorvanAbstractIconView");
}

static void disconnect_ui_manager(LorvanAbstractIconView *self) {
  // The menus stay merged for as long as this object exists, so it must go before the manager
  // does.
  priv(self).menus.reset();
}

static void set_cursor(LorvanAbstractIconView *self, GtkTreePath *path, bool start_editing) {
  GtkCellRenderer *name = priv(base(self)).name_renderer;
  GtkCellRendererMode mode = zov_cell_renderer_get_mode(name);
  // The name can be edited just while its renderer is in the editable mode. It is put into that
  // mode for this one call, and the mode that it had before is restored afterwards, so that other
  // clicks on a name do not start editing.
  zov_cell_renderer_set_mode(name, GTK_CELL_RENDERER_MODE_EDITABLE);
  zov_icon_view_set_cursor(priv(self).grid, path, name, start_editing);
  zov_cell_renderer_set_mode(name, mode);
}

static Owned<GtkTreePath> get_path_at_pos(LorvanAbstractIconView *self, int x, int y) {
  // Coordinates that are not positive are answered here without asking the grid. find_central_item
  // counts on that, because its probes may go beyond the edge: in a grid 300 wide, the last one to
  // the left is at 150 - 190 = -40.
  return x > 0 && y > 0 ? zov_icon_view_get_path_at_pos(priv(self).grid, x, y) : nullptr;
}

static void highlight_path(LorvanAbstractIconView *self, GtkTreePath *path) {
  zov_icon_view_set_drag_dest_item(priv(self).grid, path, ZOV_ICON_VIEW_DROP_INTO);
}

// Sorting

static GtkTreeSortable *sortable_of(LorvanAbstractIconView *self) {
  return GTK_TREE_SORTABLE(priv(base(self)).model.get());
}

static void sort_as_chosen(LorvanAbstractIconView *self) {
  auto &view = priv(self);
  // The sortable takes column and order in a single call, so a change in either group passes on
  // both values.
  gtk_tree_sortable_set_sort_column_id(sortable_of(self),
                                       gtk_radio_action_get_current_value(view.sort_column),
                                       GtkSortType(gtk_radio_action_get_current_value(view.sort_order)));
}

static void show_sort_order(LorvanAbstractIconView *self) {
  auto &view = priv(self);
  int column;
  GtkSortType order;
  gtk_tree_sortable_get_sort_column_id(sortable_of(self), &column, &order);

  // Setting the radio actions would otherwise call sort_as_chosen, and after the first of the two
  // that would sort by the new column in the old order. The blocks last until the end of the
  // function.
  auto column_block = view.sort_column_chosen.block();
  auto order_block = view.sort_order_chosen.block();
  // The model may be sorted by a column that has no entry in this menu. The group then keeps its
  // value, as GTK warns about a value that none of its actions has.
  if (std::ranges::count(kSortColumns, column, &GtkRadioActionEntry::value) > 0)
    gtk_radio_action_set_current_value(view.sort_column, column);
  gtk_radio_action_set_current_value(view.sort_order, order);
}

static GtkRadioAction *add_radio_group(GtkActionGroup *group, std::span<const GtkRadioActionEntry> entries,
                                       int initial) {
  gtk_action_group_add_radio_actions(group, entries.data(), entries.size(), initial, nullptr, nullptr);
  // Any member would do, for GTK emits "changed" on all of a group and the current value is that
  // of the group. The first is taken, so the entries must not be empty.
  return GTK_RADIO_ACTION(gtk_action_group_get_action(group, entries.front().name));
}

static void add_sort_actions(LorvanAbstractIconView *self) {
  static const LorvanActionEntry<LorvanAbstractIconView> menu[] = {
      {"arrange-items-menu", nullptr, N_("Arran_ge Items")}};
  auto &view = priv(self);
  priv(base(self)).menus.add_actions(menu, self);
  GtkActionGroup *group = priv(base(self)).menus.group();
  view.sort_column = add_radio_group(group, kSortColumns, LORVAN_COLUMN_NAME);
  view.sort_order = add_radio_group(group, kSortOrders, GTK_SORT_ASCENDING);
  // Connected once both groups exist, since sort_as_chosen reads the two of them whichever has
  // changed.
  view.sort_column_chosen = connect(view.sort_column, "changed", [self] { sort_as_chosen(self); });
  view.sort_order_chosen = connect(view.sort_order, "changed", [self] { sort_as_chosen(self); });
  // Keeps the menu right when something other than the menu changes the sorting.
  view.connections.add(sortable_of(self), "sort-column-changed", [self] { show_sort_order(self); });
}

// Opening

// `other_window` asks for the opposite of the user's preference.
static void open_selection(LorvanAbstractIconView *self, bool other_window) {
  const Files &files = _lorvan_standard_view_get_selection(base(self));
  const char *action = "open";
  if (files.size() == 1 && lorvan_file_is_directory(files.front())) {
    // Works as an exclusive or: with the preference on, a plain activation opens a new window and
    // the opposite request stays in this one; with it off, it is the other way round. Just a
    // single folder has this choice, while files and larger selections use "open".
    bool new_window = get_property<bool>(priv(base(self)).preferences, "always-new-window") != other_window;
    action = new_window ? "open-in-new-window" : "open-in-same-window";
  }
  if (!files.empty())
    _lorvan_standard_view_activate_action(base(self), action);
}

static void item_activated(LorvanAbstractIconView *self, GtkTreePath *path) {
  GdkModifierType state;
  // The signal carries no event, so the state of the Control key has to be asked for.
  gdk_display_get_pointer(gtk_widget_get_display(GTK_WIDGET(self)), nullptr, nullptr, nullptr, &state);
  // What is opened is the selection, which could otherwise hold further items or not this one.
  _lorvan_standard_view_select_only(base(self), path);
  open_selection(self, state & GDK_CONTROL_MASK);
}

static bool key_pressed(LorvanAbstractIconView *self, GdkEventKey *event) {
  GdkModifierType modifiers = held_modifiers(event->state);
  // Return counts alone or with Control. With further modifiers it is left to the other handlers.
  if (event->keyval != GDK_Return || (modifiers & ~GDK_CONTROL_MASK))
    return false;
  open_selection(self, modifiers == GDK_CONTROL_MASK);
  return true;
}

// Gestures

static const char *action_for(const Gesture &gesture) {
  // Window coordinates grow downwards, so a negative `down` is a movement up. A drag of 50 right
  // and 10 down means forward, one of 10 left and 60 up means the parent folder. One of 50 right
  // and 50 down is too slanted, and exactly 40 is both too short for the long side and too long
  // for the short one. All of these give null.
  int right = gesture.current.x - gesture.start.x;
  int down = gesture.current.y - gesture.start.y;
  if (std::abs(down) > kGestureDistance && std::abs(right) < kGestureDistance)
    return down < 0 ? "/main-menu/go-menu/open-parent-in-same-window" : "/main-menu/view-menu/reload";
  if (std::abs(right) > kGestureDistance && std::abs(down) < kGestureDistance)
    return right < 0 ? "/main-menu/go-menu/back" : "/main-menu/go-menu/forward";
  return nullptr;
}

static GdkRectangle icon_area_for(const Gesture &gesture) {
  int width, height;
  gtk_icon_size_lookup(GTK_ICON_SIZE_DIALOG, &width, &height);
  // The icon is centred on the point where the drag began and does not follow the pointer. For a
  // size of 48 by 48 and a start at 100, 100 the area begins at 76, 76.
  return {gesture.start.x - width / 2, gesture.start.y - height / 2, width, height};
}

static bool draw_gesture(LorvanAbstractIconView *self, GdkEventExpose *event) {
  GtkWidget *grid = grid_widget(self);
  GtkStyle *style = zov_widget_get_style(grid);
  GtkAction *action = _lorvan_standard_view_find_action(base(self), action_for(priv(self).gesture));
  // An undecided gesture has no action, and an action may lack a stock icon. Either way nothing is
  // drawn.
  const char *stock_id = action ? gtk_action_get_stock_id(action) : nullptr;
  GtkIconSet *icons = stock_id ? gtk_style_lookup_icon_set(style, stock_id) : nullptr;
  if (!icons)
    return false;

  // A direction whose action is unavailable at the moment, such as back without a history, shows a
  // greyed icon.
  GtkStateType state = gtk_action_is_sensitive(action) ? GTK_STATE_NORMAL : GTK_STATE_INSENSITIVE;
  auto icon = adopt(gtk_icon_set_render_icon(icons, style, gtk_widget_get_direction(grid), state,
                                             GTK_ICON_SIZE_DIALOG, grid, nullptr));
  GdkRectangle area = icon_area_for(priv(self).gesture);
  gdk_draw_pixbuf(event->window, nullptr, icon, 0, 0, area.x, area.y, -1, -1, GDK_RGB_DITHER_NORMAL, 0, 0);
  return false;
}

static bool continue_gesture(LorvanAbstractIconView *self, GdkEventMotion *event) {
  Gesture &gesture = priv(self).gesture;
  gesture.current = {int(event->x), int(event->y)};
  GdkRectangle area = icon_area_for(gesture);
  // The icon is all that a movement can change, so redrawing its area is enough.
  gdk_window_invalidate_rect(event->window, &area, TRUE);
  return false;
}

static bool finish_gesture(LorvanAbstractIconView *self) {
  Gesture &gesture = priv(self).gesture;
  // The handlers go before the action is activated, as it may load another folder, and a gesture
  // must not go on there. The points stay behind, so the action can still be derived from them.
  gesture.connections.clear();
  // Drawn again without the expose handler, the grid loses the icon.
  gtk_widget_queue_draw(grid_widget(self));
  _lorvan_standard_view_activate_action(base(self), action_for(gesture));
  return true;
}

static void begin_gesture(LorvanAbstractIconView *self, GdkEventButton *press) {
  Gesture &gesture = priv(self).gesture;
  gesture.start = gesture.current = {int(press->x), int(press->y)};
  // Handlers of an earlier gesture that never saw its button released would otherwise be doubled.
  gesture.connections.clear();
  GtkWidget *grid = grid_widget(self);
  // Runs after the grid's own handler, so that the icon lies on top of the items.
  gesture.connections.add_after(grid, "expose-event",
                                [self](GdkEventExpose *event) { return draw_gesture(self, event); });
  gesture.connections.add(grid, "motion-notify-event",
                          [self](GdkEventMotion *event) { return continue_gesture(self, event); });
  gesture.connections.add(grid, "button-release-event", [self] { return finish_gesture(self); });
}

// Clicks

static void right_click(LorvanAbstractIconView *self, GtkTreePath *path, GdkEventButton *event) {
  if (path) {
    _lorvan_standard_view_right_click_row(base(self), path, event);
  } else if (!held_modifiers(event->state)) {
    // With nothing selected, the menu is about the folder and not about items elsewhere. A right
    // click on empty space with a modifier held does nothing.
    zov_icon_view_unselect_all(priv(self).grid);
    lorvan_standard_view_context_menu(base(self), event->button, event->time);
  }
}

static void middle_click(LorvanAbstractIconView *self, GtkTreePath *path, GdkEventButton *event) {
  if (path) {
    _lorvan_standard_view_select_only(base(self), path);
    // The middle button asks for the opposite of the preference, and Control turns that round once
    // more. With "always-new-window" off, a middle click opens a folder in a new window and
    // Control with a middle click in this one.
    open_selection(self, !(event->state & GDK_CONTROL_MASK));
  } else {
    begin_gesture(self, event);
  }
}

static bool button_pressed(LorvanAbstractIconView *self, GdkEventButton *event) {
  // Left clicks and the extra events of double and triple clicks go on to the grid.
  if (event->type != GDK_BUTTON_PRESS || (event->button != kRightButton && event->button != kMiddleButton))
    return false;
  Owned<GtkTreePath> path;
  // The path stays null over empty space, and both handlers take that as their second case.
  zov_icon_view_get_item_at_pos(priv(self).grid, event->x, event->y, out(path), nullptr);
  (event->button == kRightButton ? right_click : middle_click)(self, path.get(), event);
  // Stops the grid from acting on a press that has been dealt with here.
  return true;
}

// The look

static Owned<GtkTreePath> find_central_item(LorvanAbstractIconView *self) {
  GtkAllocation area = zov_widget_get_allocation(grid_widget(self));
  // Probes along the four diagonals from the middle outwards and takes the first hit. In an area
  // of 400 by 300 that is 200, 150 at first, then 190, 140 and 210, 140 and 210, 160 and 190, 160,
  // and so on.
  for (int distance = 0; distance <= kProbeReach; distance += kProbeStep) {
    for (auto [right, down] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      if (auto path =
              get_path_at_pos(self, area.width / 2 + right * distance, area.height / 2 + down * distance))
        return path;
    }
  }
  Owned<GtkTreePath> first;
  // Nothing near the middle, as when a few items fill just the top: the first visible item serves
  // instead. The result is null if there is none.
  zov_icon_view_get_visible_range(priv(self).grid, out(first), nullptr);
  return first;
}

static void zoom_changed(LorvanAbstractIconView *self) {
  auto &view = priv(self);

  // A folder that brings its own zoom level has no centre yet that anybody has seen.
  if (view.rows_were_drawn && !view.recentring) {
    // The centre has to be found while the old layout still stands, before the sizes are
    // invalidated below. While a scroll is pending, further zoom steps keep its item, so several
    // quick steps do not drift away from the place where they began. The shared pointer lets the
    // callback hold the path.
    if (std::shared_ptr<GtkTreePath> centre = find_central_item(self))
      view.recentring.when_idle(G_PRIORITY_DEFAULT_IDLE, [grid = view.grid, centre] {
        zov_icon_view_scroll_to_path(grid, centre.get(), true, 0.5, 0.5);
      });
  }
  zov_icon_view_invalidate_sizes(view.grid);
}

static void view_flags_changed(LorvanAbstractIconView *self) {
  // The comparison turns the masked bit into 0 or 1, the values of a gboolean, before it goes
  // through the variable arguments.
  g_object_set(priv(self).grid, "light-selection", (priv(base(self)).view_flags & kViewLightSelection) != 0,
               nullptr);
  zov_icon_view_invalidate_sizes(priv(self).grid);
}

static void model_changed(LorvanAbstractIconView *self) {
  auto &view = priv(self);
  view.rows_were_drawn = false;
  // The pending callback holds a path into the former model, which would point to an unrelated row
  // of the new one.
  view.recentring.cancel();
  // This is also called when the model is taken away, and then there is no column to search.
  if (zov_icon_view_get_model(view.grid))
    zov_icon_view_set_search_column(view.grid, LORVAN_COLUMN_NAME);
}

static void style_set(LorvanAbstractIconView *self, GtkStyle *previous) {
  for (const char *property : kSpacingProperties) {
    int spacing;
    gtk_widget_style_get(GTK_WIDGET(self), property, &spacing, nullptr);
    // The style can be set while the view has no child, so the grid is looked up here instead of
    // being taken from the private data.
    if (GtkWidget *grid = child_of(base(self)))
      g_object_set(grid, property, spacing, nullptr);
  }
  GTK_WIDGET_CLASS(lorvan_abstract_icon_view_parent_class)->style_set(GTK_WIDGET(self), previous);
}

// The class

static gboolean differs_from_key(GtkTreeModel *model, int column, const char *key, GtkTreeIter *iter,
                                 gpointer search) {
  auto name = get_cell<std::optional<std::string>>(model, iter, column);
  // GTK's convention for this function is inverted: false means that the row matches. A row
  // without a name therefore reports a difference.
  return !name || !static_cast<LorvanNameSearch *>(search)->matches(key, name->c_str());
}

static void dispose(LorvanAbstractIconView *self) {
  auto &view = priv(self);
  // The handlers use this object and its grid, so they go before the parent class disposes of the
  // children. The pending scroll holds a bare pointer to the grid and has to be cancelled for the
  // same reason.
  view.connections.clear();
  view.gesture.connections.clear();
  view.sort_column_chosen.disconnect();
  view.sort_order_chosen.disconnect();
  view.recentring.cancel();
  G_OBJECT_CLASS(lorvan_abstract_icon_view_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_abstract_icon_view_class_init(LorvanAbstractIconViewClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->style_set = slot<style_set>;
  for (const char *name : kSpacingProperties)
    gtk_widget_class_install_style_property(
        GTK_WIDGET_CLASS(klass),
        g_param_spec_int(name, name, name, 0, G_MAXINT, kDefaultSpacing, G_PARAM_READABLE));

  LorvanStandardViewClass *view_class = LORVAN_STANDARD_VIEW_CLASS(klass);
  view_class->connect_ui_manager = slot<connect_ui_manager>;
  view_class->disconnect_ui_manager = slot<disconnect_ui_manager>;
  // Operations that the grid offers in the same form go straight through; those with a function of
  // their own above need some work before or after the call.
  view_class->get_selected_items = on_grid<zov_icon_view_get_selected_rows>;
  view_class->select_all = on_grid<zov_icon_view_select_all>;
  view_class->unselect_all = on_grid<zov_icon_view_unselect_all>;
  view_class->select_path = on_grid<zov_icon_view_select_path>;
  view_class->unselect_path = on_grid<zov_icon_view_unselect_path>;
  view_class->path_is_selected = on_grid<zov_icon_view_path_is_selected>;
  view_class->set_selected_rows = on_grid<zov_icon_view_set_selected_rows>;
  view_class->invert_selection = on_grid<zov_icon_view_invert_selection>;
  view_class->scroll_to_path = on_grid<zov_icon_view_scroll_to_path>;
  view_class->get_visible_path_range = on_grid<zov_icon_view_get_visible_range>;
  view_class->set_cursor = slot<set_cursor>;
  view_class->get_path_at_pos = slot<get_path_at_pos>;
  view_class->highlight_path = slot<highlight_path>;
}

static void pack_cells(LorvanAbstractIconView *self) {
  auto &standard = priv(base(self));
  GtkCellLayout *layout = GTK_CELL_LAYOUT(priv(self).grid);
  // The icon takes just the room that it needs, while the name and the meta text share what is
  // left.
  gtk_cell_layout_pack_start(layout, standard.icon_renderer, FALSE);
  gtk_cell_layout_pack_start(layout, standard.name_renderer, TRUE);
  gtk_cell_layout_pack_end(layout, standard.meta_renderer, TRUE);
  for (GtkCellRenderer *cell :
       {standard.icon_renderer.get(), standard.name_renderer.get(), standard.meta_renderer.get()}) {
    // Lets the renderers take the state of their item into account when they draw.
    g_object_set(cell, "follow-state", TRUE, nullptr);
    _lorvan_standard_view_feed_renderer(layout, cell);
  }
}

static void lorvan_abstract_icon_view_init(LorvanAbstractIconView *self) {
  auto &view = priv(self);
  GtkWidget *grid = zov_icon_view_new();
  view.grid = ZOV_ICON_VIEW(grid);
  zov_icon_view_set_selection_mode(view.grid, GTK_SELECTION_MULTIPLE);
  zov_icon_view_set_enable_search(view.grid, true);
  // The grid keeps the address of the search object, which lies in the private data and so lasts
  // as long as this view.
  zov_icon_view_set_search_equal_func(view.grid, differs_from_key, &view.search, nullptr);
  gtk_container_add(GTK_CONTAINER(self), grid);
  gtk_widget_show(grid);
  // GObject initialises the parent class first, so the renderers, the model and the menus that
  // these two calls take from the base are already there.
  pack_cells(self);
  add_sort_actions(self);

  Connections &connections = view.connections;
  connections.add(grid, "selection-changed", [self] { lorvan_standard_view_selection_changed(base(self)); });
  connections.add(grid, "item-activated", [self](GtkTreePath *path) { item_activated(self, path); });
  connections.add(grid, "key-press-event", [self](GdkEventKey *event) { return key_pressed(self, event); });
  connections.add(grid, "button-press-event",
                  [self](GdkEventButton *event) { return button_pressed(self, event); });
  connections.add(grid, "notify::model", [self] { model_changed(self); });
  connections.add(grid, "expose-event", [self] {
    // From now on there is a centre that zooming should preserve. The false result lets the grid
    // go on to draw itself.
    priv(self).rows_were_drawn = true;
    return false;
  });
  // These two are properties of the view itself and not of the grid.
  connections.add(self, "notify::zoom-level", [self] { zoom_changed(self); });
  connections.add(self, "notify::view-flags", [self] { view_flags_changed(self); });
}
