// The drop highlight, and dragging rows through the model's own drag interfaces.
#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"

constexpr guint kScrollInterval = 50;
constexpr int kScrollEdge = 30;
constexpr int kDragButton = 1;

constexpr char kRowTargetName[] = "GTK_TREE_MODEL_ROW";
constexpr GtkTargetEntry kRowTarget = {const_cast<char *>(kRowTargetName), GTK_TARGET_SAME_WIDGET, 0};

// What a drag's context carries from one of its signals to the next.
constexpr char kSourceRowKey[] = "zov-icon-view-source-row";
constexpr char kDestRowKey[] = "zov-icon-view-dest-row";
constexpr char kStatusPendingKey[] = "zov-icon-view-status-pending";

namespace {

// A row that is still found after the model has changed. Without a reference, the start of an empty model.
struct DragRow {
  Owned<GtkTreeRowReference> reference;
  bool append = false;  // the place after the row is meant

  Owned<GtkTreePath> path() const {
    auto path = own(reference ? gtk_tree_row_reference_get_path(reference.get()) : gtk_tree_path_new_first());
    if (path && append)
      gtk_tree_path_next(path.get());
    return path;
  }
};

}  // namespace

static DragRow follow_row(ZovIconView *self, int row, bool append = false) {
  return {own(gtk_tree_row_reference_new(priv(self).model, zov_tree_path_new_for_row(row).get())), append};
}

static void attach_row(GdkDragContext *context, const char *key, DragRow row) {
  g_object_set_data_full(G_OBJECT(context), key, new DragRow(std::move(row)),
                         [](gpointer data) { delete static_cast<DragRow *>(data); });
}

static Owned<GtkTreePath> attached_path(GdkDragContext *context, const char *key) {
  DragRow *row = attached<DragRow>(context, key);
  return row ? row->path() : nullptr;
}

static void set_status_pending(GdkDragContext *context, GdkDragAction action) {
  g_object_set_data(G_OBJECT(context), kStatusPendingKey, GINT_TO_POINTER(action));
}

static bool model_implements(ZovIconView *self, GType interface, const char *handler) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(priv(self).model.get(), interface))
    return true;
  g_warning(
      "You must override the default '%s' handler on ZovIconView when using models that don't support the %s "
      "interface and enabling drag-and-drop. Connect to the signal and call g_signal_stop_emission_by_name() "
      "there, so that the default handler does not run.",
      handler, g_type_name(interface));
  return false;
}

// The source side

void maybe_begin_drag(ZovIconView *self, GdkEventMotion *event) {
  auto &view = priv(self);
  GtkWidget *widget = GTK_WIDGET(self);
  auto [held, row, point] = view.press;
  if (!view.source_targets || !held ||
      !gtk_drag_check_threshold(widget, point.x, point.y, event->x, event->y))
    return;
  view.press.held = false;
  if (row == kNoRow || !GTK_IS_TREE_DRAG_SOURCE(view.model.get()) ||
      !gtk_tree_drag_source_row_draggable(GTK_TREE_DRAG_SOURCE(view.model.get()),
                                          zov_tree_path_new_for_row(row).get()))
    return;
  if (GdkDragContext *context = gtk_drag_begin(widget, view.source_targets, view.source_actions, kDragButton,
                                               reinterpret_cast<GdkEvent *>(event)))
    attach_row(context, kSourceRowKey, follow_row(self, row));
}

static void drag_begin(ZovIconView *self, GdkDragContext *context) {
  auto &view = priv(self);
  if ((!view.source_targets && !view.dest_targets) || view.press.row == kNoRow)
    return;
  const GdkRectangle &area = view.items[view.press.row].area;
  if (auto icon = zov_icon_view_create_drag_icon(self, zov_tree_path_new_for_row(view.press.row).get()))
    gtk_drag_set_icon_pixmap(context, gdk_drawable_get_colormap(icon), icon, nullptr,
                             view.press.point.x - area.x + 1, view.press.point.y - area.y + 1);
}

