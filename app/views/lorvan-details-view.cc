/*
 * Shows a folder in a tree view whose columns are created once and afterwards only shown, hidden,
 * moved or resized. The class initialiser fills in the operations of the standard view, partly
 * through small templates that forward to the tree or to its selection. In the other direction,
 * signal handlers on the tree report selection changes, clicks and activated rows to the standard
 * view. These handlers and those on the column model live in the private connections, which
 * dispose clears before it hands over to the parent class.
 */
#include "app/views/lorvan-details-view.h"

#include <algorithm>

#include "app/icons/lorvan-text-renderer.h"
#include "app/views/lorvan-column-editor.h"
#include "app/views/lorvan-column-model.h"
#include "app/views/lorvan-standard-view-private.h"
#include "util/zov-binding.h"
#include "util/zov-callbacks.h"
#include "util/zov-gtk-accessors.h"
#include "widgets/zov-tree-view.h"

constexpr int kMinimumColumnWidth = 50;
constexpr int kNameSpacing = 2;
constexpr int kTextPadding = 3;  // keeps the size apart from the text on its right

struct LorvanDetailsViewPrivate {
  // A plain pointer: the view is the container of the tree, and that holds the reference.
  GtkTreeView *tree;
  Ref<LorvanColumnModel> column_model = lorvan_column_model_get_default();
  std::array<Ref<GtkTreeViewColumn>, kShowableColumns> columns;  // by LorvanColumn
  bool fixed_columns = false;
  // Empty except between connect_ui_manager and disconnect_ui_manager.
  std::optional<LorvanMenuMerge> menus;
  Connections connections;
};

ZOV_DEFINE_TYPE(LorvanDetailsView, lorvan_details_view, lorvan_standard_view_get_type())

static LorvanStandardView *base(LorvanDetailsView *self) {
  return &self->parent;
}

static GtkTreeSelection *selection_of(LorvanDetailsView *self) {
  return gtk_tree_view_get_selection(priv(self).tree);
}

// The standard view's operations

template <auto kOperation, typename Result, typename... Arguments>
static Result on_selection(LorvanStandardView *view, Arguments... arguments) {
  // Result is deduced from the class slot that the function is assigned to, so the value GTK
  // returns is converted to whatever type the slot declares.
  return kOperation(selection_of(LORVAN_DETAILS_VIEW(view)), arguments...);
}

// Here the result type is that of kOperation itself, so it has to match the slot exactly.
template <auto kOperation, typename... Arguments>
static auto on_tree(LorvanStandardView *view, Arguments... arguments) {
  return kOperation(ZOV_TREE_VIEW(child_of(view)), arguments...);
}

static void connect_ui_manager(LorvanDetailsView *self, GtkUIManager *ui_manager) {
  // If a merge is still held, emplace destroys it before it builds the new one.
  priv(self).menus.emplace(ui_manager, "menus/details-view.ui", "LorvanDetailsView");
}

static void disconnect_ui_manager(LorvanDetailsView *self) {
  priv(self).menus.reset();
}

// Walks the columns in display order and takes the first visible one: with the order size, name,
// type and size hidden, that is the name column. It relies on the model having at least one
// visible column, since the position found is dereferenced directly.
static GtkTreeViewColumn *leftmost_column(LorvanDetailsView *self) {
  auto &view = priv(self);
  auto is_shown = std::bind_front(lorvan_column_model_get_column_visible, view.column_model.get());
  return view
      .columns[*std::ranges::find_if(lorvan_column_model_get_column_order(view.column_model), is_shown)];
}

