#include "widgets/zov-tree-view.h"

#include <algorithm>

#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-setup.h"

constexpr guint kFirstButton = 1;

struct ZovTreeViewPrivate {
  bool single_click = false;
  guint single_click_timeout = 0;
  bool release_activates = false;
  Owned<GtkTreePath> hover_path;
  Source hover_timer;

  bool holding_changes = false;
  bool change_held = false;
};

ZOV_DEFINE_TYPE(ZovTreeView, zov_tree_view, GTK_TYPE_TREE_VIEW)

static GtkWidgetClass *parent_class() {
  return GTK_WIDGET_CLASS(zov_tree_view_parent_class);
}

static GtkTreeSelection *selection_of(ZovTreeView *self) {
  return gtk_tree_view_get_selection(GTK_TREE_VIEW(self));
}

// This is the selection's first handler, so it can keep "changed" from all the others.
static void hold_change(ZovTreeView *self) {
  if (!priv(self).holding_changes)
    return;
  priv(self).change_held = true;
  g_signal_stop_emission_by_name(selection_of(self), "changed");
}

static void change_selection_once(ZovTreeView *self, const std::function<void()> &change) {
  auto &view = priv(self);
  bool nested = std::exchange(view.holding_changes, true);
  change();
  view.holding_changes = nested;
  if (!nested && std::exchange(view.change_held, false))
    g_signal_emit_by_name(selection_of(self), "changed");
}

static List<Owned<GtkTreePath>> selected_paths(ZovTreeView *self) {
  return List<Owned<GtkTreePath>>::adopt(gtk_tree_selection_get_selected_rows(selection_of(self), nullptr));
}

static void select_again(ZovTreeView *self, GList *paths) {
  change_selection_once(self, [&] {
    for (GtkTreePath *path : items<GtkTreePath>(paths))
      gtk_tree_selection_select_path(selection_of(self), path);
  });
}

static bool is_selected(ZovTreeView *self, const Owned<GtkTreePath> &path) {
  return path && selection_of(self) && gtk_tree_selection_path_is_selected(selection_of(self), path.get());
}

static void set_cursor(ZovTreeView *self, const Owned<GtkTreePath> &path, GtkTreeViewColumn *column) {
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(self), path.get(), column, FALSE);
}

static bool over_rows(ZovTreeView *self, GdkWindow *window) {
  return window == gtk_tree_view_get_bin_window(GTK_TREE_VIEW(self));
}

static Owned<GtkTreePath> path_at(ZovTreeView *self, double x, double y,
                                  GtkTreeViewColumn **column = nullptr) {
  Owned<GtkTreePath> path;
  gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(self), x, y, out(path), column, nullptr, nullptr);
  return path;
}

static bool without_modifier(guint state) {
  return !(state & gtk_accelerator_get_default_mod_mask());
}

// The parent class does not wait for GDK_2BUTTON_PRESS: it activates a row at the plain press just before.
static bool completes_double_click(GdkEventButton *event) {
  auto next = own(gdk_event_peek());
  return event->type == GDK_2BUTTON_PRESS ||
         (next && next->type == GDK_2BUTTON_PRESS && next->button.time == event->time);
}

static bool button_press(ZovTreeView *self, GdkEventButton *event) {
  auto &view = priv(self);
  view.release_activates = false;
  view.hover_timer.cancel();
  if (!over_rows(self, event->window))
    return parent_class()->button_press_event(GTK_WIDGET(self), event);

  auto path = path_at(self, event->x, event->y);
  if (!path && without_modifier(event->state))
    gtk_tree_selection_unselect_all(selection_of(self));
  if (view.single_click && completes_double_click(event))
    return true;
  bool plain = event->type == GDK_BUTTON_PRESS && without_modifier(event->state);
  view.release_activates = view.single_click && plain && event->button == kFirstButton;

  // The press may start a drag of the whole selection, which the parent class narrows to the one row.
  List<Owned<GtkTreePath>> selected;
  if (plain && is_selected(self, path))
    selected = selected_paths(self);
  bool handled = parent_class()->button_press_event(GTK_WIDGET(self), event);
  if (is_selected(self, path))
    select_again(self, selected);
  return handled;
}

static bool button_release(ZovTreeView *self, GdkEventButton *event) {
  auto &view = priv(self);
  if (over_rows(self, event->window) && !gtk_tree_view_is_rubber_banding_active(GTK_TREE_VIEW(self))) {
    GtkTreeViewColumn *column = nullptr;
    auto path = path_at(self, event->x, event->y, &column);
    if (std::exchange(view.release_activates, false) && view.single_click) {
      if (path)
        gtk_tree_view_row_activated(GTK_TREE_VIEW(self), path.get(), column);
    } else if (without_modifier(event->state) && is_selected(self, path)) {
      change_selection_once(self, [&] { set_cursor(self, path, column); });
    }
  }
  return parent_class()->button_release_event(GTK_WIDGET(self), event);
}

