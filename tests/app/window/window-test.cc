/*
 * These tests open real windows through the application and drive them by action name, key binding
 * or typed key. What is checked is the current folder, the parts found in the widget tree, the
 * state of the actions and the saved preferences. Folders are created as they are visited.
 * Settings made in one window or folder are then looked for in another, so the order of steps
 * inside a test is part of what it tests.
 */
#include <gdk/gdkkeysyms.h>

#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-location-bar.h"
#include "app/core/lorvan-side-pane.h"
#include "app/core/lorvan-view.h"
#include "app/window/lorvan-statusbar.h"
#include "app/window/lorvan-window.h"
#include "tests/app/application-fixture.h"

// Holds the window opened last; the helpers look only at that one, and windows opened earlier stay
// open behind it. The application owns the windows, so the pointer is a plain one.
class MainWindow : public ApplicationFixture {
 protected:
  void open(const std::string &folder) {
    window = lorvan_application_open_window(application, file(make_folder(folder)).get(), nullptr);
    show_and_focus(window);
  }

  void go(const std::string &folder) {
    // Making the folder again does no harm, so a test can return to a folder by the same call that
    // created it.
    lorvan_window_set_current_directory(LORVAN_WINDOW(window), file(make_folder(folder)).get());
    settle();
  }

  std::string here() {
    return lorvan_file_get_display_name(lorvan_window_get_current_directory(LORVAN_WINDOW(window)));
  }

  // The temporary reference is gone on return. The pointer stays good because the window keeps its
  // UI manager for as long as it lives.
  GtkUIManager *ui() { return get_property<Ref<GtkUIManager>>(window, "ui-manager").get(); }
  GtkAction *action(const char *name) { return lorvan_gtk_ui_manager_get_action_by_name(ui(), name); }
  bool toggled(const char *name) { return get_property<bool>(action(name), "active"); }

  void activate(const char *name) {
    gtk_action_activate(action(name));
    settle();
  }

  Strings parts(GType type) {
    Strings names;
    for (GtkWidget *part : widgets_within(window, type))
      names.push_back(G_OBJECT_TYPE_NAME(part));
    return names;
  }

  // Looked up afresh on each call, because the window puts in another widget when the kind of view
  // changes.
  GtkWidget *view() { return widgets_within(window, lorvan_view_get_type()).at(0); }
  std::string view_type() { return G_OBJECT_TYPE_NAME(view()); }
  int zoom() { return get_property<int>(view(), "zoom-level"); }
  int flags() { return get_property<int>(view(), "view-flags"); }

  template <typename T = std::string>
  static T preference(const char *name) {
    return get_property<T>(lorvan_preferences_get().get(), name);
  }

  GtkWidget *window = nullptr;
};

TEST_F(MainWindow, HistoryWalksBackAndForth) {
  open("f1");
  EXPECT_FALSE(gtk_action_get_sensitive(action("back")) || gtk_action_get_sensitive(action("forward")));
  for (const char *name : {"f2", "f3", "f4"})
    go(name);

  // Emits the signal by which a drop-down button asks for its menu to be filled, so the history
  // can be read without showing anything.
  auto drop_down = [&](const char *name) {
    auto menu = sink(gtk_menu_new());
    g_signal_emit_by_name(action(name), "show-menu", menu.get());
    return menu;
  };
  auto back = drop_down("back");
  EXPECT_EQ(texts_within(back), (Strings{"f3", "f2", "f1"}));
  // The menu lists the nearest folder first, so index 2 is f1 and this one choice goes three steps
  // back.
  gtk_widget_activate(widgets_within(back, GTK_TYPE_MENU_ITEM).at(2));
  EXPECT_EQ(here(), "f1");
  EXPECT_FALSE(gtk_action_get_sensitive(action("back")));

  // f2 is also the next folder forward, so going there by name counts as a step forward and f3 and
  // f4 survive. Going elsewhere from f3 drops f4.
  go("f2");
  EXPECT_EQ(texts_within(drop_down("forward").get()), (Strings{"f3", "f4"})) << "the same way keeps the rest";
  activate("forward");
  EXPECT_EQ(here(), "f3");
  go("elsewhere");
  EXPECT_FALSE(gtk_action_get_sensitive(action("forward")));
  EXPECT_EQ(texts_within(drop_down("back").get()), (Strings{"f3", "f2", "f1"}));
}

