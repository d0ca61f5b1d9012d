/*
 * Drives the side pane that shows folders as a tree, and checks that its rows follow the current
 * folder, the disk, the settings and the volumes. A folder that has not been read holds a single
 * row "Loading...", which is how the tests tell what has been loaded. `start()` makes the folders
 * before the pane exists and then goes to the current one. Changes that come by way of the disk
 * are waited for, while several made through the program's own calls are checked at once.
 */
#include <sys/stat.h>

#include "app/actions/lorvan-clipboard-manager.h"
#include "app/panes/lorvan-tree-pane.h"
#include "tests/app/panes/pane-fixture.h"
#include "tests/app/test-volume.h"

using testing::HasSubstr;

class TreePane : public PaneFixture {
 protected:
  void start(const Strings &folders, const std::string &current) {
    for (const std::string &name : folders)
      make_folder(name);
    show_pane(lorvan_tree_pane_get_type());
    go_to(current);
  }

  // Opens this one row, not those below it, and lets the loading that this sets off run. The row
  // has to exist.
  void expand(const std::string &names) {
    gtk_tree_view_expand_row(view, row(names).get(), FALSE);
    settle();
  }

  // Waited for after creating or deleting, so that the work is over before the test goes on.
  bool jobs_done() const { return !lorvan_application_has_windows(application); }
};

TEST_F(TreePane, OpensTheWayToTheCurrentFolderAndNoMore) {
  write_file("top/plain");
  make_link("top/linked", make_folder("top/b/deep"));
  start({"top/a10/inner", "top/a9", "other/x"}, "top/b/deep");
  EXPECT_EQ(selected(), "top/b/deep");
  EXPECT_EQ(children(), "home,Trash,File System");
  // The plain file has no row while the link to a folder has one, and numbers sort by value, `a9`
  // before `a10`.
  EXPECT_EQ(children("home/top"), "a9,a10,b,linked");
  EXPECT_EQ(children("home/other"), "Loading...");
  snapshot("tree");

  expand("home/top/a9");
  EXPECT_EQ(children("home/top/a9"), "");
  click("home/other");
  point_at_row("home/top");
  xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  EXPECT_EQ(requests, Strings{"other"});
}

TEST_F(TreePane, FollowsTheDisk) {
  start({"top/b/inner", "top/d"}, "top/b/inner");
  make_folder("top/c");
  ASSERT_EVENTUALLY(children("home/top") == "b,c,d");

  go_to("top/b");
  ASSERT_TRUE(lorvan_file_rename(file("top/b").get(), "z", nullptr));
  // A rename through the program itself shows at once and in the new sorted place. The selection
  // follows later, hence the wait below.
  EXPECT_EQ(children("home/top"), "c,d,z");
  ASSERT_EVENTUALLY(selected() == "top/z");
  expand("home/top/z");
  // `inner` was loaded while its parent was still called `b`, so the request shows whether its
  // path went along.
  click("home/top/z/inner");
  EXPECT_EQ(requests, Strings{"top/z/inner"});

  run_program({"mv", home_path("top/c"), home_path("top/e")});
  run_program({"rm", "-r", home_path("top/z")});
  ASSERT_EVENTUALLY(children("home/top") == "d,e") << children("home/top");

  // Opened before the tree has heard of it.
  make_folder("top/fresh/leaf");
  go_to("top/fresh/leaf");
  ASSERT_EVENTUALLY(selected() == "top/fresh/leaf");
}

TEST_F(TreePane, AChangeBelowAnUnloadedFolderAddsOneLevel) {
  start({"top/a/b", "top/c", "top/d"}, "top");
  // `top` is current but has not been read. The news of `top/a/b` adds a row for `a`, the level
  // just below `top`, and `a` itself stays unread. Nothing was said of `c`, so it has no row yet.
  lorvan_file_changed(file("top/a/b").get());
  lorvan_file_changed(file("top/d").get());
  EXPECT_EQ(children("home/top"), "a,d");
  EXPECT_EQ(children("home/top/a"), "Loading...");

  // Reading `top` now has to drop the row of `d`, which is gone, and must not give `a` a second
  // one.
  rmdir(home_path("top/d").c_str());
  expand("home/top");
  EXPECT_EQ(children("home/top"), "a,c");
}

