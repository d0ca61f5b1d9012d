/*
 * Implements the rows, clicks and menus that the lists in the side panes share. A subclass fills
 * in the columns, the preferences and the two hooks of the class, and hands its model to
 * lorvan_places_view_set_up(). A press arms `pressed_button`, and the release opens the selected
 * row by way of lorvan_places_view_open() and the subclass's `open`. The context menu is begun
 * here and finished by `fill_menu`. Drops are refused by default, but there are helpers that find
 * the row under the pointer and mark it.
 */
#include "app/panes/lorvan-places-view.h"

#include "app/actions/lorvan-menus.h"
#include "app/core/lorvan-preferences.h"
#include "app/panes/lorvan-shortcuts-icon-renderer.h"
#include "util/zov-binding.h"
#include "util/zov-callbacks.h"
#include "util/zov-gtk-extensions.h"

struct LorvanPlacesViewPrivate {
  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  Ref<GtkCellRenderer> icon_renderer = sink(lorvan_shortcuts_icon_renderer_new());
  // Connected to the icon renderer with bare pointers to the column and the view, and therefore
  // cut in dispose().
  Connections handlers;
  guint pressed_button = kNoButton;  // opens the selected row when it is released
};

ZOV_DEFINE_ABSTRACT_TYPE(LorvanPlacesView, lorvan_places_view, GTK_TYPE_TREE_VIEW)

static GtkWidgetClass *parent_class() {
  return GTK_WIDGET_CLASS(lorvan_places_view_parent_class);
}

// `place` and `row` are declared ahead of the menu and so outlive it, which the items' captures by
// reference need. `path` has to name an existing row, since `row` is taken from it.
static void run_menu(LorvanPlacesView *self, GtkTreePath *path, GdkEventButton *event) {
  LorvanPlace place = lorvan_places_view_get_place(self, path);
  GtkTreeIter row;
  gtk_tree_model_get_iter(gtk_tree_view_get_model(GTK_TREE_VIEW(self)), &row, path);

  LorvanPlaceMenu menu(GTK_WIDGET(self), place);
  menu.add(_("_Open"), GTK_STOCK_OPEN, bool(place), [&] { lorvan_places_view_open(self, place); });
  menu.add(_("Open in New Window"), nullptr, bool(place),
           [&] { lorvan_places_open_in_new_window(GTK_WIDGET(self), place); });
  menu.add_separator();
  menu.add_volume_items();
  menu.add_trash_item();
  LORVAN_PLACES_VIEW_GET_CLASS(self)->fill_menu(self, menu, &row);
  menu.run(event);
}

static bool popup_menu(LorvanPlacesView *self) {
  auto path = lorvan_places_view_get_selected_path(self);
  if (path)
    run_menu(self, path.get(), nullptr);
  // False, without a selection, tells GTK that the key was not handled.
  return bool(path);
}

static bool button_press(LorvanPlacesView *self, GdkEventButton *event) {
  GtkTreeView *view = GTK_TREE_VIEW(self);
  priv(self).pressed_button = kNoButton;
  // GTK reports a double click as press, release, press, double press, release. The second press
  // arms the button again and the double press has just disarmed it, so the row opens once, at the
  // first release.
  if (event->type != GDK_BUTTON_PRESS)
    return true;

  // The tree view moves the selection on a press, and the check below needs the outcome.
  bool handled = parent_class()->button_press_event(GTK_WIDGET(self), event);
  Owned<GtkTreePath> path;
  // The lookup expects coordinates of the bin window; those of another window of the tree would
  // hit the wrong row.
  if (event->window == gtk_tree_view_get_bin_window(view))
    gtk_tree_view_get_path_at_pos(view, event->x, event->y, out(path), nullptr, nullptr, nullptr);
  if (!path)
    return handled;

  // A press on another row's expander, or on a separator, leaves the selection where it was.
  bool selected = gtk_tree_selection_path_is_selected(gtk_tree_view_get_selection(view), path.get());
  // The menu is for the row under the pointer, selected or not. A press with a modifier held does
  // not arm the button, so its release opens nothing.
  if (event->button == kRightButton)
    run_menu(self, path.get(), event);
  else if (selected && !held_modifiers(event->state))
    priv(self).pressed_button = event->button;
  return true;
}

static bool button_release(LorvanPlacesView *self, GdkEventButton *event) {
  // Read and cleared in one step, so that one press gives one opening at most. The button that
  // comes up must be the one that was armed.
  bool clicked = std::exchange(priv(self).pressed_button, kNoButton) == event->button;
  bool handled = parent_class()->button_release_event(GTK_WIDGET(self), event);
  if (clicked && event->button == kLeftButton)
    lorvan_places_view_open(self, lorvan_places_view_get_selected_place(self));
  else if (clicked && event->button == kMiddleButton)
    lorvan_places_open_in_new_window(GTK_WIDGET(self), lorvan_places_view_get_selected_place(self));
  return handled;
}

static void drag_begin(LorvanPlacesView *self, GdkDragContext *context) {
  // A press that turned into a drag must not open the row when the button comes up.
  priv(self).pressed_button = kNoButton;
  parent_class()->drag_begin(GTK_WIDGET(self), context);
}

static void dispose(LorvanPlacesView *self) {
  priv(self).handlers.clear();
  G_OBJECT_CLASS(lorvan_places_view_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_places_view_class_init(LorvanPlacesViewClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->button_press_event = slot<button_press>;
  widget_class->button_release_event = slot<button_release>;
  widget_class->popup_menu = slot<popup_menu>;
  widget_class->drag_begin = slot<drag_begin>;

  // The tree view's own handling of drops is for models that take rows.
  widget_class->drag_motion = zov_return_false;
  widget_class->drag_drop = zov_return_false;
  widget_class->drag_data_received = zov_noop;
}

static void lorvan_places_view_init(LorvanPlacesView *self) {
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(self), FALSE);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(self), FALSE);
}