static void set_cursor(LorvanDetailsView *self, GtkTreePath *path, bool start_editing) {
  GtkCellRenderer *name = priv(base(self)).name_renderer;
  GtkCellRendererMode mode = zov_cell_renderer_get_mode(name);
  // GTK starts editing only in a cell whose mode is editable. The mode is raised just for the call
  // and then put back, so that ordinary clicks do not begin an edit that the previous mode would
  // have ruled out.
  zov_cell_renderer_set_mode(name, GTK_CELL_RENDERER_MODE_EDITABLE);
  // An edit has to take place in the column that holds the name renderer, wherever the user has
  // put it; a mere move of the cursor uses the leftmost shown column.
  GtkTreeViewColumn *column =
      start_editing ? priv(self).columns[LORVAN_COLUMN_NAME].get() : leftmost_column(self);
  gtk_tree_view_set_cursor_on_cell(priv(self).tree, path, column, name, start_editing);
  zov_cell_renderer_set_mode(name, mode);
}

static void scroll_to_path(LorvanDetailsView *self, GtkTreePath *path, bool use_align, float row_align,
                           float col_align) {
  // Of a column wider than the view the toolkit would show the far end, which is blank in most rows.
  GtkTreeViewColumn *column = leftmost_column(self);
  // With a null column the tree scrolls vertically only and col_align has no effect. A column of
  // 900 pixels in a tree of 800 takes this way; one of exactly 800 does not.
  if (gtk_tree_view_column_get_width(column) > zov_widget_get_allocation(GTK_WIDGET(priv(self).tree)).width)
    column = nullptr;
  gtk_tree_view_scroll_to_cell(priv(self).tree, path, column, use_align, row_align, col_align);
}

static Owned<GtkTreePath> get_path_at_pos(LorvanDetailsView *self, int x, int y) {
  Owned<GtkTreePath> path;
  // GTK rejects negative coordinates here with a critical warning, so they give an empty path
  // without a call. The coordinates are those of the widget, unlike the ones row_at takes, and the
  // drop position beside the row is discarded.
  if (x >= 0 && y >= 0)
    gtk_tree_view_get_dest_row_at_pos(priv(self).tree, x, y, out(path), nullptr);
  return path;
}

static void highlight_path(LorvanDetailsView *self, GtkTreePath *path) {
  // A null path removes the highlight.
  gtk_tree_view_set_drag_dest_row(priv(self).tree, path, GTK_TREE_VIEW_DROP_INTO_OR_AFTER);
}

// Clicks

// In the coordinates of the window that holds the rows.
static Owned<GtkTreePath> row_at(LorvanDetailsView *self, int x, int y) {
  Owned<GtkTreePath> path;
  gtk_tree_view_get_path_at_pos(priv(self).tree, x, y, out(path), nullptr, nullptr, nullptr);
  return path;
}

static void middle_click(LorvanDetailsView *self, GtkTreePath *path, GdkEventButton *event) {
  Ref<LorvanFile> file = _lorvan_standard_view_file_at(base(self), path);
  if (!file)
    return;
  // The row becomes the whole selection before the action is activated, so that files selected
  // earlier are not opened along with it.
  _lorvan_standard_view_select_only(base(self), path);
  // A single press is enough when the tree is in single-click mode; otherwise the file opens on
  // the double press. A directory goes to a new window, any other file to "open".
  if (event->type == GDK_2BUTTON_PRESS || zov_tree_view_get_single_click(ZOV_TREE_VIEW(priv(self).tree)))
    _lorvan_standard_view_activate_action(base(self),
                                          lorvan_file_is_directory(file) ? "open-in-new-window" : "open");
}

