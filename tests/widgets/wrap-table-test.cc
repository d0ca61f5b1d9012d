/*
 * Lays out fixed-size buttons in a wrap table inside a test window and checks their positions and
 * the height requested. One case uses small spacings, then changes the children and the width; the
 * other uses spacings beyond the gint range.
 */
#include "tests/support/display.h"
#include "tests/support/test.h"
#include "util/zov-gtk-accessors.h"
#include "widgets/zov-wrap-table.h"

using testing::FieldsAre;

TEST(WrapTable, FlowsItsVisibleChildrenAndAsksForTheHeightTheyNeed) {
  open_display();
  GtkWidget *table = zov_wrap_table_new(true);
  g_object_set(table, "col-spacing", 10, "row-spacing", 5, nullptr);
  std::vector<GtkWidget *> children;
  // The widest visible child makes every column 40 wide, so 100 holds two (40 + 10 + 40) and five
  // children take three rows: 3 * 30 + 2 * 5 = 100.
  for (int width : {40, 20, 40, 40, 40, 500}) {
    children.push_back(gtk_button_new());
    gtk_widget_set_size_request(children.back(), width, 30);
    gtk_widget_set_visible(children.back(), width < 500);
    gtk_container_add(GTK_CONTAINER(table), children.back());
  }
  TestWindow window(table, 100, 300);
  EXPECT_THAT(zov_widget_get_allocation(children[1]), FieldsAre(50, 0, 40, 30));
  EXPECT_THAT(zov_widget_get_allocation(children[4]), FieldsAre(0, 70, 40, 30));
  EXPECT_EQ(zov_widget_size_request(table).height, 100);
  snapshot("wrap-table");

  gtk_widget_destroy(children[0]);
  gtk_window_resize(window.get(), 190, 300);
  // Four columns fill 190 exactly, the last at 3 * 50. The resize arrives asynchronously, hence
  // the wait.
  ASSERT_EVENTUALLY(zov_widget_get_allocation(children[4]).x == 150);
  EXPECT_EQ(zov_widget_size_request(table).height, 30);
}

TEST(WrapTable, KeepsItsSumsInRangeWhateverTheSpacing) {
  open_display();
  EXPECT_EQ(zov_wrap_table_get_num_fitting(100, G_MAXINT, 40), 1);
  EXPECT_EQ(zov_wrap_table_get_num_fitting(G_MAXINT, G_MAXINT, G_MAXINT), 1);

  // Both values turn negative as a gint, which could make extra columns seem to fit.
  for (guint spacing : {1u << 31, G_MAXUINT}) {
    GtkWidget *table = zov_wrap_table_new(false);
    g_object_set(table, "col-spacing", spacing, "row-spacing", 5, nullptr);
    std::vector<GtkWidget *> children;
    for (int i = 0; i < 3; i++) {
      children.push_back(gtk_button_new());
      gtk_widget_set_size_request(children.back(), 40, 30);
      gtk_widget_show(children.back());
      gtk_container_add(GTK_CONTAINER(table), children.back());
    }
    TestWindow window(table, 300, 200);
    EXPECT_THAT(zov_widget_get_allocation(children[2]), FieldsAre(0, 70, 40, 30)) << spacing;
    EXPECT_EQ(zov_widget_size_request(table).height, 100) << spacing;

    g_object_set(table, "row-spacing", spacing, nullptr);
    EXPECT_EQ(zov_widget_size_request(table).height, G_MAXINT) << spacing;
  }
}