static void drag_data_get(ZovIconView *self, GdkDragContext *context, GtkSelectionData *data) {
  GtkTreeModel *model = priv(self).model;
  auto path = attached_path(context, kSourceRowKey);
  if (!model || !priv(self).source_targets || !path)
    return;
  if (GTK_IS_TREE_DRAG_SOURCE(model) &&
      gtk_tree_drag_source_drag_data_get(GTK_TREE_DRAG_SOURCE(model), path.get(), data))
    return;
  if (zov_selection_data_get_target(data) == zov_atom_intern(kRowTargetName))
    gtk_tree_set_row_drag_data(data, model, path.get());
}

static void drag_data_delete(ZovIconView *self, GdkDragContext *context) {
  if (!priv(self).source_targets || !model_implements(self, GTK_TYPE_TREE_DRAG_SOURCE, "drag_data_delete"))
    return;
  if (auto path = attached_path(context, kSourceRowKey))
    gtk_tree_drag_source_drag_data_delete(GTK_TREE_DRAG_SOURCE(priv(self).model.get()), path.get());
  g_object_set_data(G_OBJECT(context), kSourceRowKey, nullptr);
}

// The destination side

static ZovIconViewDropPosition position_in(const GdkRectangle &area, int x, int y) {
  if (x < area.x + area.width / 4)
    return ZOV_ICON_VIEW_DROP_LEFT;
  if (x > area.x + 3 * area.width / 4)
    return ZOV_ICON_VIEW_DROP_RIGHT;
  if (y < area.y + area.height / 4)
    return ZOV_ICON_VIEW_DROP_ABOVE;
  if (y > area.y + 3 * area.height / 4)
    return ZOV_ICON_VIEW_DROP_BELOW;
  return ZOV_ICON_VIEW_DROP_INTO;
}

static void highlight(ZovIconView *self, ZovIconViewPrivate::Drop drop) {
  redraw_item(self, std::exchange(priv(self).drop, drop).row);
  redraw_item(self, drop.row);
}

static void clear_highlight(ZovIconView *self) {
  highlight(self, {kNoRow, ZOV_ICON_VIEW_DROP_LEFT});
}

static void drag_leave(ZovIconView *self) {
  clear_highlight(self);
  priv(self).autoscroll.cancel();
}

// Highlights the place under a point of the widget. Gives the target to ask for, or GDK_NONE.
static GdkAtom aim_drop(ZovIconView *self, GdkDragContext *context, int x, int y) {
  auto &view = priv(self);
  if (!view.dest_targets || !view.model) {
    drag_leave(self);
    return GDK_NONE;
  }
  GdkAtom target = gtk_drag_dest_find_target(GTK_WIDGET(self), context, view.dest_targets);
  if (target == GDK_NONE)
    return GDK_NONE;

  zov_icon_view_widget_to_icon_coords(self, x, y, &x, &y);
  if (int row = item_at(self, x, y); row != kNoRow)
    highlight(self, {row, position_in(view.items[row].area, x, y)});
  else if (view.items.size() > 0)
    highlight(self, {view.items.size() - 1, ZOV_ICON_VIEW_DROP_BELOW});
  else
    highlight(self, {kNoRow, ZOV_ICON_VIEW_DROP_ABOVE, true});
  return target;
}

// Where in the model the highlight would put a new row.
static std::optional<DragRow> destination(ZovIconView *self) {
  auto &view = priv(self);
  auto [row, position, into_empty_view] = view.drop;
  if (row == kNoRow)
    return into_empty_view ? std::optional(DragRow{}) : std::nullopt;
  bool after = position == ZOV_ICON_VIEW_DROP_RIGHT || position == ZOV_ICON_VIEW_DROP_BELOW;
  return after && view.items.has(row + 1) ? follow_row(self, row + 1) : follow_row(self, row, after);
}

