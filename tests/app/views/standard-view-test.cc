/*
 * These tests cover what the views have in common: selection, menus, keys, zoom, file actions and
 * folder loading. Those under EachView run for both the icon and the details view, while those
 * under StandardView name the view they need. Dialogs are answered by a ModalScript, which has to
 * exist before the action that opens the dialog. File jobs and the clipboard finish later, so
 * their results are awaited, whereas direct changes are compared at once.
 */
#include "app/icons/lorvan-icon-factory.h"
#include "tests/app/views/view-fixture.h"
#include "tests/support/widget-tree.h"

using testing::Contains;
using testing::HasSubstr;

using StandardView = ViewFixture;

static ModalScript::Step enter(const std::string &text, const std::string &button) {
  // The step runs only when the dialog opens, long after this function has returned, so it
  // captures copies of both strings.
  return [=](GtkDialog *dialog) {
    gtk_entry_set_text(GTK_ENTRY(widgets_within(dialog, GTK_TYPE_ENTRY).front()), text.c_str());
    press(button)(dialog);
  };
}

TEST_P(EachView, AnnouncesEachSelectionOnce) {
  fill({"a.txt", "b.c", "c.txt", "d.c"});
  show();
  int notifications = 0;
  auto counter = connect(view, "notify::selected-files", [&] { ++notifications; });
  ModalScript script{enter("*.c", "Select")};
  // Each step starts from the selection that the one before left: three files inverted leave d.c,
  // and the pattern "*.c" then replaces the full selection with two files. Names come back in row
  // order, whatever order they were selected in.
  const std::pair<std::function<void()>, Strings> steps[] = {
      {[&] {
         select({"c.txt", "a.txt", "b.c"});
       },
       {"a.txt", "b.c", "c.txt"}},
      {[&] { activate("invert-selection"); }, {"d.c"}},
      {[&] { activate("select-all-files"); }, {"a.txt", "b.c", "c.txt", "d.c"}},
      {[&] { activate("select-by-pattern"); }, {"b.c", "d.c"}},
      {[&] { go_to(""); }, {}},
  };
  for (const auto &[step, expected] : steps) {
    notifications = 0;
    step();
    // Notifications that arrive late must be in the count too, or a second one would go unnoticed.
    settle();
    EXPECT_EQ(selection(), expected);
    EXPECT_EQ(notifications, 1) << join(expected, " ");
  }
}

TEST_P(EachView, TheNeighbourTakesOverFromADeletedRow) {
  fill({"a", "b", "c", "d", "e", "f"});
  show();
  // The cases share one shrinking folder. Without f the row before it is selected, and without a
  // the row after it. Deleting d leaves c selected, so no neighbour is needed. When c and e go,
  // only b remains, and after b there is nothing left to select.
  const std::tuple<Strings, Strings, Strings> cases[] = {
      {{"f"}, {"f"}, {"e"}},           {{"a"}, {"a"}, {"b"}}, {{"c", "d"}, {"d"}, {"c"}},
      {{"c", "e"}, {"c", "e"}, {"b"}}, {{"b"}, {"b"}, {}},
  };
  for (const auto &[selected, deleted, expected] : cases) {
    select(selected);
    int notifications = 0;
    // Connected after the selecting, so that only the deletions are counted. Losing two files at
    // once still has to give a single notification.
    auto counter = connect(view, "notify::selected-files", [&] { ++notifications; });
    for (const std::string &name : deleted) {
      auto gone = file("folder/" + name);
      unlink(home_path("folder/" + name).c_str());
      lorvan_file_destroy(gone);
    }
    settle();
    EXPECT_EQ(selection(), expected);
    EXPECT_EQ(notifications, 1);
  }
}

TEST_P(EachView, SelectsWhatItCreates) {
  fill({"a", "b"});
  show();
  select({"a", "b"});
  activate("duplicate");
  ASSERT_EVENTUALLY(selection() == Strings{"copy of a", "copy of b"});

  ModalScript script{enter("made", "Create")};
  activate("create-folder");
  ASSERT_EVENTUALLY(selection() == Strings{"made"});

  select({"a"});
  activate("cut");
  // The clipboard answers asynchronously. Once this action is usable the cut files have arrived
  // there, and the view can leave the folder.
  ASSERT_EVENTUALLY(gtk_action_is_sensitive(action("paste-into-folder")));
  go_to("folder/made");
  activate("paste");
  ASSERT_EVENTUALLY(selection() == Strings{"a"});
}