// Does what a click with these modifiers would, short of activating the row.
static void select_row(ZovTreeView *self, const Owned<GtkTreePath> &path, guint modifiers) {
  GtkTreeSelection *selection = selection_of(self);
  GtkSelectionMode mode = gtk_tree_selection_get_mode(selection);
  bool multiple = mode == GTK_SELECTION_MULTIPLE;
  bool control = modifiers & GDK_CONTROL_MASK;
  bool was_selected = is_selected(self, path);
  Owned<GtkTreePath> cursor;
  GtkTreeViewColumn *column;
  gtk_tree_view_get_cursor(GTK_TREE_VIEW(self), out(cursor), &column);

  if (multiple && (modifiers & GDK_SHIFT_MASK)) {
    if (was_selected)
      return;
    gtk_tree_selection_unselect_all(selection);
    if (cursor)
      gtk_tree_selection_select_range(selection, path.get(), cursor.get());
    else
      set_cursor(self, path, column);
    return;
  }

  // Setting the cursor selects its row alone.
  auto selected = selected_paths(self);
  set_cursor(self, path, column);
  if (multiple && (control || was_selected))
    select_again(self, selected);
  if (control && was_selected && mode != GTK_SELECTION_BROWSE)
    gtk_tree_selection_unselect_path(selection, path.get());
}

static void select_hovered_row(ZovTreeView *self, guint modifiers) {
  auto &view = priv(self);
  GtkTreeModel *model = gtk_tree_view_get_model(GTK_TREE_VIEW(self));
  GtkTreeIter iter;
  if (!zov_widget_has_focus(GTK_WIDGET(self)) || !view.single_click || !view.hover_path || !model ||
      !gtk_tree_model_get_iter(model, &iter, view.hover_path.get()))
    return;
  auto path = own(gtk_tree_path_copy(view.hover_path.get()));
  gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(self), path.get(), nullptr, FALSE, 0, 0);
  change_selection_once(self, [&] { select_row(self, path, modifiers); });
}

// Either may be null.
static bool same_path(GtkTreePath *a, GtkTreePath *b) {
  return a && b ? gtk_tree_path_compare(a, b) == 0 : a == b;
}

static void hover(ZovTreeView *self, GdkEventMotion *event) {
  auto &view = priv(self);
  auto path = path_at(self, event->x, event->y);
  if (same_path(path.get(), view.hover_path.get()))
    return;
  view.hover_path = std::move(path);
  zov_window_show_hand_cursor(event->window, view.hover_path != nullptr);
  if (view.hover_path && view.single_click_timeout > 0)
    view.hover_timer.after(view.single_click_timeout, G_PRIORITY_LOW,
                           [self, modifiers = event->state] { select_hovered_row(self, modifiers); });
}

static bool motion_notify(ZovTreeView *self, GdkEventMotion *event) {
  if (priv(self).single_click && over_rows(self, event->window))
    hover(self, event);
  return parent_class()->motion_notify_event(GTK_WIDGET(self), event);
}

static void forget_hover(ZovTreeView *self) {
  priv(self).hover_timer.cancel();
  priv(self).hover_path.reset();
  if (zov_widget_get_realized(GTK_WIDGET(self)))
    zov_window_show_hand_cursor(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(self)), false);
}

static bool leave_notify(ZovTreeView *self, GdkEventCrossing *event) {
  forget_hover(self);
  priv(self).release_activates = false;
  return parent_class()->leave_notify_event(GTK_WIDGET(self), event);
}

static void drag_begin(ZovTreeView *self, GdkDragContext *context) {
  priv(self).release_activates = false;
  parent_class()->drag_begin(GTK_WIDGET(self), context);
}

static bool move_cursor(ZovTreeView *self, GtkMovementStep step, int count) {
  forget_hover(self);
  return GTK_TREE_VIEW_CLASS(parent_class())->move_cursor(GTK_TREE_VIEW(self), step, count);
}

static void dispose(ZovTreeView *self) {
  priv(self).hover_timer.cancel();
  G_OBJECT_CLASS(parent_class())->dispose(G_OBJECT(self));
}