TEST_F(MainWindow, ChoosesTheViewByFolderThenDefaultThenLastUse) {
  lorvan_file_set_metadata(file(make_folder("stored")).get(), LORVAN_METAFILE_KEY_VIEW_TYPE,
                           "LorvanDetailsView", "void", LORVAN_METAFILE_SCOPE_SELF);
  lorvan_preferences_set("last-view", "LorvanThumbnailsView");
  open("stored");
  EXPECT_EQ(view_type(), "LorvanDetailsView");
  EXPECT_TRUE(toggled("view-as-detailed-list"));
  // A folder's own view type must not become the one used last.
  EXPECT_EQ(preference("last-view"), "LorvanThumbnailsView");

  // "void" means no default, so the last view is used. GtkButton is a real type but no view, and
  // the window falls back to the icon view, although the last view was the compact one at that
  // point. What is shown then counts as last used.
  for (auto [wanted, shown] : {std::pair{"void", "LorvanThumbnailsView"},
                               {"LorvanCompactView", "LorvanCompactView"},
                               {"GtkButton", "LorvanIconView"}}) {
    lorvan_preferences_set("default-view", wanted);
    // The folder is named after the value and so is new, with no stored view type to override the
    // preference.
    go(wanted);
    EXPECT_EQ(view_type(), shown);
    EXPECT_EQ(preference("last-view"), shown);
  }
}

TEST_F(MainWindow, AFoldersZoomAndFlagsStayWithTheFolder) {
  auto stored = file(make_folder("stored"));
  lorvan_file_set_metadata(stored, LORVAN_METAFILE_KEY_ICON_SIZE, "96", "32", LORVAN_METAFILE_SCOPE_SELF);
  lorvan_file_set_metadata(stored, LORVAN_METAFILE_KEY_VIEW_FLAGS, "9", "3", LORVAN_METAFILE_SCOPE_SELF);
  open("plain");
  activate("zoom-out");
  activate("show-metadata");

  // The second round shows that zooming in the stored folder lasted only for that visit: it
  // neither changed the folder's own size nor reached the preference. The flags 9 are 8 + 1,
  // thumbnails and icons without names; the plain folder has 7, which is 4 + 2 + 1.
  for (int round = 0; round < 2; round++) {
    go("stored");
    EXPECT_EQ(std::pair(zoom(), flags()), std::pair(int(LORVAN_ZOOM_LEVEL_LARGER), 9));
    EXPECT_TRUE(toggled("show-thumbnail") && !toggled("show-name"));
    activate("zoom-in");
    EXPECT_EQ(preference<int>("last-icon-view-zoom-level"), LORVAN_ZOOM_LEVEL_SMALL);
    go("plain");
    EXPECT_EQ(std::pair(zoom(), flags()), std::pair(int(LORVAN_ZOOM_LEVEL_SMALL), 7));
  }

  // A new window that starts in such a folder must follow it too, again without touching the
  // preference.
  open("stored");
  EXPECT_EQ(std::pair(zoom(), flags()), std::pair(int(LORVAN_ZOOM_LEVEL_LARGER), 9));
  EXPECT_EQ(preference<int>("last-icon-view-zoom-level"), LORVAN_ZOOM_LEVEL_SMALL);
}

TEST_F(MainWindow, SavesTheGeometryOnlyForTheFolderItself) {
  open("a");
  activate("view-as-compact-list");
  activate("save-folder-settings-recursively");
  // The subfolders are first made here, after the settings were saved. The compact view they
  // report can therefore only come from the folder above, not from anything written to them.
  // "none" is what comes back when nothing is stored.
  auto stored = [](const char *name, LorvanMetafileKey key) {
    return lorvan_file_get_metadata(file(make_folder(name)).get(), key, "none");
  };
  EXPECT_EQ(stored("a/b/c", LORVAN_METAFILE_KEY_VIEW_TYPE), "LorvanCompactView");
  EXPECT_EQ(stored("a/b", LORVAN_METAFILE_KEY_ICON_SIZE), "16");
  // The geometry is left out of the recursive save, as it would otherwise apply to the subfolders
  // too. Only the plain save writes it.
  EXPECT_EQ(stored("a", LORVAN_METAFILE_KEY_GEOMETRY), "none");
  activate("save-folder-settings");
  EXPECT_THAT(stored("a", LORVAN_METAFILE_KEY_GEOMETRY), testing::EndsWith(",640x480"));
}