static bool scroll_near_edges(ZovIconView *self) {
  auto depth = [](int position, int size) {
    return position < kScrollEdge ? position - kScrollEdge : std::max(0, position - size + kScrollEdge);
  };
  int x, y;
  gdk_window_get_pointer(zov_widget_get_window(GTK_WIDGET(self)), &x, &y, nullptr);
  GdkRectangle visible = visible_area(self);
  scroll_by(priv(self).vertical.adjustment, depth(y, visible.height));
  scroll_by(priv(self).horizontal.adjustment, depth(x, visible.width));
  return true;
}

static bool drag_motion(ZovIconView *self, GdkDragContext *context, int x, int y, guint time) {
  GtkWidget *widget = GTK_WIDGET(self);
  GdkAtom target = aim_drop(self, context, x, y);
  if (target == GDK_NONE)
    return false;
  if (!priv(self).autoscroll)
    priv(self).autoscroll.every(kScrollInterval, G_PRIORITY_DEFAULT,
                                [self] { return scroll_near_edges(self); });

  GdkDragAction action = zov_drag_context_get_suggested_action(context);
  if (gtk_drag_get_source_widget(context) == widget &&
      (zov_drag_context_get_actions(context) & GDK_ACTION_MOVE))
    action = GDK_ACTION_MOVE;

  // Whether a row may come here is for the model to say, once it has seen the row.
  bool ask_model = target == zov_atom_intern(kRowTargetName);
  set_status_pending(context, ask_model ? action : GdkDragAction());
  if (ask_model)
    gtk_drag_get_data(widget, context, target, time);
  else
    gdk_drag_status(context, action, time);
  return true;
}

static bool drag_drop(ZovIconView *self, GdkDragContext *context, int x, int y, guint time) {
  priv(self).autoscroll.cancel();
  if (!priv(self).dest_targets || !model_implements(self, GTK_TYPE_TREE_DRAG_DEST, "drag_drop"))
    return false;
  GdkAtom target = aim_drop(self, context, x, y);
  if (target == GDK_NONE)
    return false;
  set_status_pending(context, {});
  attach_row(context, kDestRowKey, *destination(self));
  clear_highlight(self);
  gtk_drag_get_data(GTK_WIDGET(self), context, target, time);
  return true;
}

static void drag_data_received(ZovIconView *self, GdkDragContext *context, int, int, GtkSelectionData *data,
                               guint, guint time) {
  if (!priv(self).dest_targets || !model_implements(self, GTK_TYPE_TREE_DRAG_DEST, "drag_data_received"))
    return;
  GtkTreeDragDest *model = GTK_TREE_DRAG_DEST(priv(self).model.get());

  if (auto action = GdkDragAction(GPOINTER_TO_INT(attached<void>(context, kStatusPendingKey)))) {
    auto row = destination(self);
    bool possible = row && gtk_tree_drag_dest_row_drop_possible(model, row->path().get(), data);
    gdk_drag_status(context, possible ? action : GdkDragAction(), time);
    if (!possible)
      clear_highlight(self);
  } else if (attached<DragRow>(context, kDestRowKey)) {
    auto path = attached_path(context, kDestRowKey);
    bool accepted = path && zov_selection_data_get_length(data) >= 0 &&
                    gtk_tree_drag_dest_drag_data_received(model, path.get(), data);
    bool move = gdk_drag_context_get_selected_action(context) == GDK_ACTION_MOVE;
    g_object_set_data(G_OBJECT(context), kDestRowKey, nullptr);
    gtk_drag_finish(context, accepted, accepted && move, time);
  }
}

void install_drag_and_drop(ZovIconViewClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->drag_begin = slot<drag_begin>;
  widget_class->drag_data_get = slot<drag_data_get>;
  widget_class->drag_data_delete = slot<drag_data_delete>;
  widget_class->drag_leave = slot<drag_leave>;
  widget_class->drag_motion = slot<drag_motion>;
  widget_class->drag_drop = slot<drag_drop>;
  widget_class->drag_data_received = slot<drag_data_received>;
}