static bool button_pressed(LorvanDetailsView *self, GdkEventButton *event) {
  // The column headers have windows of their own, and presses there are left to the toolkit.
  if (event->window != gtk_tree_view_get_bin_window(priv(self).tree))
    return false;
  Owned<GtkTreePath> path = row_at(self, event->x, event->y);
  // A press on blank space clears the selection whichever button it was, unless a modifier is
  // held. This comes before the buttons are told apart, so the folder's context menu below
  // normally opens with nothing selected.
  if (!path && !held_modifiers(event->state))
    gtk_tree_selection_unselect_all(selection_of(self));

  // Returning false passes the event on to the tree's own handling, which is what happens to the
  // left button, to triple presses and to double presses of the right button. Middle presses are
  // consumed even when they hit no file.
  if (event->button == kMiddleButton && event->type != GDK_3BUTTON_PRESS)
    middle_click(self, path.get(), event);
  else if (event->button != kRightButton || event->type != GDK_BUTTON_PRESS)
    return false;
  else if (path)
    _lorvan_standard_view_right_click_row(base(self), path.get(), event);
  else
    lorvan_standard_view_context_menu(base(self), event->button, event->time);
  return true;
}

static void row_activated(LorvanDetailsView *self, GtkTreePath *path) {
  // Activating one row of a larger selection must open that row alone.
  _lorvan_standard_view_select_only(base(self), path);
  _lorvan_standard_view_activate_action(base(self), "open");
}

// Columns

static void arrange_columns(LorvanDetailsView *self) {
  auto &view = priv(self);
  // A null predecessor puts the first column at the very front, and each later one goes behind the
  // column just placed. For name, size, type the moves are name after null, size after name, type
  // after size. Hidden columns are moved too, so they appear in the right place once they are
  // shown.
  GtkTreeViewColumn *previous = nullptr;
  for (LorvanColumn id : lorvan_column_model_get_column_order(view.column_model)) {
    gtk_tree_view_column_set_visible(view.columns[id],
                                     lorvan_column_model_get_column_visible(view.column_model, id));
    gtk_tree_view_move_column_after(view.tree, view.columns[id], previous);
    previous = view.columns[id];
  }
}

static void measure_again(LorvanDetailsView *self) {
  // Widths that GTK has cached no longer fit once the font or the cell contents change.
  for (GtkTreeViewColumn *column : priv(self).columns)
    gtk_tree_view_column_queue_resize(column);
}

static void zoom_changed(LorvanDetailsView *self) {
  GtkWidget *tree = GTK_WIDGET(priv(self).tree);
  GtkAllocation area = zov_widget_get_allocation(tree);
  // The middle row is looked up before the font changes, because afterwards another row would lie
  // there. An allocation of 800 by 600 asks for the row at 400, 300. An unrealized tree has no
  // window to look in, and too short a list has no row there; in both cases the view is not
  // scrolled.
  Owned<GtkTreePath> centre =
      zov_widget_get_realized(tree) ? row_at(self, area.width / 2, area.height / 2) : nullptr;
  lorvan_standard_view_set_font_size(base(self), list_font_size(priv(base(self)).zoom_level));
  measure_again(self);
  if (centre)
    gtk_tree_view_scroll_to_cell(priv(self).tree, centre.get(), nullptr, TRUE, 0.5, 0.5);
}

static void pack_name_cells(LorvanDetailsView *self, GtkTreeViewColumn *column) {
  auto &standard = priv(base(self));
  g_object_set(standard.name_renderer, "xalign", 0.0, nullptr);
  gtk_tree_view_column_set_spacing(column, kNameSpacing);
  // The icon keeps its natural width and the name takes the rest. Both renderers are packed before
  // they are fed, since a cell layout accepts attributes and data functions only for cells it
  // already holds.
  gtk_tree_view_column_pack_start(column, standard.icon_renderer, FALSE);
  gtk_tree_view_column_pack_start(column, standard.name_renderer, TRUE);
  _lorvan_standard_view_feed_renderer(GTK_CELL_LAYOUT(column), standard.icon_renderer);
  _lorvan_standard_view_feed_renderer(GTK_CELL_LAYOUT(column), standard.name_renderer);
}

static Ref<GtkCellRenderer> new_text_renderer(double xalign) {
  auto renderer = sink(lorvan_text_renderer_new());
  g_object_set(renderer, "xalign", xalign, "xpad", kTextPadding, nullptr);
  return renderer;
}

