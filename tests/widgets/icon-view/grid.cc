/*
 * Builds an icon view over a one-column list store, puts it into a window and drives it through
 * xdotool. SetUp() makes the store, the view and its two cells, which a test may change before
 * show() adds rows and opens the window. The helpers then send events, or read the outcome from
 * the store, the view and its private data.
 */
#include "tests/widgets/icon-view/grid.h"

#include "util/zov-icon-names.h"
#include "widgets/zov-cell-renderer-ellipsized-text.h"

void IconView::SetUp() {
  open_display();
  store = adopt(gtk_list_store_new(1, G_TYPE_STRING));
  model = GTK_TREE_MODEL(store.get());
  widget = zov_icon_view_new_with_model(model);
  view = ZOV_ICON_VIEW(widget);
  zov_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
  connect_for_life(view, "selection-changed", [this] { ++selection_changes; });
  connect_for_life(view, "item-activated",
                   [this](GtkTreePath *path) { activated.push_back(zov_tree_path_get_row(path)); });

  GtkCellRenderer *icon = gtk_cell_renderer_pixbuf_new();
  g_object_set(icon, "pixbuf", zov_icon_theme_load_icon(nullptr, "folder", kIconSize).get(), nullptr);
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(view), icon, FALSE);

  text = zov_cell_renderer_ellipsized_text_new();
  // Fixed sizes keep the grid the same whatever the font or the length of a name.
  g_object_set(text, "follow-state", TRUE, "xalign", 0.5, "width", kItemWidth, "height", 24, nullptr);
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(view), text, FALSE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(view), text, "text", 0);
}

void IconView::show(int count) {
  for (int row = 0; row < count; ++row)
    insert(-1, std::to_string(row));

  GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
  // A vertical bar that is there from the start takes the same width whatever the number of rows.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
  gtk_container_add(GTK_CONTAINER(scroller), widget);

  // Away from the window's corner, as under a toolbar.
  GtkWidget *inset = gtk_alignment_new(0, 0, 1, 1);
  gtk_alignment_set_padding(GTK_ALIGNMENT(inset), 100, 0, 0, 0);
  gtk_container_add(GTK_CONTAINER(inset), scroller);
  gtk_widget_show_all(inset);
  // Of the 460 pixels the padding takes 100, which leaves 360 for the view.
  window.emplace(inset, 440, 460);
  wait_for_layout();
}

void IconView::wait_for_layout() {
  // The view lays out from a timer, so item areas are up to date only after it has run.
  ASSERT_EVENTUALLY(!priv(view).layout_timer);
  settle();
}

void IconView::insert(int row, const std::string &name) {
  // GTK appends when the position is past the end, hence G_MAXINT for a negative row. The closing
  // -1 ends the list of columns.
  gtk_list_store_insert_with_values(store, nullptr, row < 0 ? G_MAXINT : row, 0, name.c_str(), -1);
}

void IconView::remove(int row) {
  GtkTreeIter doomed = iter(row);
  gtk_list_store_remove(store, &doomed);
}

GtkTreeIter IconView::iter(int row) {
  GtkTreeIter found;
  gtk_tree_model_iter_nth_child(model, &found, nullptr, row);
  return found;
}

Strings IconView::names() {
  Strings all;
  for (int row = 0; row < gtk_tree_model_iter_n_children(model, nullptr); ++row) {
    GtkTreeIter each = iter(row);
    all.push_back(get_cell<std::string>(model, &each, 0));
  }
  return all;
}

int IconView::cursor() {
  Owned<GtkTreePath> path;
  zov_icon_view_get_cursor(view, out(path), nullptr);
  return path ? zov_tree_path_get_row(path.get()) : kNoRow;
}

int IconView::scrolled() {
  int x, y;
  // The inner window moves up or left as the view scrolls along one axis: at (0, -120) this gives
  // 120.
  gdk_window_get_position(priv(view).bin_window, &x, &y);
  return -(x + y);
}

int IconView::row_at(int x, int y) {
  auto path = zov_icon_view_get_path_at_pos(view, x, y);
  return path ? zov_tree_path_get_row(path.get()) : kNoRow;
}

GdkPoint IconView::icon_of(int row) {
  GdkRectangle area = priv(view).items[row].area;
  int x, y;
  gdk_window_get_position(priv(view).bin_window, &x, &y);
  // The area counts from the inner window, so that window's position is added. The icon fills the
  // top kIconSize pixels.
  return {x + area.x + area.width / 2, y + area.y + kIconSize / 2};
}

void IconView::point_at_item(int row, int right) {
  point_at(widget, icon_of(row).x + right, icon_of(row).y);
}

void IconView::click(int row, const std::string &modifiers) {
  // Never twice on the same spot, which would make a double click.
  static int clicks = 0;
  // The first click lands 10 pixels left of the centre, the second 10 right, and so on across
  // tests.
  point_at_item(row, ++clicks % 2 ? -10 : 10);
  if (modifiers.empty())
    xdotool({"click", "1"});
  else
    xdotool({"keydown", modifiers, "click", "1", "keyup", modifiers});
}

void IconView::keys(Strings names) {
  names.insert(names.begin(), "key");
  xdotool(names);
}