TEST_F(TreePane, NamesThatDifferOnlyInCaseEachHaveARow) {
  start({"top/foo", "top/Foo", "top/bar", "top/Zoo"}, "top/foo");
  // Case is ignored at first and just settles ties, so `Foo` and `foo` are neighbours. With the
  // setting on, capitals come before small letters.
  EXPECT_EQ(children("home/top"), "bar,Foo,foo,Zoo");
  lorvan_preferences_set("misc-case-sensitive", TRUE);
  EXPECT_EQ(children("home/top"), "Foo,Zoo,bar,foo");
  EXPECT_EQ(selected(), "top/foo");
}

TEST_F(TreePane, HiddenFoldersAppearForAnyViewThatNeedsThem) {
  start({"top/.a/in", "top/.b", "top/c"}, "top/c");
  EXPECT_EQ(children("home/top"), "c");
  go_to("top/.a/in");
  EXPECT_EQ(selected(), "top/.a/in");
  // `.a` appears because it is on the way to the current folder; `.b` is not and stays hidden.
  EXPECT_EQ(children("home/top"), ".a,c");

  {
    TestWindow second(gtk_widget_new(lorvan_tree_pane_get_type(), "show-hidden", TRUE, nullptr));
    // `children()` reads the first pane's model, and the wish of the second pane reaches it. Once
    // that pane is gone, `.b` goes too, but `.a` is still needed here.
    EXPECT_EQ(children("home/top"), ".a,.b,c");
  }
  EXPECT_EQ(children("home/top"), ".a,c");
  g_object_set(widget, "show-hidden", TRUE, nullptr);
  EXPECT_EQ(children("home/top"), ".a,.b,c");
}

TEST_F(TreePane, CollapsingUnloadsWhatIsOutOfSight) {
  start({"top/only/a/b", "other/only/a"}, "top/only/a/b");
  // The current folder leaves `top` first, so that nothing below the collapsed row is needed any
  // longer.
  go_to("other/only/a");
  gtk_tree_view_collapse_row(view, row("home/top").get());
  ASSERT_EVENTUALLY(children("home/top/only") == "Loading...");
  EXPECT_EQ(children("home/other/only"), "a");
  go_to("top/only/a/b");
  EXPECT_EQ(selected(), "top/only/a/b");
}

TEST_F(TreePane, StopsSeekingBelowAnUnreadableFolder) {
  become_unprivileged();
  make_folder("locked/inner");
  // Mode 0100 lets a path pass through the folder but not its contents be listed, so `inner` can
  // be reached yet may not turn up in a listing.
  chmod(home_path("locked").c_str(), 0100);
  start({}, "locked/inner");
  bool idle = false;
  // At this lowest priority the call runs once nothing else is waiting. A pane that went on
  // seeking in the main loop would keep it from running.
  post_to_main_loop(G_MAXINT, [&] { idle = true; });
  ASSERT_EVENTUALLY(idle);
  EXPECT_TRUE(selected().starts_with("locked"));
  chmod(home_path("locked").c_str(), 0700);
}

TEST_F(TreePane, TheMenuOffersWhatTheFolderAllows) {
  become_unprivileged();
  start({"fixed/inner"}, "fixed/inner");
  // Nothing can now be created in `fixed` or taken out of it, but it can itself be renamed or
  // deleted, since that depends on the home folder. For `inner` it is the other way round.
  chmod(home_path("fixed").c_str(), 0500);
  lorvan_file_reload(file("fixed").get());
  EXPECT_EQ(
      menu_of("Trash"),
      "Open|Open in New Window|-|(Empty Trash)|-|(Cut)|(Copy)|(Paste Into Folder)|(Delete)|-|Properties...");
  EXPECT_THAT(menu_of("home/fixed", "Copy"),
              HasSubstr("|(Create Folder...)|-|Cut|Copy|(Paste Into Folder)|Delete|-|Rename...|-|"));
  // Whether the clipboard can be pasted is learnt some time after the copy, and the next menu
  // depends on it.
  ASSERT_EVENTUALLY(lorvan_clipboard_manager_get_can_paste(
      lorvan_clipboard_manager_get_for_display(gdk_display_get_default()).get()));
  EXPECT_THAT(menu_of("home/fixed/inner"),
              HasSubstr("|Create Folder...|-|(Cut)|Copy|Paste Into Folder|(Delete)|-|(Rename...)|-|"));
  gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));

  ModalScript name{press("Create")};
  menu_of("home/fixed/inner", "Create Folder...");
  ASSERT_EVENTUALLY(selected() == "fixed/inner/New Folder" && jobs_done());
  // Without write permission the folder could not be emptied when the test is cleared away.
  chmod(home_path("fixed").c_str(), 0700);
}