// Reads the column numbers and the preference names from the class, so the subclass must have set
// them in its class_init.
GtkCellRenderer *lorvan_places_view_set_up(LorvanPlacesView *view, gpointer model) {
  LorvanPlacesViewClass *klass = LORVAN_PLACES_VIEW_GET_CLASS(view);
  auto &state = priv(view);
  GtkCellRenderer *icon = state.icon_renderer;
  GtkCellRenderer *name = zov_cell_renderer_name_new();

  GtkTreeViewColumn *column = gtk_tree_view_column_new();
  gtk_tree_view_column_set_spacing(column, 2);
  gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_AUTOSIZE);
  gtk_tree_view_column_pack_start(column, icon, FALSE);
  // GTK sets both attributes for each row before it draws the cell, so a row without a volume
  // clears the one left by the row before.
  gtk_tree_view_column_set_attributes(column, icon, "file", klass->file_column, "volume",
                                      klass->volume_column, nullptr);
  gtk_tree_view_column_pack_start(column, name, TRUE);
  // A bookmark's or a volume's name may be of any length; the model keeps it whole, since it is what a
  // rename starts from, and the cell cuts it.
  gtk_tree_view_column_add_attribute(column, name, "text", klass->name_column);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);

  zov_binding_new(state.preferences, klass->icon_size_preference, icon, "size");
  zov_binding_new(state.preferences, klass->emblems_preference, icon, "emblems");
  // A new icon size changes the space that the rows need, while emblems take a mere redraw.
  state.handlers.add(icon, "notify::size", [column] { gtk_tree_view_column_queue_resize(column); });
  state.handlers.add(icon, "notify::emblems", [view] { gtk_widget_queue_draw(GTK_WIDGET(view)); });

  gtk_tree_view_set_model(GTK_TREE_VIEW(view), GTK_TREE_MODEL(model));
  return name;
}

LorvanPlace lorvan_places_view_get_place(LorvanPlacesView *view, GtkTreePath *path) {
  LorvanPlacesViewClass *klass = LORVAN_PLACES_VIEW_GET_CLASS(view);
  GtkTreeModel *model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  GtkTreeIter iter;
  // Null is let in so that the path of a missing selection can be passed straight on.
  if (!path || !gtk_tree_model_get_iter(model, &iter, path))
    return {};
  return {get_cell<Ref<LorvanFile>>(model, &iter, klass->file_column),
          get_cell<Ref<LorvanVfsVolume>>(model, &iter, klass->volume_column)};
}

Owned<GtkTreePath> lorvan_places_view_get_selected_path(LorvanPlacesView *view) {
  GtkTreeModel *model;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model, &iter))
    return nullptr;
  return own(gtk_tree_model_get_path(model, &iter));
}

LorvanPlace lorvan_places_view_get_selected_place(LorvanPlacesView *view) {
  return lorvan_places_view_get_place(view, lorvan_places_view_get_selected_path(view).get());
}

void lorvan_places_view_open(LorvanPlacesView *view, const LorvanPlace &place) {
  // The subclass hears nothing when there is no folder to show.
  if (auto folder = lorvan_places_open(GTK_WIDGET(view), place))
    LORVAN_PLACES_VIEW_GET_CLASS(view)->open(view, folder);
}

Owned<GtkTreePath> lorvan_places_view_get_row_at(LorvanPlacesView *view, int x, int y, double *depth) {
  GtkTreeView *tree_view = GTK_TREE_VIEW(view);
  gtk_tree_view_convert_widget_to_bin_window_coords(tree_view, x, y, &x, &y);
  Owned<GtkTreePath> path;
  gtk_tree_view_get_path_at_pos(tree_view, x, y, out(path), nullptr, nullptr, nullptr);
  // For a row that reaches from y 40 to 64, a point at 46 gives (46 - 40) / 24 = 0.25. Without a
  // row `depth` is left as it was.
  if (path && depth) {
    GdkRectangle area;
    gtk_tree_view_get_background_area(tree_view, path.get(), nullptr, &area);
    *depth = double(y - area.y) / area.height;
  }
  return path;
}

void lorvan_places_view_mark_drop(LorvanPlacesView *view, GtkTreePath *path, GtkTreeViewDropPosition position,
                                  LorvanFile *folder) {
  gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), path, position);
  g_object_set(priv(view).icon_renderer, "drop-file", folder, nullptr);
}

void lorvan_places_view_unmark_drop(LorvanPlacesView *view) {
  // A null path clears the mark in the tree. A change to a renderer's property repaints nothing by
  // itself, hence the redraw, which takes away the look of the drop folder.
  lorvan_places_view_mark_drop(view, nullptr, GTK_TREE_VIEW_DROP_BEFORE, nullptr);
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

void lorvan_places_view_put_in_pane(LorvanPlacesView *view, GtkScrolledWindow *pane,
                                    GtkPolicyType horizontal) {
  // A scrolled window that is being initialised has no adjustments yet to give its child.
  gtk_scrolled_window_set_hadjustment(pane, nullptr);
  gtk_scrolled_window_set_vadjustment(pane, nullptr);
  gtk_scrolled_window_set_shadow_type(pane, GTK_SHADOW_IN);
  gtk_scrolled_window_set_policy(pane, horizontal, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(pane), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
}