void zov_icon_view_get_drag_dest_item(ZovIconView *icon_view, GtkTreePath **path,
                                      ZovIconViewDropPosition *position) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  give_path(priv(icon_view).drop.row, path);
  if (position)
    *position = priv(icon_view).drop.position;
}

void zov_icon_view_set_drag_dest_item(ZovIconView *icon_view, GtkTreePath *path,
                                      ZovIconViewDropPosition position) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  if (!path)
    return highlight(icon_view, {kNoRow, position});
  bool into_empty_view = position == ZOV_ICON_VIEW_DROP_ABOVE && zov_tree_path_get_row(path) == 0 &&
                         priv(icon_view).items.size() == 0;
  highlight(icon_view, {row_of(icon_view, path), position, into_empty_view});
}

bool zov_icon_view_get_dest_item_at_pos(ZovIconView *icon_view, int drag_x, int drag_y, GtkTreePath **path,
                                        ZovIconViewDropPosition *position) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), false);
  g_return_val_if_fail(drag_x >= 0, false);
  g_return_val_if_fail(drag_y >= 0, false);
  ZOV_RETURN_UNLESS(priv(icon_view).bin_window, "icon_view->priv->bin_window != NULL", false);
  int row = item_at(icon_view, drag_x, drag_y);
  give_path(row, path);
  if (row != kNoRow && position)
    *position = position_in(priv(icon_view).items[row].area, drag_x, drag_y);
  return row != kNoRow;
}

static void set_reorderable_flag(ZovIconView *self, bool reorderable) {
  store_property(self, priv(self).reorderable, reorderable, "reorderable");
}

// The toolkit is given no targets and no button: it only routes the signals, and the view decides.
void zov_icon_view_enable_model_drag_source(ZovIconView *icon_view, GdkModifierType,
                                            const GtkTargetEntry *targets, int n_targets,
                                            GdkDragAction actions) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  gtk_drag_source_set(GTK_WIDGET(icon_view), {}, nullptr, 0, actions);
  priv(icon_view).source_targets = adopt(gtk_target_list_new(targets, n_targets));
  priv(icon_view).source_actions = actions;
  set_reorderable_flag(icon_view, false);
}

void zov_icon_view_enable_model_drag_dest(ZovIconView *icon_view, const GtkTargetEntry *targets,
                                          int n_targets, GdkDragAction actions) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  gtk_drag_dest_set(GTK_WIDGET(icon_view), {}, nullptr, 0, actions);
  priv(icon_view).dest_targets = adopt(gtk_target_list_new(targets, n_targets));
  set_reorderable_flag(icon_view, false);
}

void zov_icon_view_unset_model_drag_source(ZovIconView *icon_view) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  if (std::exchange(priv(icon_view).source_targets, nullptr))
    gtk_drag_source_unset(GTK_WIDGET(icon_view));
  set_reorderable_flag(icon_view, false);
}

void zov_icon_view_unset_model_drag_dest(ZovIconView *icon_view) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  if (std::exchange(priv(icon_view).dest_targets, nullptr))
    gtk_drag_dest_unset(GTK_WIDGET(icon_view));
  set_reorderable_flag(icon_view, false);
}

bool zov_icon_view_get_reorderable(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), false);
  return priv(icon_view).reorderable;
}

void zov_icon_view_set_reorderable(ZovIconView *icon_view, bool reorderable) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  if (priv(icon_view).reorderable == reorderable)
    return;
  if (reorderable) {
    zov_icon_view_enable_model_drag_source(icon_view, GDK_BUTTON1_MASK, &kRowTarget, 1, GDK_ACTION_MOVE);
    zov_icon_view_enable_model_drag_dest(icon_view, &kRowTarget, 1, GDK_ACTION_MOVE);
  } else {
    zov_icon_view_unset_model_drag_source(icon_view);
    zov_icon_view_unset_model_drag_dest(icon_view);
  }
  set_reorderable_flag(icon_view, reorderable);
}
