/*
 * Shows the bar of folder buttons in a window, works it with real pointer and key events, and
 * compares what is in sight as one line of text. show_bar() comes first, since it creates the
 * widget that the other helpers search, and go_to() then sets the folder. row() turns the visible
 * buttons into a string such as "home/[a]/b", while the fixture's list of requests records the
 * folders that the bar asks to open. Tests that change files wait for the effect before they look.
 */
#include "app/location/lorvan-location-button.h"
#include "app/location/lorvan-location-buttons.h"
#include "tests/app/navigator-fixture.h"

using testing::EndsWith;

class PathBar : public NavigatorFixture {
 protected:
  void show_bar(int width) {
    show(lorvan_location_buttons_get_type(), width, 30);
    g_object_set(widget, "ui-manager", ui_manager.get(), nullptr);
  }

  std::vector<GtkWidget *> buttons() const {
    return widgets_within(widget, lorvan_location_button_get_type());
  }

  static std::string label_of(GtkWidget *button) { return join(texts_within(button), ""); }

  // The names that are in sight, the active one in brackets.
  std::string row() const {
    Strings names;
    for (GtkWidget *button : buttons()) {
      // The toggle that knows whether it is active is the child of the location button, not the
      // button itself. Buttons scrolled out of the bar are not child-visible and are left out.
      bool active = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(gtk_bin_get_child(GTK_BIN(button))));
      if (gtk_widget_get_child_visible(button))
        names.push_back(active ? "[" + label_of(button) + "]" : label_of(button));
    }
    return join(names, "/");
  }

  GtkWidget *button(const std::string &name) const {
    for (GtkWidget *button : buttons()) {
      if (label_of(button) == name)
        return button;
    }
    // Callers use the result without a check, so the name they pass has to be on a button,
    // scrolled out or not.
    return nullptr;
  }

  static void click(GtkWidget *target, const char *mouse_button = "1") {
    point_at(target, 8, 12);
    xdotool({"click", mouse_button});
  }

  // Up, then down.
  std::vector<GtkWidget *> sliders() const {
    std::vector<GtkWidget *> found;
    auto collect = [](GtkWidget *child, gpointer data) {
      if (GTK_IS_BUTTON(child))
        static_cast<std::vector<GtkWidget *> *>(data)->push_back(child);
    };
    // forall also visits a container's internal children, and only the direct ones. The toggles
    // inside the location buttons are one level deeper and so are not collected.
    gtk_container_forall(GTK_CONTAINER(widget), collect, &found);
    return found;
  }
};

TEST_F(PathBar, KeepsDeeperButtonsUntilThePathChangesOrTheyAreGone) {
  make_folder("a/b/c");
  make_folder("x");
  show_bar(900);
  go_to("a/b/c");
  // The width is taken while "a" is not the active button, so the comparison after the click shows
  // that becoming active does not shift its neighbours.
  int width = zov_widget_get_allocation(button("a")).width;
  snapshot("path-bar");

  click(button("a"));
  EXPECT_THAT(row(), EndsWith("/home/[a]/b/c"));
  EXPECT_EQ(zov_widget_get_allocation(button("a")).width, width);
  // A click on the button that is already active is still a request, which is why "a" appears
  // twice. Alt+Down then goes one step deeper, to "a/b", along the buttons that were kept.
  click(button("a"));
  xdotool({"key", "alt+Down"});
  EXPECT_THAT(row(), EndsWith("/home/a/[b]/c"));
  EXPECT_EQ(requests, (Strings{"a", "a", "a/b"}));

  go_to("a");
  // Another program removes the folder, so the bar learns of it only by being notified; hence the
  // wait.
  run_program({"rm", "-r", home_path("a/b")});
  ASSERT_EVENTUALLY(row().ends_with("/home/[a]"));
  go_to("x");
  EXPECT_THAT(row(), EndsWith("/home/[x]"));
}