TEST_F(MainWindow, NeverHidesBothIconsAndNamesAndStopsZoomingAtTheEnds) {
  open("a");
  activate("show-name");
  // With the names already off this would leave nothing to show. The flags keep the icons, and the
  // toggle has to spring back so that the menu agrees with the view.
  activate("show-icon");
  EXPECT_EQ(flags(), kViewIcons);
  EXPECT_TRUE(toggled("show-icon"));

  // At the largest level the action is off and the key binding reports that it did nothing, while
  // the way down still works.
  lorvan_window_set_zoom_level(LORVAN_WINDOW(window), LORVAN_ZOOM_LEVEL_WAV4);
  EXPECT_FALSE(gtk_action_get_sensitive(action("zoom-in")));
  EXPECT_FALSE(gtk_bindings_activate(GTK_OBJECT(window), GDK_KP_Add, GDK_CONTROL_MASK));
  EXPECT_TRUE(gtk_bindings_activate(GTK_OBJECT(window), GDK_KP_Subtract, GDK_CONTROL_MASK));
  EXPECT_EQ(zoom(), LORVAN_ZOOM_LEVEL_WAV3);
  activate("zoom-reset");
  EXPECT_EQ(zoom(), LORVAN_ZOOM_LEVEL_NORMAL);
}

TEST_F(MainWindow, ComesBackToWhereAFolderWasScrolled) {
  // The names all have three digits, so their order by name is also their order by number and the
  // first visible one can be compared as a number.
  for (int i = 100; i < 400; i++)
    write_file("many/" + std::to_string(i));
  auto top = [&] {
    Ref<LorvanFile> first;
    lorvan_view_get_visible_range(LORVAN_VIEW(view()), &first, nullptr);
    return first ? atoi(lorvan_file_get_display_name(first)) : 0;
  };
  open("many");
  for (const char *kind : {"view-as-icons", "view-as-compact-list"}) {
    activate(kind);
    lorvan_window_scroll_to_file(LORVAN_WINDOW(window), file("many/250").get(), false, true, 0, 0);
    // File 250 need not come first itself: the row or column that holds it may begin with a
    // smaller number, so anything from 221 to 250 is accepted.
    ASSERT_EVENTUALLY(top() > 220 && top() <= 250) << kind << " " << top();
    int left_at = top();
    go("other");
    activate("back");
    // What counts is the same first file as before leaving, not merely one close to it.
    ASSERT_EVENTUALLY(top() == left_at) << kind << " " << top() << " " << left_at;
  }
}

TEST_F(MainWindow, RefusesAFileAndRetreatsFromAFolderThatVanishes) {
  open("a/b/c");
  ModalScript script = {press("Close", {"Failed to open folder \"file://" + home_path("plain") + "\"."})};
  lorvan_window_set_current_directory(LORVAN_WINDOW(window), file(write_file("plain")).get());
  EXPECT_EQ(here(), "c");

  // Removed by another program, so the window has to notice by itself. The parent b goes along
  // with c, and a is the nearest folder left.
  run_program({"rm", "-r", home_path("a/b")});
  ASSERT_EVENTUALLY(here() == "a");
}

TEST_F(MainWindow, GoesAlongWhenAFolderAboveIsRenamed) {
  open("a/b/c");
  // The path bar shows a button for each folder above, so the renames reach it as well as the
  // window.
  activate("view-location-selector-pathbar");
  ASSERT_TRUE(lorvan_file_rename(file("a").get(), "x", nullptr));
  ASSERT_TRUE(lorvan_file_rename(file("x/b").get(), "y", nullptr));
  settle();
  // The same file object is expected under its new path, although both folders above it were
  // renamed.
  EXPECT_EQ(lorvan_window_get_current_directory(LORVAN_WINDOW(window)), file("x/y/c").get());
}

