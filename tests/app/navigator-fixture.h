// A location bar or a side pane in a window of its own, with the test in the place of the main window.
#pragma once

#include "app/core/lorvan-component.h"
#include "tests/app/application-fixture.h"
#include "util/zov-gtk-accessors.h"

class NavigatorFixture : public ApplicationFixture {
 protected:
  void TearDown() override {
    window.reset();
    ui_manager = nullptr;
    drag_source.reset();
    ApplicationFixture::TearDown();
  }

  void show(GType type, int width, int height) {
    ui_manager = adopt(gtk_ui_manager_new());
    widget = gtk_widget_new(type, nullptr);
    connect_for_life(widget, "change-directory", [this](LorvanFile *folder) {
      requests.push_back(name_of(folder));
      g_object_set(widget, "current-directory", folder, nullptr);
    });
    window.emplace(widget, width, height);
    gtk_window_add_accel_group(window->get(), gtk_ui_manager_get_accel_group(ui_manager));
    place(*window, 20, 100);
  }

  void go_to(const std::string &name) {
    g_object_set(widget, "current-directory", file(name).get(), nullptr);
    settle();
  }

  // As file() takes it, where the file is below the home folder.
  static std::string name_of(LorvanFile *file) {
    std::string path = file ? lorvan_vfs_path_dup_string(lorvan_file_get_path(file)) : "<none>";
    return path.starts_with(home_path() + "/") ? path.substr(home_path().size() + 1) : path;
  }

  // Runs `open`, which pops up a menu, and chooses an item unless that is empty. Gives the menu's items
  // joined by "|": a separator as "-", an insensitive item in parentheses.
  static std::string use_menu(const std::function<void()> &open, const std::string &choice = "") {
    std::optional<std::string> seen;
    Source poll;
    poll.every(10, G_PRIORITY_LOW, [&] {
      GtkWidget *menu = gtk_grab_get_current();
      if (GTK_IS_MENU(menu))
        seen = answer_menu(GTK_MENU_SHELL(menu), choice);
      return !seen;
    });
    open();
    EXPECT_TRUE(wait_until([&] { return bool(seen); }));
    return seen.value_or("");
  }

  // Presses in a window that offers the files, and moves far enough to start their drag.
  void start_dragging(const Strings &names) {
    GtkWidget *box = gtk_event_box_new();
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY | GDK_ACTION_LINK);
    gtk_drag_source_add_uri_targets(box);
    connect_for_life(box, "drag-data-get", [names](GdkDragContext *, GtkSelectionData *selection) {
      Strings uris;
      for (const std::string &name : names)
        uris.push_back("file://" + home_path(name));
      gtk_selection_data_set_uris(selection, c_strings(uris).data());
    });
    drag_source.emplace(box, 60, 60);
    place(*drag_source, 700, 500);
    point_at(box, 10, 10);
    xdotool({"mousedown", "1"});
    point_at(box, 30, 30);
    point_at(box, 40, 40);
    ASSERT_EVENTUALLY(gtk_grab_get_current());
  }

  // The first motions only make the target ask what is being dragged.
  static void drag_over(GtkWidget *target, int x, int y) {
    for (int short_by : {2, 1, 0})
      point_at(target, x - short_by, y);
  }

  static void drop() { xdotool({"mouseup", "1"}); }

  GtkWidget *widget = nullptr;
  Strings requests;
  Ref<GtkUIManager> ui_manager;
  std::optional<TestWindow> window;
  std::optional<TestWindow> drag_source;

 private:
  static void place(const TestWindow &window, int x, int y) {
    gtk_window_move(window.get(), x, y);
    EXPECT_TRUE(wait_until([&] {
      GdkPoint position;
      gtk_window_get_position(window.get(), &position.x, &position.y);
      return position.x == x && position.y == y;
    }));
    settle();
  }

  static std::string answer_menu(GtkMenuShell *menu, const std::string &choice) {
    snapshot("menu");
    Strings labels;
    GtkWidget *chosen = nullptr;
    for (GtkWidget *item : List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(menu)))) {
      if (!gtk_widget_get_visible(item))
        continue;
      std::string label = GTK_IS_SEPARATOR_MENU_ITEM(item) ? "-" : texts_within(item).at(0);
      labels.push_back(gtk_widget_get_sensitive(item) ? label : "(" + label + ")");
      if (labels.back() == choice)
        chosen = item;
    }
    EXPECT_TRUE(chosen || choice.empty()) << choice << " is not among " << join(labels, "|");
    if (chosen)
      gtk_menu_shell_activate_item(menu, chosen, TRUE);
    else
      gtk_menu_shell_deactivate(menu);
    return join(labels, "|");
  }
};