static void zov_tree_view_class_init(ZovTreeViewClass *klass) {
  _zov_i18n_init();
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->button_press_event = slot<button_press>;
  widget_class->button_release_event = slot<button_release>;
  widget_class->motion_notify_event = slot<motion_notify>;
  widget_class->leave_notify_event = slot<leave_notify>;
  widget_class->drag_begin = slot<drag_begin>;
  GTK_TREE_VIEW_CLASS(klass)->move_cursor = slot<move_cursor>;

  define_property(klass,
                  g_param_spec_boolean("single-click", _("Single Click"),
                                       _("Whether the items in the view can be activated with single clicks"),
                                       FALSE, G_PARAM_READWRITE),
                  zov_tree_view_get_single_click, zov_tree_view_set_single_click);
  define_property(klass,
                  g_param_spec_uint("single-click-timeout", _("Single Click Timeout"),
                                    _("The amount of time after which the item under the mouse cursor will "
                                      "be selected automatically in single click mode"),
                                    0, G_MAXUINT, 0, G_PARAM_READWRITE),
                  zov_tree_view_get_single_click_timeout, zov_tree_view_set_single_click_timeout);
}

static void zov_tree_view_init(ZovTreeView *self) {
  connect_for_life(selection_of(self), "changed", [self] { hold_change(self); });
}

GtkWidget *zov_tree_view_new() {
  return gtk_widget_new(zov_tree_view_get_type(), nullptr);
}

bool zov_tree_view_get_single_click(ZovTreeView *tree_view) {
  g_return_val_if_fail(ZOV_IS_TREE_VIEW(tree_view), false);
  return priv(tree_view).single_click;
}

void zov_tree_view_set_single_click(ZovTreeView *tree_view, bool single_click) {
  g_return_if_fail(ZOV_IS_TREE_VIEW(tree_view));
  if (std::exchange(priv(tree_view).single_click, single_click) != single_click)
    g_object_notify(G_OBJECT(tree_view), "single-click");
}

guint zov_tree_view_get_single_click_timeout(ZovTreeView *tree_view) {
  g_return_val_if_fail(ZOV_IS_TREE_VIEW(tree_view), 0);
  return priv(tree_view).single_click_timeout;
}

void zov_tree_view_set_single_click_timeout(ZovTreeView *tree_view, guint single_click_timeout) {
  g_return_if_fail(ZOV_IS_TREE_VIEW(tree_view));
  if (std::exchange(priv(tree_view).single_click_timeout, single_click_timeout) == single_click_timeout)
    return;
  priv(tree_view).hover_timer.cancel();
  g_object_notify(G_OBJECT(tree_view), "single-click-timeout");
}

std::vector<int> zov_tree_view_get_selected_rows(ZovTreeView *tree_view) {
  g_return_val_if_fail(ZOV_IS_TREE_VIEW(tree_view), std::vector<int>());
  std::vector<int> rows;
  auto collect = [](GtkTreeModel *, GtkTreePath *path, GtkTreeIter *, gpointer rows) {
    static_cast<std::vector<int> *>(rows)->push_back(zov_tree_path_get_row(path));
  };
  gtk_tree_selection_selected_foreach(selection_of(tree_view), collect, &rows);
  return rows;
}

// One flag for each row of the model, set for `rows`.
static std::vector<bool> flag_rows(ZovTreeView *self, std::span<const int> rows) {
  GtkTreeModel *model = gtk_tree_view_get_model(GTK_TREE_VIEW(self));
  std::vector<bool> flags(model ? gtk_tree_model_iter_n_children(model, nullptr) : 0);
  for (int row : rows) {
    if (row >= 0 && row < std::ssize(flags))
      flags[row] = true;
  }
  return flags;
}

// Run by run, since the toolkit takes much longer over the same rows one at a time.
static void select_flagged_rows(ZovTreeView *self, const std::vector<bool> &flags) {
  change_selection_once(self, [&] {
    for (auto run = flags.begin(); run != flags.end();) {
      auto end = std::find(run, flags.end(), !*run);
      auto apply = *run ? gtk_tree_selection_select_range : gtk_tree_selection_unselect_range;
      apply(selection_of(self), zov_tree_path_new_for_row(run - flags.begin()).get(),
            zov_tree_path_new_for_row(end - flags.begin() - 1).get());
      run = end;
    }
  });
}

void zov_tree_view_set_selected_rows(ZovTreeView *tree_view, std::span<const int> rows) {
  g_return_if_fail(ZOV_IS_TREE_VIEW(tree_view));
  select_flagged_rows(tree_view, flag_rows(tree_view, rows));
}

void zov_tree_view_invert_selection(ZovTreeView *tree_view) {
  g_return_if_fail(ZOV_IS_TREE_VIEW(tree_view));
  std::vector<bool> flags = flag_rows(tree_view, zov_tree_view_get_selected_rows(tree_view));
  flags.flip();
  select_flagged_rows(tree_view, flags);
}
