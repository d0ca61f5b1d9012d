/*
 * Checks how the details view and its column model turn stored preferences into the order, choice
 * and widths of columns, and how the column editor and mouse clicks act on the view. Tests write
 * preferences before or after show() and read the live GTK columns back through shown_columns()
 * and titles(), which follow the order on screen and skip hidden columns.
 */
#include "app/views/lorvan-column-model.h"
#include "tests/app/views/view-fixture.h"
#include "tests/support/widget-tree.h"

class DetailsView : public ViewFixture {
 protected:
  void show() { ViewFixture::show(lorvan_details_view_get_type()); }

  std::vector<GtkTreeViewColumn *> shown_columns() const {
    std::vector<GtkTreeViewColumn *> columns;
    // GTK hands over the list but not the columns in it, so the list is adopted and freed here
    // while the view keeps the columns.
    for (auto *column : List<GtkTreeViewColumn *>::adopt(gtk_tree_view_get_columns(GTK_TREE_VIEW(child())))) {
      if (gtk_tree_view_column_get_visible(column))
        columns.push_back(column);
    }
    return columns;
  }

  std::string titles() const {
    Strings titles;
    for (GtkTreeViewColumn *column : shown_columns())
      titles.push_back(gtk_tree_view_column_get_title(column));
    return join(titles, ",");
  }
};

TEST_F(DetailsView, AnyPreferenceGivesAnOrderOfAllColumns) {
  auto model = lorvan_column_model_get_default();
  auto order = [&] {
    std::string digits;
    for (LorvanColumn column : lorvan_column_model_get_column_order(model))
      digits += std::to_string(column);
    return digits;
  };
  EXPECT_EQ(order(), "4781056329");
  // The expected orders result from starting at 0 to 9 and swapping the column named at place i
  // into place i. SIZE is 7: its first entry gives 7123456089, its second swaps places 0 and 1.
  // Unknown names use up their place, so NONE, which is 9, lands at 2. Ten commas put NAME at
  // place 10, past the end.
  for (auto [text, expected] : {std::pair{"", "0123456789"},
                                {"LORVAN_COLUMN_SIZE,LORVAN_COLUMN_SIZE", "1723456089"},
                                {"nonsense,LORVAN_COLUMN_FILE,LORVAN_COLUMN_NONE", "0193456782"},
                                {",,,,,,,,,,LORVAN_COLUMN_NAME", "0123456789"}}) {
    g_object_set(preferences, "last-details-view-column-order", text, nullptr);
    EXPECT_EQ(order(), expected) << text;
  }
}

TEST_F(DetailsView, FollowsThePreferencesButAlwaysShowsTheName) {
  show();
  EXPECT_EQ(titles(), "Name,Size,Type,Date Modified");
  g_object_set(preferences, "last-details-view-visible-columns",
               "LORVAN_COLUMN_NONE,LORVAN_COLUMN_METAINFO,x", nullptr);
  EXPECT_EQ(titles(), "Name,Natural Order");
}

TEST_F(DetailsView, FixedColumnsTakeTheStoredWidths) {
  fill({std::string(100, 'w')});
  // Widths are indexed by column number, not by place on screen: Name is 4, Size 7, Type 8 and
  // Date Modified 1. So -5 comes out as 200, "77px" as 77, 0 as 1, and 90 as it is.
  g_object_set(preferences, "last-details-view-fixed-columns", TRUE, "last-details-view-column-widths",
               "1,90,3,4,-5,6,7,77px,0", nullptr);
  show();
  std::vector<int> widths;
  for (GtkTreeViewColumn *column : shown_columns())
    widths.push_back(gtk_tree_view_column_get_fixed_width(column));
  EXPECT_EQ(widths, (std::vector{200, 77, 1, 90}));

  g_object_set(preferences, "last-details-view-fixed-columns", FALSE, nullptr);
  auto stored_name_width = [&] {
    return std::stoi(split(get_property<std::string>(preferences, "last-details-view-column-widths"),
                           ",")[LORVAN_COLUMN_NAME]);
  };
  // The 100 letters of the file name need more than 500 pixels once columns size themselves. The
  // new width reaches the preference later, hence the wait.
  ASSERT_EVENTUALLY(stored_name_width() > 500);
}

TEST_F(DetailsView, TheEditorChangesTheColumnsAtOnce) {
  show();
  // The script has to exist before activate() opens the dialog, which is up until the script
  // pushes Close.
  ModalScript script{[&](GtkDialog *dialog) {
    auto usable = [&] {
      Strings labels;
      for (const char *label : {"Move Up", "Move Down", "Show", "Hide"}) {
        if (gtk_widget_get_sensitive(button_labelled(dialog, label)))
          labels.push_back(label);
      }
      return join(labels, ",");
    };
    auto push = [&](const char *label) { gtk_button_clicked(GTK_BUTTON(button_labelled(dialog, label))); };
    snapshot("column-editor");
    EXPECT_EQ(usable(), "Move Down");
    push("Move Down");
    push("Move Down");
    EXPECT_EQ(titles(), "Size,Type,Name,Date Modified");

    GtkTreeView *list = GTK_TREE_VIEW(widgets_within(dialog, GTK_TYPE_TREE_VIEW).front());
    gtk_tree_view_set_cursor(list, own(gtk_tree_path_new_from_string("9")).get(), nullptr, FALSE);
    EXPECT_EQ(usable(), "Move Up,Show");
    push("Show");
    EXPECT_EQ(usable(), "Move Up,Hide");
    EXPECT_EQ(titles(), "Size,Type,Name,Date Modified,Natural Order");
    // Stored by column number, here 1, 4, 7, 8, 9, whatever the order on screen.
    EXPECT_EQ(get_property<std::string>(preferences, "last-details-view-visible-columns"),
              "LORVAN_COLUMN_DATE_MODIFIED,LORVAN_COLUMN_NAME,LORVAN_COLUMN_SIZE,LORVAN_COLUMN_TYPE,LORVAN_"
              "COLUMN_NONE");

    push("Use Default");
    EXPECT_EQ(usable(), "");
    EXPECT_EQ(titles(), "Name,Size,Type,Date Modified");
    push("Automatically expand columns as needed");
    push("Close");
  }};
  activate("setup-columns");
  EXPECT_TRUE(lorvan_details_view_get_fixed_columns(LORVAN_DETAILS_VIEW(view)));
}

TEST_F(DetailsView, ClicksOpenRows) {
  fill({"sub/", "text"});
  show();
  // The second argument is the button and the fourth the number of clicks: a lone middle click
  // just selects until single-click mode is on.
  click(centre_of("sub"), 2);
  EXPECT_EQ(selection(), Strings{"sub"});
  EXPECT_EQ(used_actions, Strings{});

  click(centre_of("sub"), 2, "", 2);
  click(centre_of("text"), 2, "", 2);
  click(centre_of("sub"), 1, "", 2);
  g_object_set(preferences, "misc-single-click", TRUE, nullptr);
  click(centre_of("sub"), 2);
  EXPECT_EQ(used_actions, (Strings{"open-in-new-window", "open", "open", "open-in-new-window"}));
}
