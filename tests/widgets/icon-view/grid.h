// An icon view on the screen, over a list of names: four items in a row, and a little more than four rows.
#pragma once

#include "tests/support/display.h"
#include "tests/support/test.h"
#include "widgets/icon-view/zov-icon-view-private.h"

using Rows = std::vector<int>;

class IconView : public testing::Test {
 protected:
  static constexpr int kItemWidth = 90;
  static constexpr int kIconSize = 48;

  void SetUp() override;

  // Adds `count` numbered rows, and opens the window.
  void show(int count);
  void wait_for_layout();

  void insert(int row, const std::string &name);
  void remove(int row);
  GtkTreeIter iter(int row);
  Strings names();

  Rows selected() { return zov_icon_view_get_selected_rows(view); }
  int cursor();
  int scrolled();
  int row_at(int x, int y);

  // In widget coordinates.
  GdkPoint icon_of(int row);
  void point_at_item(int row, int right = 0);
  void click(int row, const std::string &modifiers = "");
  void keys(Strings names);

  Ref<GtkListStore> store;
  GtkTreeModel *model = nullptr;
  ZovIconView *view = nullptr;
  GtkWidget *widget = nullptr;
  GtkCellRenderer *text = nullptr;
  int selection_changes = 0;
  Rows activated;
  std::optional<TestWindow> window;
};
