// What the icon grid and the tree view cost at 1,000, 10,000 and 100,000 rows. The last column is the ratio
// of the largest to the smallest: near 1 when the work does not depend on the number of rows.
#include <gdk/gdkkeysyms.h>
#include <malloc.h>

#include <map>
#include <random>

#include "tests/support/display.h"
#include "tests/support/test.h"
#include "widgets/icon-view/zov-icon-view-private.h"
#include "widgets/zov-cell-drawing.h"
#include "widgets/zov-tree-view.h"

constexpr int kRepeats = 500;

static std::map<std::string, std::vector<double>> figures;

static void measure(const std::string &work, int units, const std::function<void()> &body) {
  gint64 start = g_get_monotonic_time();
  body();
  figures[work + ", us"].push_back(double(g_get_monotonic_time() - start) / units);
}

static void measure_each(const std::string &work, const std::function<void(int)> &step) {
  measure(work, kRepeats, [&] {
    for (int turn = 0; turn < kRepeats; ++turn)
      step(turn);
  });
}

static size_t heap_size() {
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

static Ref<GtkListStore> make_store(int count) {
  auto store = adopt(gtk_list_store_new(1, G_TYPE_STRING));
  for (int row = 0; row < count; ++row)
    gtk_list_store_insert_with_values(store, nullptr, row, 0, "name", -1);
  return store;
}

static GtkWidget *in_scroller(GtkWidget *view) {
  GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  gtk_widget_show(view);
  return scroller;
}

static void report_nothing(GtkCellRenderer *, GtkWidget *, GdkRectangle *, int *x, int *y, int *width,
                           int *height) {
  zov_cell_report_size({}, x, y, width, height);
}

// Its cells are spared measuring their text, so that the time is the grid's own.
static ZovIconView *make_grid() {
  GtkWidget *grid =
      gtk_widget_new(zov_icon_view_get_type(), "selection-mode", GTK_SELECTION_MULTIPLE, nullptr);
  for (int cell = 0; cell < 3; ++cell) {
    GtkCellRenderer *renderer = gtk_cell_renderer_text_new();
    gtk_cell_renderer_set_fixed_size(renderer, 100, 24);
    GTK_CELL_RENDERER_GET_CLASS(renderer)->get_size = report_nothing;
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(grid), renderer, FALSE);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(grid), renderer, "text", 0);
  }
  return ZOV_ICON_VIEW(grid);
}

static void measure_input(ZovIconView *view) {
  GdkWindow *bin_window = priv(view).bin_window;
  auto press = [view](guint key) { gtk_bindings_activate(GTK_OBJECT(view), key, {}); };
  press(GDK_KEY_End);
  settle();
  measure_each("grid: expose", [&](int) {
    gtk_widget_queue_draw(GTK_WIDGET(view));
    gdk_window_process_all_updates();
  });
  measure_each("grid: pointer motion", [&](int turn) {
    GdkEvent event{.motion = {.type = GDK_MOTION_NOTIFY,
                              .window = bin_window,
                              .x = double(turn),
                              .y = visible_area(view).y + 300.0}};
    gtk_widget_event(GTK_WIDGET(view), &event);
  });
  measure_each("grid: key press", [&](int turn) { press(turn % 2 ? GDK_KEY_Down : GDK_KEY_Up); });
}

static void measure_grid(int count) {
  auto store = make_store(count);
  GtkTreeModel *model = GTK_TREE_MODEL(store.get());
  ZovIconView *view = make_grid();
  TestWindow window(in_scroller(GTK_WIDGET(view)), 800, 600);

  size_t heap = heap_size();
  measure("grid: bind, measure and lay out, per row", count, [&] {
    zov_icon_view_set_model(view, model);
    finish_layout(view);
  });
  figures["grid: memory per row, bytes"].push_back(double(heap_size() - heap) / count);
  measure("grid: lay out again, per row", count, [&] {
    queue_layout(view);
    finish_layout(view);
  });
  measure_input(view);
  measure("grid: invert the selection, per row", count, [&] { zov_icon_view_invert_selection(view); });

  std::minstd_rand random;
  auto any_row = [&] {
    GtkTreeIter iter;
    gtk_tree_model_iter_nth_child(model, &iter, nullptr, random() % count);
    return iter;
  };
  measure_each("grid: change a row", [&](int) {
    GtkTreeIter iter = any_row();
    gtk_list_store_set(store, &iter, 0, "other", -1);
  });
  measure_each("grid: insert a row anywhere", [&](int) {
    gtk_list_store_insert_with_values(store, nullptr, random() % count, 0, "new", -1);
  });
  measure_each("grid: remove a row anywhere", [&](int) {
    GtkTreeIter iter = any_row();
    gtk_list_store_remove(store, &iter);
  });
  measure("grid: remove every row, per row", count, [&] { gtk_list_store_clear(store); });
}

static void measure_tree(int count) {
  GtkTreeView *tree = GTK_TREE_VIEW(zov_tree_view_new());
  gtk_tree_view_insert_column_with_attributes(tree, 0, "", gtk_cell_renderer_text_new(), "text", 0, nullptr);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(tree), GTK_SELECTION_MULTIPLE);
  TestWindow window(in_scroller(GTK_WIDGET(tree)), 800, 600);
  gtk_tree_view_set_model(tree, GTK_TREE_MODEL(make_store(count).get()));

  std::vector<int> rows;
  for (int row = 0; row < count; row += 2)
    rows.push_back(row);
  measure("tree: select every other row, per row", count,
          [&] { zov_tree_view_set_selected_rows(ZOV_TREE_VIEW(tree), rows); });
  measure("tree: invert the selection, per row", count,
          [&] { zov_tree_view_invert_selection(ZOV_TREE_VIEW(tree)); });
}

TEST(Benchmark, LongLists) {
  open_display();
  for (int count : {1'000, 10'000, 100'000}) {
    measure_grid(count);
    measure_tree(count);
  }
  printf("%-48s %9s %9s %9s %7s\n", "rows", "1,000", "10,000", "100,000", "ratio");
  for (auto &[work, each] : figures)
    printf("%-48s %9.2f %9.2f %9.2f %7.1f\n", work.c_str(), each[0], each[1], each[2], each[2] / each[0]);
}
