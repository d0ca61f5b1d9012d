/*
 * Puts a view among recorder actions and gives the tests ways to act on it and read it. SetUp
 * makes one action for each name in the real menu definition, and using such an action adds its
 * name to a list. Showing a view replaces the window before it, and clicks and menu answers then
 * work on the view's child. The menu watcher runs from the main loop, so it can act while a menu
 * holds the grab.
 */
#include "tests/app/views/view-fixture.h"

#include <set>

#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-list-model.h"
#include "tests/support/widget-tree.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-setup.h"

INSTANTIATE_TEST_SUITE_P(, EachView, testing::Values("Icons", "Details"),
                         [](const auto &test) { return std::string(test.param); });

void ViewFixture::SetUp() {
  ApplicationFixture::SetUp();
  preferences = lorvan_preferences_get();
  make_folder("folder");

  const char *definition = zov_builtin_text("menus/window.ui");
  std::set<std::string> names = {"open", "open-in-new-window", "open-in-same-window"};
  Strings pieces = split(definition, "action=\"");
  // Text after a split looks like reload"/> and is cut at the quote, which gives "reload". The
  // first piece precedes any action and is skipped. The set matters because menus may name an
  // action more than once.
  for (const std::string &piece : std::span(pieces).subspan(1))
    names.insert(piece.substr(0, piece.find('"')));

  auto group = adopt(gtk_action_group_new("Window"));
  for (const std::string &name : names) {
    auto recorder = adopt(gtk_action_new(name.c_str(), name.c_str(), nullptr, GTK_STOCK_GO_UP));
    // Actions that stand for submenus get no recorder and so never show up among the used ones.
    if (!name.ends_with("-menu"))
      connect_for_life(recorder, "activate", [this, name] { used_actions.push_back(name); });
    gtk_action_group_add_action(group, recorder);
  }
  ui_manager = adopt(gtk_ui_manager_new());
  gtk_ui_manager_insert_action_group(ui_manager, group, 0);
  gtk_ui_manager_add_ui_from_string(ui_manager, definition, -1, nullptr);
}

void ViewFixture::TearDown() {
  // Windows that a test leaves open, such as dialogs, have to be gone before the objects they use
  // are released below. A timeout fails the test but still lets the cleanup run.
  EXPECT_TRUE(wait_until([this] { return !lorvan_application_has_windows(application); }));
  window.reset();
  ui_manager.reset();
  preferences.reset();
  settle();
  ApplicationFixture::TearDown();
}

void ViewFixture::fill(const Strings &names) {
  for (const std::string &name : names)
    name.ends_with("/") ? make_folder("folder/" + name) : write_file("folder/" + name, name);
}

void ViewFixture::show(GType type, GtkWidget *beside) {
  // Destroys the earlier view with its window. The view is held by a plain pointer and owned by
  // its container, so the pointer is stale after any reset until it is set again.
  window.reset();
  view = gtk_widget_new(type, "ui-manager", ui_manager.get(), nullptr);
  go_to("folder");
  GtkWidget *box = gtk_hbox_new(FALSE, 0);
  if (beside)
    gtk_box_pack_start(GTK_BOX(box), beside, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
  gtk_widget_show_all(box);
  window.emplace(box, 640, 440);
  gtk_window_add_accel_group(window->get(), gtk_ui_manager_get_accel_group(ui_manager));
  gtk_widget_grab_focus(view);
}

void ViewFixture::go_to(const std::string &name) {
  lorvan_navigator_set_current_directory(LORVAN_NAVIGATOR(view), file(name).get());
}

GtkAction *ViewFixture::action(const char *name) const {
  return lorvan_gtk_ui_manager_get_action_by_name(ui_manager, name);
}

Strings ViewFixture::rows() const {
  auto model = get_property<Ref<GtkTreeModel>>(child(), "model");
  Strings names;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter))
    names.push_back(get_cell<std::string>(model, &iter, LORVAN_COLUMN_NAME));
  return names;
}

