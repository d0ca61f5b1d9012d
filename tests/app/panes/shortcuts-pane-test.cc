/*
 * Drives the side pane of shortcuts with a real pointer and keyboard, and checks what it asks to
 * open, its menus, its drag and drop and its renaming. `SetUp()` writes three bookmarks before the
 * pane is made, so each test starts with the rows `a`, `b` and `c` below the separator. Requests
 * to change folder collect in `requests`, and the order of the bookmarks is read back from the
 * rows.
 */
#include "app/core/lorvan-shortcuts-model.h"
#include "app/panes/lorvan-shortcuts-pane.h"
#include "tests/app/panes/pane-fixture.h"
#include "tests/app/test-volume.h"
#include "util/zov-string.h"

using testing::HasSubstr;

class ShortcutsPane : public PaneFixture {
 protected:
  void SetUp() override {
    PaneFixture::SetUp();
    std::string lines;
    for (const char *name : {"a", "b", "c"})
      lines += "file://" + make_folder(name) + "\n";
    write_file(".gtk-bookmarks", lines);
    show_pane(lorvan_shortcuts_pane_get_type());
  }

  std::string bookmarks() const { return split(children(), ",,").back(); }

  // `height` counts from the top of the view, as `height_of()` gives it. The snapshot is taken
  // while the button is still down, so it shows the mark for the drop.
  void drop_at(int height) {
    drag_over(GTK_WIDGET(view), 100, height);
    snapshot("shortcuts-drop");
    drop();
  }
};

TEST_F(ShortcutsPane, OneClickOrEnterOpensOnce) {
  click("a");
  point_at_row("b");
  // Two clicks 20 ms apart are a double click, which must ask for `b` once, not twice.
  xdotool({"click", "--repeat", "2", "--delay", "20", "1"});
  xdotool({"key", "Down", "Return"});
  point_at_row("a");
  // A click with Ctrl held opens nothing here, so `a` is not asked for a second time.
  xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  EXPECT_EQ(requests, (Strings{"a", "b", "c"}));

  go_to("b");
  EXPECT_EQ(selected(), "b");
  make_folder("elsewhere");
  go_to("elsewhere");
  EXPECT_EQ(selected(), "<none>");
}

TEST_F(ShortcutsPane, OnlyBookmarksCanBeRemovedOrRenamed) {
  EXPECT_EQ(menu_of("Trash"),
            "Open|Open in New Window|-|(Empty Trash)|-|(Remove Shortcut)|(Rename Shortcut)");
  menu_of("a", "Remove Shortcut");
  menu_of("c", "Rename Shortcut");
  xdotool({"type", "Sea\n"});
  menu_of("b", "Rename Shortcut");
  xdotool({"key", "x", "Escape"});
  EXPECT_EQ(bookmarks(), "b,Sea");

  // Neither ending leaves the names editable.
  click("b");
  EXPECT_EQ(requests, Strings{"b"});
  EXPECT_TRUE(gtk_widget_is_focus(GTK_WIDGET(view)));
}

TEST_F(ShortcutsPane, MountsUnmountsAndEjectsAVolume) {
  TestVolume stick("Stick");
  // The volume came after the pane was shown, so its row has to be laid out before the pointer can
  // find it.
  settle();
  snapshot("shortcuts-unmounted");
  EXPECT_THAT(menu_of("Stick"), HasSubstr("|-|Mount Volume|(Unmount Volume)|-|"));
  click("Stick");
  EXPECT_EQ(requests, Strings{"Stick"});

  stick.broken = true;
  // The script has to stand ready before the menu item is chosen, as the error appears in answer
  // to it.
  ModalScript error{press("Close", {"Failed to unmount \"Stick\".", "It is broken."})};
  // `menu_of()` gives the items as they were before the choice took effect. "(Mount Volume)" thus
  // shows that the click above had mounted the volume.
  EXPECT_THAT(menu_of("Stick", "Unmount Volume"), HasSubstr("(Mount Volume)"));
  stick.broken = false;
  stick.ejectable = true;
  menu_of("Stick", "Eject Volume");
  EXPECT_EQ(row("Stick"), nullptr);
}

TEST_F(ShortcutsPane, ADraggedBookmarkEndsAtTheMark) {
  struct {
    const char *dragged, *target;
    double depth;
    const char *expected;
  } cases[] = {{"c", "a", 0.2, "c,a,b"},
               {"c", "b", 0.8, "a,b,c"},
               {"a", "c", 0.2, "b,a,c"},
               {"c", "Trash", 0.5, "c,b,a"}};
  for (auto [dragged, target, depth, expected] : cases) {
    point_at_row(dragged);
    xdotool({"mousedown", "1"});
    // The press was at 100 or further right, so going to 20 is far enough to start a drag without
    // leaving the row.
    point_at(GTK_WIDGET(view), 20, height_of(dragged));
    drop_at(height_of(target, depth));
    ASSERT_EVENTUALLY(bookmarks() == expected) << bookmarks();
  }
  // The press that starts a drag must not count as a click that opens the row.
  EXPECT_EQ(requests, Strings{});
}