TEST_F(MainWindow, HistoryLeadsPastAFolderThatIsGone) {
  open("first");
  go("gone");
  go("last");
  // Fetched while the folder still exists, since it is passed on below after the removal.
  auto gone = file("gone");
  rmdir(home_path("gone").c_str());
  std::string refusal = "Failed to open folder \"file://" + home_path("gone") + "\".";
  ModalScript script = {press("Close", {refusal}), press("Close", {refusal})};
  // The first step back meets the missing folder, is refused and stays at "last". That entry must
  // not block the way, so the second step reaches "first".
  activate("back");
  EXPECT_EQ(here(), "last");
  activate("back");
  EXPECT_EQ(here(), "first");

  EXPECT_FALSE(lorvan_application_open_window(application, gone, nullptr));
  EXPECT_EQ(lorvan_application_get_windows(application).size(), 1u);
}

TEST_F(MainWindow, ArrangesBarsAndPanes) {
  GType bar = lorvan_location_bar_get_type();
  open("a");
  EXPECT_EQ(parts(bar), Strings{"LorvanLocationEntry"});
  activate("view-location-selector-pathbar");
  activate("view-toolbar");
  snapshot("window-with-all-bars");
  GtkWidget *toolbar = gtk_ui_manager_get_widget(ui(), "/location-toolbar");
  EXPECT_EQ(parts(bar).size(), 2u);
  EXPECT_STREQ(G_OBJECT_TYPE_NAME(widgets_within(toolbar, bar).at(0)), "LorvanLocationEntry");
  // The toolbar had the entry as long as the buttons sat in their own bar. Choosing the toolbar as
  // their place puts them there instead of it.
  activate("view-location-selector-toolbar");
  EXPECT_STREQ(G_OBJECT_TYPE_NAME(widgets_within(toolbar, bar).at(0)), "LorvanLocationButtons");

  GType pane = lorvan_side_pane_get_type();
  activate("view-side-pane-tree");
  // Only one side pane can be on, so choosing the tree switches the shortcuts off.
  EXPECT_FALSE(toggled("view-side-pane-shortcuts"));
  gtk_bindings_activate(GTK_OBJECT(window), GDK_F9, GdkModifierType(0));
  EXPECT_EQ(parts(pane), Strings{});
  // The hidden pane is saved as "void", so the second F9 cannot learn from this preference that it
  // was the tree.
  EXPECT_EQ(preference("last-side-pane"), "void");
  gtk_bindings_activate(GTK_OBJECT(window), GDK_F9, GdkModifierType(0));
  activate("view-statusbar");

  // A second window starts with the layout the first one ended with: tree pane, buttons in the
  // toolbar, no status bar.
  open("b");
  EXPECT_EQ(parts(pane), Strings{"LorvanTreePane"});
  EXPECT_EQ(parts(bar), Strings{"LorvanLocationButtons"});
  EXPECT_EQ(parts(GTK_TYPE_TOOLBAR).size(), 1u);
  EXPECT_EQ(parts(GTK_TYPE_STATUSBAR), Strings{});
}

TEST_F(MainWindow, StatusBarShowsATooltipWhileItsItemIsSelected) {
  write_file("a/one");
  open("a");
  GtkWidget *statusbar = widgets_within(window, lorvan_statusbar_get_type()).at(0);
  ASSERT_EVENTUALLY(texts_within(statusbar).at(0).starts_with("1 item"));
  GtkItem *item = GTK_ITEM(gtk_ui_manager_get_widget(ui(), "/main-menu/view-menu/reload"));
  // Selecting the item by hand does what moving the pointer over it would do. The tooltip covers
  // the item count for that time and must not replace it for good.
  gtk_item_select(item);
  EXPECT_EQ(texts_within(statusbar), Strings{"Reload the current folder"});
  gtk_item_deselect(item);
  EXPECT_THAT(texts_within(statusbar).at(0), testing::StartsWith("1 item"));
}