Strings ViewFixture::selection() const {
  Strings names;
  for (LorvanFile *file : items<LorvanFile>(lorvan_component_get_selected_files(LORVAN_COMPONENT(view))))
    names.push_back(lorvan_file_get_display_name(file));
  return names;
}

void ViewFixture::select(const Strings &names) {
  LorvanFile *directory = lorvan_navigator_get_current_directory(LORVAN_NAVIGATOR(view));
  List<Ref<LorvanFile>> chosen;
  for (const std::string &name : names) {
    // Names are resolved against the current directory's path, which also works in the trash,
    // where a file goes by an entry such as "0-old".
    auto path = lorvan_vfs_path_relative(lorvan_file_get_path(directory), name.c_str());
    chosen.push_back(lorvan_file_get_for_path(path, nullptr));
  }
  lorvan_component_set_selected_files(LORVAN_COMPONENT(view), chosen);
}

GdkPoint ViewFixture::centre_of(const std::string &name) const {
  constexpr int kStep = 5;
  Strings names = rows();
  GtkAllocation area = zov_widget_get_allocation(child());
  int sum_x = 0, sum_y = 0, hits = 0;
  // Averages the grid points that hit the row. An item covering x from 100 to 139 is hit at 100,
  // 105 and so on to 135, which gives 117. Only the part in view counts, and two rows of the same
  // name would blur the result.
  for (int y = 0; y < area.height; y += kStep) {
    for (int x = 0; x < area.width; x += kStep) {
      auto path = LORVAN_STANDARD_VIEW_GET_CLASS(view)->get_path_at_pos(LORVAN_STANDARD_VIEW(view), x, y);
      if (path && names[zov_tree_path_get_row(path.get())] == name)
        sum_x += x, sum_y += y, ++hits;
    }
  }
  EXPECT_GT(hits, 0) << name << " is not in view";
  return hits ? GdkPoint{sum_x / hits, sum_y / hits} : GdkPoint{};
}

GdkPoint ViewFixture::empty_space() const {
  GtkAllocation area = zov_widget_get_allocation(child());
  // Holds only while the few items of the folder stay clear of the bottom right corner.
  return {area.width - 100, area.height - 100};
}

void ViewFixture::click(GdkPoint point, int button, const std::string &held, int times) {
  // A click somewhere else in between would change the selection, so the toolkit is made to forget instead.
  GtkSettings *settings = gtk_settings_get_default();
  g_object_set(settings, "gtk-double-click-time", 0, nullptr);
  point_at(child(), point.x, point.y);
  if (!held.empty())
    xdotool({"keydown", held});
  for (int i = 0; i < times; ++i) {
    xdotool({"click", "--delay", "0", std::to_string(button)});
    // From the second click on, the time allowed is a minute, so two clicks become a double click
    // even on a slow machine. The next call sets it back to 0 first.
    g_object_set(settings, "gtk-double-click-time", 60000, nullptr);
  }
  if (!held.empty())
    xdotool({"keyup", held});
}

void ViewFixture::answer_menu(const std::string &item) {
  menu_texts.clear();
  menu_watch_.every(10, G_PRIORITY_LOW, [this, item] {
    GtkWidget *menu = gtk_grab_get_current();
    // No menu is open yet, so the source keeps polling. It ends after the first menu it meets.
    if (!GTK_IS_MENU(menu))
      return true;
    menu_texts = shown_texts(menu);
    for (GtkWidget *candidate : shown_widgets(menu, GTK_TYPE_MENU_ITEM)) {
      if (shown_texts(candidate) == Strings{item}) {
        gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), candidate, TRUE);
        return false;
      }
    }
    // Without an item to choose this is the normal way out. A missing item fails the test, but the
    // menu is closed all the same, as it would otherwise keep its grab.
    EXPECT_EQ(item, "") << "is not among " << join(menu_texts, " | ");
    gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
    return false;
  });
}