static void add_columns(LorvanDetailsView *self) {
  auto &view = priv(self);
  // One renderer can serve several columns because the "text" attribute sets its contents anew for
  // each cell before it is measured or drawn.
  auto left_aligned = new_text_renderer(0.0);
  auto right_aligned = new_text_renderer(1.0);
  for (int value = 0; value < kShowableColumns; ++value) {
    auto id = LorvanColumn(value);
    view.columns[id] = sink(gtk_tree_view_column_new());
    GtkTreeViewColumn *column = view.columns[id];
    // The id of a column is also its number in the list model: it is used here to sort and below
    // to fetch the text. The values of LorvanColumn must therefore keep agreeing with the model's
    // columns.
    g_object_set(column, "title", lorvan_column_model_get_column_name(view.column_model, id), "min-width",
                 kMinimumColumnWidth, "resizable", TRUE, "sort-column-id", id, nullptr);
    if (id == LORVAN_COLUMN_NAME) {
      pack_name_cells(self, column);
    } else {
      GtkCellRenderer *text = id == LORVAN_COLUMN_SIZE ? right_aligned : left_aligned;
      gtk_tree_view_column_pack_start(column, text, TRUE);
      gtk_tree_view_column_add_attribute(column, text, "text", id);
    }
    gtk_tree_view_append_column(view.tree, column);
    // Writes each new width back to the shared column model, from which the fixed width is taken
    // when a column has not been laid out yet. The handler can hold the bare column pointer
    // because view.columns owns a reference.
    view.connections.add(column, "notify::width", [self, id, column] {
      lorvan_column_model_set_column_width(priv(self).column_model, id,
                                           gtk_tree_view_column_get_width(column));
    });
  }
  // All columns must be in the tree by now, since a column can be moved only behind one that the
  // tree already has.
  arrange_columns(self);
  view.connections.add(view.column_model, "columns-changed", [self] { arrange_columns(self); });
}

// The class

static void action_setup_columns(LorvanDetailsView *self) {
  lorvan_show_column_editor(self);
}

static const LorvanActionEntry<LorvanDetailsView> kActions[] = {
    {"setup-columns", nullptr, N_("Configure _Columns..."), nullptr,
     N_("Configure the columns in the detailed list view"), action_setup_columns},
};

static AtkObject *get_accessible(GtkWidget *widget) {
  return describe_view(GTK_WIDGET_CLASS(lorvan_details_view_parent_class)->get_accessible(widget),
                       _("Details view"), _("Detailed directory listing"));
}