TEST_F(MainWindow, OffersTheSpecialFoldersThatExist) {
  make_folder("Downloads");
  make_folder("Templates");
  open("a");
  EXPECT_FALSE(gtk_action_get_visible(action("open-music")));
  EXPECT_TRUE(gtk_action_get_visible(action("open-downloads")));
  // The action was made while the folder existed. It still has to lead there after the folder is
  // gone.
  rmdir(home_path("Downloads").c_str());
  activate("open-downloads");
  EXPECT_EQ(here(), "Downloads");

  // There is one step for two activations: ticking the check button must keep the note from coming
  // up the second time.
  ModalScript script = {[](GtkDialog *note) {
    snapshot("templates-note");
    gtk_button_clicked(GTK_BUTTON(widgets_within(note, GTK_TYPE_CHECK_BUTTON).at(0)));
    gtk_dialog_response(note, GTK_RESPONSE_OK);
  }};
  activate("open-templates");
  activate("open-templates");
  EXPECT_EQ(here(), "Templates");

  EXPECT_FALSE(gtk_action_get_visible(action("empty-trash")));
  activate("open-trash");
  EXPECT_TRUE(gtk_action_get_visible(action("empty-trash")));
  // The trash is empty here and has no parent, so both actions are off although the first is now
  // visible.
  EXPECT_FALSE(gtk_action_get_sensitive(action("empty-trash")) ||
               gtk_action_get_sensitive(action("open-parent")));
}

TEST_F(MainWindow, BackSpaceInARootDoesNothing) {
  // Has no steps, since no error dialog is expected.
  ModalScript no_dialogs;
  open("a");
  for (auto root : {lorvan_vfs_path_get_for_root(), lorvan_vfs_path_get_for_trash()}) {
    auto folder = lorvan_file_get_for_path(root.get(), nullptr);
    lorvan_window_set_current_directory(LORVAN_WINDOW(window), folder.get());
    settle();
    // The binding takes the key even in a root, where there is no folder above to go to; the
    // current folder stays as it is.
    EXPECT_TRUE(gtk_bindings_activate(GTK_OBJECT(window), GDK_BackSpace, GdkModifierType(0)));
    settle();
    EXPECT_EQ(lorvan_window_get_current_directory(LORVAN_WINDOW(window)), folder.get());
  }
  EXPECT_EQ(lorvan_application_get_windows(application).size(), 1u);
}

TEST_F(MainWindow, NumbersItsBookmarks) {
  std::string bookmarks;
  for (int i = 1; i <= 31; i++)
    bookmarks += "file://" + make_folder("b_" + std::to_string(i)) + "\n";
  write_file(".gtk-bookmarks", bookmarks);
  open("start");

  // Ten bookmarks belong to each modifier, with 0 as the tenth: ctrl+1 is the first, alt+1 the
  // eleventh and ctrl+alt+0 the thirtieth. The keypad digits count like the others, so alt+KP_2 is
  // the twelfth.
  for (auto [keys, folder] : {std::pair{"ctrl+1", "b_1"},
                              {"ctrl+0", "b_10"},
                              {"alt+1", "b_11"},
                              {"ctrl+alt+0", "b_30"},
                              {"alt+KP_2", "b_12"}}) {
    xdotool({"key", keys});
    EXPECT_EQ(here(), folder) << keys;
  }
  // An underscore in a label marks a mnemonic, so the one in the folder's name is doubled. The
  // action's name ends in the bookmark's position.
  EXPECT_STREQ(gtk_action_get_label(action("open-bookmark-b_31-31")), "b__31");

  go("added");
  activate("add-bookmark");
  EXPECT_TRUE(action("open-bookmark-added-32"));
}