TEST_F(PathBar, NoNameMakesTheWindowGrow) {
  show_bar(600);
  go_to("");
  int height = zov_widget_size_request(widget).height;
  // The name takes 253 bytes, within the usual limit of 255. Drawn on three lines it would exceed
  // one and a half times the height measured before, and unshortened it would be wider than 600.
  std::string name = "one\ntwo\nthree" + std::string(240, 'w');
  make_folder(name);
  go_to(name);
  snapshot("path-bar-long-name");
  EXPECT_LE(zov_widget_size_request(widget).width, 600);
  EXPECT_LT(zov_widget_size_request(widget).height, height * 3 / 2);
}

TEST_F(PathBar, ScrollsAPathThatDoesNotFit) {
  // The wide folder must not push the narrow, current one out of the bar.
  std::string wide = "a-folder-with-a-rather-long-name";
  std::string path = "one/two/" + wide + "/three/four/end";
  make_folder(path);
  for (GtkTextDirection direction : {GTK_TEXT_DIR_LTR, GTK_TEXT_DIR_RTL}) {
    // The direction is a default, so it has to be set before show_bar() for the bar to follow it.
    gtk_widget_set_default_direction(direction);
    show_bar(380);
    go_to(path);
    auto [up, down] = std::pair{sliders()[0], sliders()[1]};
    EXPECT_EQ(row(), "three/four/[end]");
    EXPECT_FALSE(gtk_widget_get_sensitive(down));
    // The up slider stands at the left edge when text runs left to right, and elsewhere when it
    // runs the other way.
    EXPECT_EQ(zov_widget_get_allocation(up).x == 0, direction == GTK_TEXT_DIR_LTR);

    click(up);
    EXPECT_TRUE(row().starts_with(wide)) << row();
    snapshot("path-bar-scrolled");

    // Holding the button keeps scrolling until the slider turns insensitive at its end of the
    // path. The release comes only then, and the outermost button on that side must be in view.
    for (GtkWidget *slider : {up, down}) {
      point_at(slider, 8, 12);
      xdotool({"mousedown", "1"});
      ASSERT_EVENTUALLY(!gtk_widget_get_sensitive(slider));
      xdotool({"mouseup", "1"});
      EXPECT_TRUE(gtk_widget_get_child_visible(slider == up ? buttons().front() : buttons().back()));
    }

    // The deeper buttons stay, and the bar scrolls so that the new folder is in sight again.
    go_to("one");
    EXPECT_THAT(row(), testing::StartsWith("[one]/two"));
  }
}

TEST_F(PathBar, TheMenuSuitsTheButtonsFolder) {
  make_folder("a/b");
  show_bar(900);
  go_to("a/b");
  // The answer to the name dialog is set up before the menu opens it, because a modal dialog would
  // block the code that follows.
  ModalScript name{press("Create")};
  EXPECT_EQ(use_menu([&] { click(button("a"), "3"); }, "Create Folder..."),
            "Open|Open in New Window|-|Create Folder...|-|(Paste Into Folder)|-|Properties...");
  ASSERT_EVENTUALLY(exists("a/New Folder") && !lorvan_application_has_windows(application));

  go_to("trash:///");
  // Open stands in parentheses for Trash, the folder on show, but not above for "a", the parent of
  // the one on show.
  EXPECT_EQ(use_menu([&] { click(button("Trash"), "3"); }),
            "(Open)|Open in New Window|-|(Empty Trash)|-|(Paste Into Folder)|-|Properties...");

  // Without a UI manager the bar must take back all that it had merged in, so neither action
  // groups nor the menu remain.
  g_object_set(widget, "ui-manager", nullptr, nullptr);
  EXPECT_EQ(gtk_ui_manager_get_action_groups(ui_manager), nullptr);
  EXPECT_EQ(gtk_ui_manager_get_widget(ui_manager, "/location-buttons-context-menu"), nullptr);
}

TEST_F(PathBar, AButtonSpringsOpenUnderADrag) {
  make_folder("a/b");
  write_file("note");
  show_bar(900);
  go_to("a/b");
  start_dragging({"note"});
  drag_over(button("a"), 10, 12);
  // The pointer rests on the button until it opens by itself, so the request is awaited before the
  // drop. The drop then goes to the same button.
  ASSERT_EVENTUALLY(requests == Strings{"a"});
  EXPECT_THAT(row(), EndsWith("/[a]/b"));
  drop();
  ASSERT_EVENTUALLY(exists("a/note") && !lorvan_application_has_windows(application));
}