TEST_P(EachView, RightClicksSelectAndOpenTheFittingMenu) {
  fill({"a", "b", "c"});
  show();
  // The rows build on each other. Control adds c to a, a plain click on a selected file keeps
  // both, one on b replaces them, and one on empty space clears the selection and brings up the
  // folder's menu.
  const std::tuple<GdkPoint, const char *, Strings, const char *> cases[] = {
      {centre_of("a"), "", {"a"}, "Rename..."},      {centre_of("c"), "ctrl", {"a", "c"}, "Rename..."},
      {centre_of("a"), "", {"a", "c"}, "Rename..."}, {centre_of("b"), "", {"b"}, "Rename..."},
      {empty_space(), "", {}, "Create Folder..."},
  };
  for (const auto &[point, held, expected, item] : cases) {
    // This has to be set up before the click, since it is what reads and closes the menu.
    answer_menu();
    click(point, 3, held);
    ASSERT_EVENTUALLY(!menu_texts.empty());
    EXPECT_THAT(menu_texts, Contains(item));
    EXPECT_EQ(selection(), expected);
  }
}

TEST_P(EachView, KeysButtonsAndWheel) {
  fill({"a"});
  show();
  Strings typed;
  auto listener = connect(view, "start-open-location", [&](const char *text) { typed.push_back(text); });
  xdotool({"key", "slash", "asciitilde", "alt+slash"});
  EXPECT_EQ(typed, (Strings{"/", "~"}));

  // Button 6 is the horizontal wheel, which does nothing while the preference is off. The three
  // recorded actions therefore come from 8, 9 and the later 7.
  for (int button : {8, 9, 6})
    click(empty_space(), button);
  g_object_set(preferences, "misc-horizontal-wheel-navigates", TRUE, nullptr);
  click(empty_space(), 7);
  EXPECT_EQ(used_actions, (Strings{"back", "forward", "forward"}));

  lorvan_view_set_zoom_level(LORVAN_VIEW(view), LORVAN_ZOOM_LEVEL_SMALLEST);
  // The level carries over from row to row. Without the preference, wheel up (4) zooms out and
  // stops at 0, and wheel down (5) zooms in to 1; with it, up leads on to 2 and down back to 1.
  for (auto [sane, button, level] : {std::tuple{false, 4, 0}, {false, 5, 1}, {true, 4, 2}, {true, 5, 1}}) {
    g_object_set(preferences, "sane-wheel-zoom", sane, nullptr);
    click(empty_space(), button, "ctrl");
    EXPECT_EQ(lorvan_view_get_zoom_level(LORVAN_VIEW(view)), level);
  }
}

TEST_P(EachView, LeavesNothingBehindInTheMenus) {
  // Splitting at "<menu" also counts the menuitem and menubar elements, so a single leftover item
  // changes the number.
  auto item_count = [this] { return split(take_string(gtk_ui_manager_get_ui(ui_manager)), "<menu").size(); };
  size_t before = item_count();
  show();
  answer_menu();
  lorvan_standard_view_context_menu(LORVAN_STANDARD_VIEW(view), 0, GDK_CURRENT_TIME);
  window.reset();
  // The UI manager removes merged parts in an idle handler, which this call brings forward.
  gtk_ui_manager_ensure_update(ui_manager);
  EXPECT_EQ(item_count(), before);
  EXPECT_EQ(action("rename"), nullptr);
}