// The keys that the menus show, typed into the view; what each action does is tried elsewhere.
TEST_F(MainWindow, EachKeyReachesItsAction) {
  write_file("a/note.txt");
  make_folder("a/inner");
  open("a");
  auto select = [&](const char *name) {
    List<Ref<LorvanFile>> chosen;
    chosen.push_back(file("a/" + std::string(name)));
    lorvan_component_set_selected_files(LORVAN_COMPONENT(view()), chosen);
  };
  auto selected = [&] {
    Strings names;
    for (LorvanFile *file : items<LorvanFile>(lorvan_component_get_selected_files(LORVAN_COMPONENT(view()))))
      names.push_back(lorvan_file_get_display_name(file));
    return names;
  };
  select("note.txt");
  activate("copy");
  // "paste-links" is usable only once the clipboard holds the copied file, and an action that is
  // off would not answer its key.
  ASSERT_EVENTUALLY(gtk_action_get_sensitive(action("paste-links")));
  // Answers the single dialog expected here, the one for selecting by pattern.
  ModalScript cancel{[](GtkDialog *dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL); }};

  for (auto [keys, chosen, name] :
       std::initializer_list<std::tuple<const char *, const char *, const char *>>{
           {"ctrl+plus", "", "zoom-in"},
           {"ctrl+minus", "", "zoom-out"},
           {"ctrl+equal", "", "zoom-reset"},
           {"ctrl+b", "", "view-side-pane-shortcuts"},
           {"ctrl+t", "", "view-side-pane-tree"},
           {"ctrl+s", "", "select-by-pattern"},
           {"ctrl+k", "", "paste-links"},
           {"ctrl+BackSpace", "note.txt", "delete"},
           {"ctrl+shift+o", "inner", "open-in-new-window"}}) {
    // An empty name leaves the selection as the row before left it.
    if (*chosen)
      select(chosen);
    int activations = 0;
    auto counter = connect(action(name), "activate", [&] { ++activations; });
    xdotool({"key", keys});
    EXPECT_EQ(activations, 1) << keys;
    // The link job reads its source, which the next row deletes, and ends by selecting the link, which
    // would then be deleted in its place.
    if (std::string_view(name) == "paste-links") {
      ASSERT_EVENTUALLY(selected() == Strings{"link to note.txt"});
    }
  }
  EXPECT_TRUE(cancel.done());
  ASSERT_EVENTUALLY(exists("a/link to note.txt") && !exists("a/note.txt"));
  // The second window comes from the last row, which opened the inner folder.
  EXPECT_EQ(lorvan_application_get_windows(application).size(), 2u);
}

TEST_F(MainWindow, RenamesAndRemovesABookmarkFromItsContextMenu) {
  write_file(".gtk-bookmarks", "file://" + make_folder("first") + "\nfile://" + make_folder("second") + "\n");
  open("start");
  auto choose = [&](const char *bookmark, const char *key) {
    xdotool({"key", "alt+g"});
    // The menu must be on screen before the pointer can be moved onto the item.
    GtkWidget *item = GTK_WIDGET(gtk_action_get_proxies(action(bookmark))->data);
    ASSERT_EVENTUALLY(gtk_widget_get_mapped(item));
    point_at(item, 30, 8);

    // The context menu runs a loop of its own, so the key is sent from within that.
    Source typist;
    // Polls until the context menu is up and then starts xdotool without waiting for it, because
    // the menu's loop has to run on to receive the key. The click below does not have to return
    // before that.
    typist.every(5, G_PRIORITY_LOW, [&] {
      if (!gtk_widget_get_mapped(gtk_ui_manager_get_widget(ui(), "/bookmark-context-menu")))
        return true;
      g_spawn_command_line_async((std::string("xdotool key ") + key).c_str(), nullptr);
      return false;
    });
    xdotool({"click", "3"});
    EXPECT_FALSE(gtk_grab_get_current());
  };

  ModalScript script = {[](GtkDialog *dialog) {
    gtk_entry_set_text(GTK_ENTRY(widgets_within(dialog, GTK_TYPE_ENTRY).at(0)), "Better");
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
  }};
  choose("open-bookmark-second-2", "n");
  // The rename dialog had the focus, and alt+g only works with the window focused again.
  show_and_focus(window);
  choose("open-bookmark-first-1", "r");
  // The first line is gone, and the new name follows the address after a space. The remaining
  // bookmark moves up, so ctrl+1 now leads to "second".
  ASSERT_EVENTUALLY(read_file(".gtk-bookmarks") == "file://" + home_path("second") + " Better\n");
  xdotool({"key", "ctrl+1"});
  EXPECT_EQ(here(), "second");
}