static void dispose(LorvanDetailsView *self) {
  // The handlers capture self without a reference, while the column model is shared and can go on
  // emitting after this view has gone.
  priv(self).connections.clear();
  G_OBJECT_CLASS(lorvan_details_view_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_details_view_class_init(LorvanDetailsViewClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->get_accessible = get_accessible;

  LorvanStandardViewClass *view_class = LORVAN_STANDARD_VIEW_CLASS(klass);
  view_class->zoom_level_property_name = "last-details-view-zoom-level";
  view_class->connect_ui_manager = slot<connect_ui_manager>;
  view_class->disconnect_ui_manager = slot<disconnect_ui_manager>;
  view_class->get_selected_items = on_tree<zov_tree_view_get_selected_rows>;
  view_class->select_all = on_selection<gtk_tree_selection_select_all>;
  view_class->unselect_all = on_selection<gtk_tree_selection_unselect_all>;
  view_class->select_path = on_selection<gtk_tree_selection_select_path>;
  view_class->unselect_path = on_selection<gtk_tree_selection_unselect_path>;
  view_class->path_is_selected = on_selection<gtk_tree_selection_path_is_selected>;
  view_class->set_selected_rows = on_tree<zov_tree_view_set_selected_rows>;
  view_class->invert_selection = on_tree<zov_tree_view_invert_selection>;
  view_class->set_cursor = slot<set_cursor>;
  view_class->scroll_to_path = slot<scroll_to_path>;
  view_class->get_path_at_pos = slot<get_path_at_pos>;
  // This view reports no visible range at all.
  view_class->get_visible_path_range = zov_return_false;
  view_class->highlight_path = slot<highlight_path>;

  const char *name = "fixed-columns";
  define_property(klass, g_param_spec_boolean(name, name, name, FALSE, G_PARAM_READWRITE),
                  lorvan_details_view_get_fixed_columns, lorvan_details_view_set_fixed_columns);
}

static void lorvan_details_view_init(LorvanDetailsView *self) {
  auto &view = priv(self);
  auto &standard = priv(base(self));
  standard.menus.add_actions(kActions, self);

  GtkWidget *tree = zov_tree_view_new();
  view.tree = GTK_TREE_VIEW(tree);
  gtk_tree_view_set_rules_hint(view.tree, TRUE);
  gtk_tree_view_set_enable_search(view.tree, TRUE);
  gtk_tree_selection_set_mode(selection_of(self), GTK_SELECTION_MULTIPLE);
  gtk_container_add(GTK_CONTAINER(self), tree);
  gtk_widget_show(tree);
  // Uses view.tree, so it has to follow the creation of the tree. It must also precede the binding
  // below, because the setter of "fixed-columns" goes through every column.
  add_columns(self);
  zov_binding_new(standard.preferences, "last-details-view-fixed-columns", self, "fixed-columns");

  Connections &connections = view.connections;
  connections.add(selection_of(self), "changed",
                  [self] { lorvan_standard_view_selection_changed(base(self)); });
  // GTK picks a search column of its own when it is given another model, so the choice of the name
  // has to be repeated each time.
  connections.add(tree, "notify::model",
                  [self] { gtk_tree_view_set_search_column(priv(self).tree, LORVAN_COLUMN_NAME); });
  connections.add(tree, "button-press-event",
                  [self](GdkEventButton *event) { return button_pressed(self, event); });
  connections.add(tree, "row-activated", [self](GtkTreePath *path) { row_activated(self, path); });
  connections.add(self, "notify::zoom-level", [self] { zoom_changed(self); });
  connections.add(self, "notify::view-flags", [self] { measure_again(self); });
}

bool lorvan_details_view_get_fixed_columns(LorvanDetailsView *view) {
  return priv(view).fixed_columns;
}

void lorvan_details_view_set_fixed_columns(LorvanDetailsView *self, bool fixed_columns) {
  auto &view = priv(self);
  // Setting the value already held ends here, without touching the columns and without a
  // notification.
  if (std::exchange(view.fixed_columns, fixed_columns) == fixed_columns)
    return;

  // The toolkit allows rows of a fixed height only for as long as every column is fixed.
  gtk_tree_view_set_fixed_height_mode(view.tree, FALSE);
  for (LorvanColumn id : lorvan_column_model_get_column_order(view.column_model)) {
    GtkTreeViewColumn *column = view.columns[id];
    int width = gtk_tree_view_column_get_width(column);
    // A column that has not been laid out has no width yet, so the model's is used. GTK accepts
    // only positive fixed widths, hence the lower limit: 0 on screen and 120 in the model gives
    // 120, while 0 in both gives 1.
    if (width <= 0)
      width = lorvan_column_model_get_column_width(view.column_model, id);
    if (fixed_columns)
      gtk_tree_view_column_set_fixed_width(column, std::max(width, 1));
    gtk_tree_view_column_set_sizing(
        column, fixed_columns ? GTK_TREE_VIEW_COLUMN_FIXED : GTK_TREE_VIEW_COLUMN_GROW_ONLY);
  }
  gtk_tree_view_set_fixed_height_mode(view.tree, fixed_columns);
  g_object_notify(G_OBJECT(self), "fixed-columns");
}