TEST_F(StandardView, OffersWhatFitsTheFolderAndTheSelection) {
  // Permission bits do not hold back root, for whom the locked folder would be writable.
  become_unprivileged();
  fill({"a", "b", "sub/", "locked/x"});
  chmod(home_path("folder/locked").c_str(), 0555);
  write_trashed("old", home_path("old"));
  show(lorvan_icon_view_get_type());

  // With nothing selected, "properties" means the folder itself; with two files it is off.
  // Bookmarks need a selection of folders only. The expected names follow the order of the list in
  // the loop below, and "paste" is absent because nothing was cut or copied.
  const std::tuple<const char *, Strings, const char *> cases[] = {
      {"folder", {}, "create-folder properties"},
      {"folder", {"a"}, "create-folder properties cut copy delete duplicate make-link rename"},
      {"folder", {"a", "sub"}, "create-folder cut copy delete duplicate make-link rename"},
      {"folder",
       {"locked", "sub"},
       "create-folder cut copy delete duplicate make-link rename add-folder-bookmark"},
      {"folder/locked", {"x"}, "properties copy"},
      {"trash:///", {"0-old"}, "properties cut copy delete restore"},
  };
  for (const auto &[folder, selected, expected] : cases) {
    go_to(folder);
    select(selected);
    Strings usable;
    for (const char *name : {"create-folder", "properties", "cut", "copy", "paste", "delete", "duplicate",
                             "make-link", "rename", "restore", "add-folder-bookmark"}) {
      if (gtk_action_is_sensitive(action(name)) && gtk_action_is_visible(action(name)))
        usable.push_back(name);
    }
    EXPECT_EQ(join(usable, " "), expected) << folder << ": " << join(selected, " ");
  }
}

TEST_F(StandardView, TheFolderMenuLooksPastTheSelection) {
  fill({"a", "b"});
  show(lorvan_icon_view_get_type());
  select({"a", "b"});
  answer_menu("Properties...");
  lorvan_standard_view_popup_folder_menu(LORVAN_STANDARD_VIEW(view));

  GtkWidget *dialog = shown_toplevel(GTK_TYPE_DIALOG);
  ASSERT_TRUE(dialog);
  // The comparison is by pointer: the dialog must hold the very object that the lookup returns,
  // and it must be the folder, not a or b.
  EXPECT_EQ(get_property<Ref<LorvanFile>>(dialog, "file").get(), file("folder").get());
  EXPECT_FALSE(gtk_action_is_sensitive(action("properties")));
  EXPECT_EQ(selection(), (Strings{"a", "b"}));
}

TEST_F(StandardView, NewFilesWaitForLoadingAndGiveWayToTheUser) {
  fill({"a", "b"});
  show(lorvan_icon_view_get_type());
  // Invokes the closure by hand, as a finished job would, with the new paths in the second of two
  // pointer arguments.
  auto report = [](GClosure *closure, const char *name) {
    LorvanVfsPathList paths = lorvan_file_list_to_path_list(files({name}).get());
    Value arguments[] = {Value(G_TYPE_POINTER), Value(G_TYPE_POINTER)};
    g_value_set_pointer(arguments[1].get(), paths.get());
    g_closure_invoke(closure, nullptr, 2, arguments[0].get(), nullptr);
  };
  auto new_closure = [&] { return lorvan_standard_view_new_files_closure(LORVAN_STANDARD_VIEW(view)); };

  g_object_set(view, "loading", TRUE, nullptr);
  report(new_closure().get(), "folder/b");
  EXPECT_EQ(selection(), Strings{});
  g_object_set(view, "loading", FALSE, nullptr);
  EXPECT_EQ(selection(), Strings{"b"});

  // A closure belongs to the moment it was made. The user selects a before it reports, so b must
  // not take the selection away.
  auto overtaken = new_closure();
  select({"a"});
  report(overtaken, "folder/b");
  EXPECT_EQ(selection(), Strings{"a"});

  // A selected file that changes meanwhile is no new selection.
  auto undisturbed = new_closure();
  lorvan_file_changed(files({"folder/a"}).front());
  report(undisturbed, "folder/b");
  EXPECT_EQ(selection(), Strings{"b"});

  // The closure outlives the view here. Nothing is compared afterwards; the test is that the
  // report does no harm without a view.
  auto orphaned = new_closure();
  window.reset();
  report(orphaned, "folder/b");
}

TEST_F(StandardView, StatusTextFollowsSelectionAndFolder) {
  fill({"a", "b"});
  show(lorvan_icon_view_get_type());
  std::string text;
  auto bar = connect(view, "notify::statusbar-text",
                     [&] { text = lorvan_view_get_statusbar_text(LORVAN_VIEW(view)); });
  select({"a", "b"});
  EXPECT_THAT(text, HasSubstr("2 items selected"));
  select({});
  fill({"c"});
  ASSERT_EVENTUALLY(text.starts_with("3 items"));
}