TEST_F(ShortcutsPane, FoldersDroppedBetweenRowsBecomeBookmarks) {
  for (const char *name : {"x", "y", "z", "last"})
    make_folder(name);
  write_file("plain");
  start_dragging({"x", "c", "y"});
  // Depth 0 of `b` is the border below `a`. The new folders go in there in the order they were
  // dragged, while `c` has a row already and stays where it is.
  drop_at(height_of("b", 0));
  ASSERT_EVENTUALLY(bookmarks() == "a,x,y,b,c") << bookmarks();

  ModalScript error{
      press("Close", {"Failed to add new shortcut.", "The path \"plain\" does not refer to a directory."})};
  start_dragging({"z", "plain", "last"});
  // Height 400 is near the lower end of the pane, and a drop there adds at the end. `z` comes
  // before the failure and is kept; `last` comes after it and is not added.
  drop_at(400);
  ASSERT_EVENTUALLY(error.done());
  EXPECT_EQ(bookmarks(), "a,x,y,b,c,z");
}

TEST_F(ShortcutsPane, SendToOffersSelectedFoldersThatHaveNoRow) {
  make_folder("x");
  write_file("plain");
  auto menus = adopt(gtk_action_group_new("Window"));
  // The pane's menu items hang below these menus, so their actions have to be in the manager
  // before the pane is given it.
  for (const char *name : {"file-menu", "sendto-menu", "file-context-menu"})
    gtk_action_group_add_action(menus, adopt(gtk_action_new(name, name, nullptr, nullptr)).get());
  gtk_ui_manager_insert_action_group(ui_manager, menus, 0);
  g_object_set(widget, "ui-manager", ui_manager.get(), nullptr);
  GtkAction *action = gtk_ui_manager_get_action(
      ui_manager, "/file-context-menu/sendto-menu/placeholder-sendto-sidepane/sendto-shortcuts");

  auto offer_for = [&](const Strings &names) -> std::string {
    g_object_set(widget, "selected-files", files(names).get(), nullptr);
    if (!gtk_action_get_visible(action))
      return "hidden";
    return gtk_action_get_sensitive(action) ? gtk_action_get_label(action) : "insensitive";
  };
  EXPECT_EQ(offer_for({}), "hidden");
  EXPECT_EQ(offer_for({"x", "plain"}), "hidden");
  EXPECT_EQ(offer_for({"a"}), "insensitive");
  EXPECT_EQ(offer_for({"x"}), "Side Pane (Create Shortcut)");
  // The label goes by the number of folders selected, not by the number that would be added: `a`
  // has a row already.
  EXPECT_EQ(offer_for({"a", "x"}), "Side Pane (Create Shortcuts)");
  gtk_action_activate(action);
  EXPECT_EQ(bookmarks(), "a,b,c,x");
  EXPECT_FALSE(gtk_action_get_sensitive(action));
}

// The bookmarks file may give a name of any length, and a folder's name may hold what is written out. The
// pane shows either cut and written out, and renaming starts from the real name and keeps it.
TEST_F(ShortcutsPane, ABookmarksNameIsShownCutAndWrittenOutAndRenamedWhole) {
  struct {
    std::string name;
    bool label;  // given by the bookmarks file, rather than the folder's own
  } cases[] = {{std::string(1500, 'W'), true},
               {"e03-\u202efdp.txt", false},
               {"e03-\u0d05\u0d35\u0d28\u200d", false},
               {"e03-\u0d05\u0d35\u0d28\u0d4d\u200d", false}};
  for (auto &[name, label] : cases) {
    SCOPED_TRACE(name);
    GtkTreeIter iter;
    if (label) {
      ASSERT_TRUE(gtk_tree_model_get_iter(model, &iter, row("c").get()));
      lorvan_shortcuts_model_rename(LORVAN_SHORTCUTS_MODEL(model), &iter, name.c_str());
    } else {
      make_folder(name);
      ASSERT_TRUE(lorvan_shortcuts_model_append(LORVAN_SHORTCUTS_MODEL(model), file(name).get()));
    }
    settle();
    ASSERT_TRUE(row(name));
    ASSERT_TRUE(gtk_tree_model_get_iter(model, &iter, row(name).get()));
    GtkTreeViewColumn *column = gtk_tree_view_get_column(view, 0);
    gtk_tree_view_column_cell_set_cell_data(column, model, &iter, false, false);
    auto cells = List<GtkCellRenderer *>::adopt(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column)));
    EXPECT_EQ(get_property<std::string>(cells.back(), "text"), zov_str_cap_shown(name));
    if (label)
      snapshot("shortcuts-long-name");

    // The row under test is the last bookmark, so cutting its length off the end leaves the
    // others. In the first case that is "a,b," from a string of 1504 characters.
    std::string others = bookmarks().substr(0, bookmarks().size() - name.size());
    menu_of(name, "Rename Shortcut");
    // Return without typing stores what the editor began with. Had it begun with the cut name, the
    // whole one would be lost here.
    xdotool({"key", "Return"});
    EXPECT_EQ(bookmarks(), others + name);
    menu_of(name, "Rename Shortcut");
    xdotool({"key", "End", "x", "Return"});
    EXPECT_EQ(bookmarks(), others + name + "x");
    EXPECT_THAT(read_file(".gtk-bookmarks"), HasSubstr(" " + name + "x\n"));
  }
}