TEST_F(TreePane, TheDeleteKeyObeysTheMenusCondition) {
  // Should the guard fail, the question is never answered, and no permission would let it do harm.
  become_unprivileged();
  TestVolume stick("Stick");
  stick.set(LORVAN_VFS_VOLUME_STATUS_MOUNTED, true);
  start({"top/doomed", "top/spared"}, "top/doomed");
  // A script without steps: no dialog is expected during this test.
  ModalScript no_questions;
  gtk_widget_grab_focus(GTK_WIDGET(view));
  for (const char *name : {"File System", "Trash", "Stick"}) {
    gtk_tree_view_set_cursor(view, row(name).get(), nullptr, FALSE);
    xdotool({"key", "shift+Delete"});
  }

  gtk_tree_view_set_cursor(view, row("home/top/doomed").get(), nullptr, FALSE);
  xdotool({"key", "Delete"});
  ASSERT_EVENTUALLY(children("home/top") == "spared" && jobs_done());
  EXPECT_TRUE(exists(".local/share/Trash/files/doomed"));

  gtk_accel_map_add_entry("<Actions>/LorvanStandardView/delete", 'd', GDK_CONTROL_MASK);
  gtk_tree_view_set_cursor(view, row("home/top/spared").get(), nullptr, FALSE);
  gboolean handled;
  // The key's signal is emitted directly. It must go unhandled now that the delete action has
  // Ctrl+D as its shortcut.
  g_signal_emit_by_name(view, "delete-selected-files", &handled);
  EXPECT_FALSE(handled);
}

TEST_F(TreePane, AVolumeIsMountedWhenItIsExpandedOrOpened) {
  start({"Stick/photos"}, "");
  TestVolume stick("Stick");
  TestVolume fixed("Fixed", LORVAN_VFS_VOLUME_KIND_HARDDISK);
  settle();
  EXPECT_EQ(children(), "home,Trash,Stick,File System");
  EXPECT_EQ(menu_of("Stick"), "Open|Open in New Window|-|Mount Volume|(Unmount Volume)|-|(Properties...)");

  stick.broken = true;
  // One error is for expanding and one for clicking, as both try to mount. After a failure the row
  // stays closed and nothing is opened.
  ModalScript errors{press("Close", {"Failed to mount \"Stick\"."}), press("Close")};
  expand("Stick");
  click("Stick");
  ASSERT_EVENTUALLY(errors.done());
  EXPECT_FALSE(gtk_tree_view_row_expanded(view, row("Stick").get()));
  EXPECT_EQ(requests, Strings{});

  stick.broken = false;
  expand("Stick");
  EXPECT_EQ(children("Stick"), "photos");
  menu_of("Stick", "Unmount Volume");
  EXPECT_EQ(children("Stick"), "Loading...");
  stick.set(LORVAN_VFS_VOLUME_STATUS_PRESENT, false);
  EXPECT_EQ(children(), "home,Trash,File System");
}

TEST_F(TreePane, ARestingDragExpandsARowOrScrolls) {
  Strings folders;
  for (int number = 0; number < 40; ++number)
    folders.push_back(strprintf("top/%d", number));
  write_file("note");
  start(folders, "top");
  start_dragging({"note"});
  drag_over(GTK_WIDGET(view), 100, height_of("home/top"));
  ASSERT_EVENTUALLY(row("home/top/39"));
  snapshot("tree-drop");

  // Five pixels above the lower edge the view scrolls by itself; the 40 rows are far more than
  // fit.
  drag_over(GTK_WIDGET(view), 100, zov_widget_get_allocation(GTK_WIDGET(view)).height - 5);
  ASSERT_EVENTUALLY(zov_adjustment_get_value(gtk_tree_view_get_vadjustment(view)) > 100);
  // Escape calls the drag off before the button is released, so that the file is not dropped on a
  // folder.
  xdotool({"key", "Escape", "mouseup", "1"});
}