TEST_F(StandardView, AFoldersOwnZoomLevelStaysOutOfThePreferences) {
  make_folder("special");
  lorvan_file_set_metadata(file("special").get(), LORVAN_METAFILE_KEY_ICON_SIZE, "96", "32",
                           LORVAN_METAFILE_SCOPE_SELF);
  show(lorvan_compact_view_get_type());
  // The first folder has no zoom level of its own, so its level goes into the preferences. The
  // second has one, and the preference must still hold the first level after the change there.
  for (auto [folder, level] :
       {std::pair{"folder", LORVAN_ZOOM_LEVEL_LARGE}, {"special", LORVAN_ZOOM_LEVEL_WAV}}) {
    go_to(folder);
    lorvan_view_set_zoom_level(LORVAN_VIEW(view), level);
    EXPECT_EQ(get_property<int>(preferences, "last-compact-view-zoom-level"), LORVAN_ZOOM_LEVEL_LARGE);
  }
  lorvan_view_reset_zoom_level(LORVAN_VIEW(view));
  EXPECT_EQ(lorvan_view_get_zoom_level(LORVAN_VIEW(view)), LORVAN_ZOOM_LEVEL_SMALLEST);
}

TEST_F(StandardView, ShowsAtLeastIconsOrNames) {
  show(lorvan_icon_view_get_type());
  // A value needs at least one of the two lowest bits. 28 is 16 + 8 + 4 and is refused as a whole;
  // 4 is refused as well and leaves the 18 from the row before, so the order of the rows matters.
  for (auto [written, kept] : {std::pair{0, 3}, {28, 3}, {18, 18}, {4, 18}, {1, 1}}) {
    g_object_set(view, "view-flags", written, nullptr);
    EXPECT_EQ(get_property<int>(view, "view-flags"), kept);
  }
}

TEST_F(StandardView, DialogsShowThumbnailsWhenTheViewDoes) {
  show(lorvan_icon_view_get_type());
  for (bool shown : {true, false}) {
    g_object_set(view, "view-flags", kViewIcons | (shown ? kViewThumbnails : 0), nullptr);
    EXPECT_EQ(get_property<bool>(lorvan_icon_factory_get_default().get(), "show-thumbnails"), shown);
  }
}

TEST_F(StandardView, ReportsAnUnreadableFolderAndTriesAgainOnReload) {
  become_unprivileged();
  fill({"closed/inside"});
  chmod(home_path("folder/closed").c_str(), 0);
  show(lorvan_details_view_get_type());
  ModalScript script{press("Close", {"Failed to open directory \"closed\"."})};
  go_to("folder/closed");
  ASSERT_EVENTUALLY(script.done());
  EXPECT_EQ(rows(), Strings{});

  chmod(home_path("folder/closed").c_str(), 0755);
  // The view stayed in the folder it failed to read, so a reload is enough.
  lorvan_view_reload(LORVAN_VIEW(view));
  EXPECT_EQ(rows(), Strings{"inside"});
}

TEST_F(StandardView, AGuardedDeleteIgnoresTheBareKey) {
  fill({"a"});
  show(lorvan_icon_view_get_type());
  select({"a"});
  int deletions = 0;
  auto counter = connect(action("delete"), "activate", [&] { ++deletions; });
  // Once "delete" has another accelerator, the bare Delete key must not trigger it. With shift it
  // still does, and the dialog that follows is cancelled.
  gtk_accel_map_change_entry("<Actions>/LorvanStandardView/delete", 'd', GDK_CONTROL_MASK, TRUE);
  xdotool({"key", "Delete"});
  EXPECT_EQ(deletions, 0);

  ModalScript script{[](GtkDialog *dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL); }};
  xdotool({"key", "shift+Delete"});
  ASSERT_EVENTUALLY(deletions == 1);
}

TEST_F(StandardView, MayBeReplacedWhileItsQuestionIsOpen) {
  write_trashed("old", home_path("old"));
  show(lorvan_icon_view_get_type());
  go_to("trash:///");
  activate("select-all-files");
  ModalScript script{[this](GtkDialog *dialog) {
    // The view goes while its own dialog is still waiting, so the deletion that follows the answer
    // must not rely on it.
    gtk_widget_destroy(view);
    gtk_dialog_response(dialog, GTK_RESPONSE_YES);
  }};
  activate("delete");
  ASSERT_EVENTUALLY(!exists(".local/share/Trash/files/old"));
}
