/*
 * Runs the bulk rename dialog on real files in the folder `d` and compares the preview with what
 * is on the disk afterwards. `open()` writes the settings and the files and then finds the dialog,
 * and `run()` waits until renaming is possible and accepts. Questions that come up during a run
 * are answered by a `ModalScript`, which has to be set up before `run()`. A file made by `open()`
 * holds its first name as its contents, so that the tests can tell which file ended up where.
 */
#include "app/renamer/lorvan-renamer-dialog-private.h"
#include "tests/app/renamer/renamer-fixture.h"
#include "util/zov-gtk-accessors.h"

// Settings that name the files "1", "2", "3" and so on.
constexpr char kCounting[] =
    "LastActiveRenamer=LorvanSbrNumberRenamer\n"
    "[LorvanSbrNumberRenamer]\nText=\nTextMode=LORVAN_SBR_TEXT_MODE_TN";

class RenamerDialog : public ApplicationFixture {
 protected:
  // `dialog` is a weak pointer, so it is null by now if the test has closed the dialog itself.
  // Otherwise the dialog has to go before the application does.
  void TearDown() override {
    if (dialog)
      gtk_widget_destroy(dialog);
    ApplicationFixture::TearDown();
  }

  // With the files in the folder "d", and these lines in the settings file.
  void open(const Strings &names, const std::string &settings = "LastActiveRenamer=LorvanSbrNumberRenamer") {
    write_file(".config/Lorvan/renamerrc", "[Configuration]\n" + settings + "\n");
    List<Ref<LorvanFile>> list;
    // A file or folder that the test has already made is taken as it is. This is how launchers,
    // links and whole folders get into the list.
    for (const auto &name : names)
      list.push_back(file(exists("d/" + name) ? "d/" + name : write_file("d/" + name, name)));
    lorvan_show_renamer_dialog(nullptr, file(make_folder("d")).get(), list, true, false);
    // The call above does not hand the dialog back, so it is looked up among the open windows.
    for (GtkWidget *window : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
      if (LORVAN_IS_RENAMER_DIALOG(window))
        dialog = window;
    }
    show_and_focus(dialog);
  }

  LorvanRenamerDialogPrivate &parts() { return priv(LORVAN_RENAMER_DIALOG(dialog.get())); }

  void run() {
    ASSERT_EVENTUALLY(lorvan_renamer_model_get_can_rename(parts().model));
    gtk_dialog_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
  }

  void point_at_row(int index, double depth) {
    GdkRectangle area;
    int x, y;
    gtk_tree_view_get_background_area(parts().tree_view, own(gtk_tree_path_new_from_indices(index, -1)).get(),
                                      nullptr, &area);
    // The area is given relative to the rows, while `point_at()` counts from the corner of the
    // widget, which takes in the column headers.
    gtk_tree_view_convert_bin_window_to_widget_coords(parts().tree_view, 60, area.y + depth * area.height, &x,
                                                      &y);
    point_at(GTK_WIDGET(parts().tree_view), x, y);
  }

  // The pointer has to be on the thing to be dragged already. The first 20 pixels start the drag.
  // The target is then approached twice, with a step aside in between, because pointing at the
  // same spot again would cause no motion.
  void drop_on_row(int index, double depth) {
    xdotool({"mousedown", "1"});
    xdotool({"mousemove_relative", "20", "0"});
    for (int twice = 0; twice < 2; ++twice) {
      xdotool({"mousemove_relative", "5", "0"});
      point_at_row(index, depth);
    }
    xdotool({"mouseup", "1"});
  }

  Weak<GtkWidget> dialog;
};

TEST_F(RenamerDialog, RevertRestoresTheExactBytesNewestFirst) {
  std::string launcher = "[Desktop Entry]\nType=Application\nExec=true\nName=Tool\n";
  write_file("d/tool.desktop", launcher);
  write_file("d/5. last", "in the way");
  // The third file takes the name that the first gave up, so only the reverse order can undo both.
  open({"3. x", "latin\xe9", "x", "tool.desktop", "last"});
  // Taken after `open()`, which makes the files, so that an exact undo gives the same list, the
  // name with the byte outside UTF-8 included.
  Strings before = list_folder("d");

  ModalScript script{[](GtkDialog *question) {
    // At the time of the question the third file has the name "3. x" and holds "x". Undoing the
    // first file before the third would find its old name taken.
    EXPECT_EQ(read_file("d/3. x"), "x");
    EXPECT_THAT(read_file("d/tool.desktop"), testing::HasSubstr("Name=4. Tool"));
    // `press()` gives a function that answers a dialog, which is called here by hand once the
    // state in between has been checked.
    press("Revert Changes", {"Failed to rename \"last\" to \"5. last\"."})(question);
  }};
  run();
  EXPECT_EQ(list_folder("d"), before);
  EXPECT_EQ(read_file("d/3. x"), "3. x");
  EXPECT_EQ(read_file("d/5. last"), "in the way");
  EXPECT_EQ(read_file("d/tool.desktop"), launcher);
  EXPECT_EQ(preview(parts().model).size(), 5u);
}

TEST_F(RenamerDialog, AFailureIsSkippedOrEndsTheRun) {
  write_file("d/1. a");
  write_file("d/3. c");
  open({"a", "b", "c", "e"});
  // `a` meets "1. a" and is skipped, `b` becomes "2. b", and `c` meets "3. c", where the run is
  // cancelled before it gets to `e`.
  ModalScript script{
      press("Skip This File", {"Do you want to skip this file and continue to rename the remaining files?"}),
      press("Cancel")};
  run();
  EXPECT_THAT(list_folder("d"), ElementsAre("1. a", "2. b", "3. c", "a", "c", "e"));
}

// Each file holds the name that it had at first.
TEST_F(RenamerDialog, ChainsAndSwapsReplaceNothing) {
  open({"2", "1", "5", "4"}, kCounting);
  // An empty name after ">" marks a row that would keep its name, here the fourth file, already
  // called "4".
  EXPECT_THAT(preview(parts().model), ElementsAre("2>1", "1>2", "5>3", "4>"));
  // Both halves of the swap fail, as each finds its new name taken by the other. Just "5" moves,
  // to "3", and so the contents read "1", "2" and "5".
  ModalScript script{press("Skip This File"), press("Skip This File")};
  run();
  EXPECT_THAT(list_folder("d"), ElementsAre("1", "2", "3", "4"));
  EXPECT_EQ(read_file("d/1") + read_file("d/2") + read_file("d/3"), "125");
}

TEST_F(RenamerDialog, AFolderIsRenamedTogetherWithItsContents) {
  write_file("d/2/x", "2/x");
  write_file("d/3/x", "3/x");
  write_file("d/3/5", "3/5");
  // The second folder takes the name of the first, and with it the path of the first's file.
  open({"2", "3", "2/x", "3/x", "3/5"}, kCounting);
  // `2` has to leave its name before `3` can take it. From then on "d/2/x" means another file than
  // the one listed under that path, and the contents checked below show whether the two were mixed
  // up.
  EXPECT_THAT(preview(parts().model), ElementsAre("2>1", "3>2", "x>3", "x>4", "5>"));
  // This single answer is for the second run, so the first has to get by without a question.
  ModalScript script{[](GtkDialog *question) {
    EXPECT_EQ(read_file("d/x1/x3"), "2/x");
    // The files in `2` have their new names while the folder is still waiting for its own, so
    // contents are renamed ahead of their folder. On the way back the folder `x1` has to be `1`
    // again before "1/x3" is a path that exists.
    EXPECT_THAT(list_folder("d/2"), ElementsAre("x4", "x5"));
    press("Revert Changes")(question);
  }};
  run();
  EXPECT_EQ(read_file("d/1/3"), "2/x");
  EXPECT_EQ(read_file("d/2/4"), "3/x");

  // The rows have gone along, and a run that fails at its end is undone from the outside in.
  write_file("d/x2", "in the way");
  // The new text gives each row a new name, and "x2" is taken. That makes the second folder the
  // one that fails.
  g_object_set(lorvan_renamer_model_get_renamer(parts().model), "text", "x", nullptr);
  EXPECT_THAT(preview(parts().model), ElementsAre("1>x1", "2>x2", "3>x3", "4>x4", "5>x5"));
  run();
  EXPECT_THAT(list_folder("d/1"), ElementsAre("3"));
  EXPECT_THAT(list_folder("d/2"), ElementsAre("4", "5"));
}

TEST_F(RenamerDialog, AFileThatTookOverAListedNameIsNotRenamedAgain) {
  open({"a", "1"}, kCounting);
  EXPECT_THAT(preview(parts().model), ElementsAre("a>1", "1>2"));
  // With "1" gone, `a` can take that name. The second row then refers to a file that no longer
  // exists, and renaming by path alone would move `a` on to "2".
  ASSERT_EQ(unlink(home_path("d/1").c_str()), 0);
  ModalScript script{press("Skip This File", {"Failed to rename \"1\" to \"2\"."})};
  run();
  EXPECT_EQ(read_file("d/1"), "a");
  EXPECT_FALSE(exists("d/2"));
}

TEST_F(RenamerDialog, ADesktopEntryThatIsListedTwiceKeepsTheFirstName) {
  // Both rows lead to the same file, whose `Name` is what gets changed. The second change is
  // refused and brings up the question, or the first name would be overwritten.
  make_link("d/b.desktop", write_file("d/a.desktop", "[Desktop Entry]\nType=Application\nName=Tool\n"));
  open({"a.desktop", "b.desktop"});
  ModalScript script{press("Cancel")};
  run();
  EXPECT_THAT(read_file("d/a.desktop"), testing::HasSubstr("Name=1. Tool"));
}

TEST_F(RenamerDialog, RevertLeavesADesktopEntryItsFileName) {
  std::string launcher = "[Desktop Entry]\nType=Application\nExec=true\nName=Tool\n";
  write_file("d/tool.desktop", launcher);
  // This is in the way of the second file, which brings up the question once the launcher has been
  // dealt with.
  write_file("d/b.pdf");
  // Under such a name the entry is no longer taken for one.
  open({"tool.desktop", "b"},
       "LastActiveRenamer=LorvanSbrInsertRenamer\n[LorvanSbrInsertRenamer]\nText=.pdf\nOffset=0\n"
       "OffsetMode=LORVAN_SBR_OFFSET_MODE_RIGHT");
  ModalScript script{press("Revert Changes")};
  run();
  EXPECT_EQ(read_file("d/tool.desktop"), launcher);
  // The row shows "Tool" and not a file name, so the file is still taken for a desktop entry.
  EXPECT_EQ(preview(parts().model).front(), "Tool>Tool.pdf");
}

TEST_F(RenamerDialog, OnlyAFinishedPreviewIsCarriedOut) {
  open({"a", "b\xff", "-c\n%41 "});
  preview(parts().model);
  // The new text makes the preview out of date, and the answer comes before it can be worked out
  // again. Nothing may be renamed by the old names.
  g_object_set(lorvan_renamer_model_get_renamer(parts().model), "text", "_", nullptr);
  Strings before = list_folder("d");
  gtk_dialog_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(list_folder("d"), before);

  Strings shown;
  for (const std::string &row : preview(parts().model))
    shown.push_back(split(row, ">").back());
  run();
  // The names on the disk have to equal those of the preview exactly, even for an invalid byte, a
  // newline, a percent sign and a blank at the end.
  EXPECT_EQ(list_folder("d"), shown);
}

TEST_F(RenamerDialog, CancelStopsAfterTheCurrentFile) {
  open({"a", "b"});
  // The signal comes in the middle of the run, after the first file and before the second, which
  // is when Cancel has to take effect.
  auto renamed =
      connect(file("d/a").get(), "renamed", [&] { gtk_button_clicked(GTK_BUTTON(parts().cancel_button)); });
  run();
  EXPECT_THAT(list_folder("d"), ElementsAre("1. a", "b"));
  EXPECT_TRUE(zov_widget_get_visible(parts().close_button));
  EXPECT_FALSE(zov_widget_get_visible(parts().cancel_button));
}

TEST_F(RenamerDialog, MayBeClosedDuringARun) {
  open({"a", "b"});
  // The dialog goes away while its own run is still working, and the run has to end there without
  // touching `b`.
  auto renamed = connect(file("d/a").get(), "renamed", [&] { gtk_widget_destroy(dialog); });
  run();
  EXPECT_THAT(list_folder("d"), ElementsAre("1. a", "b"));

  write_file("d/1. c");
  open({"c", "e"});
  // Here the dialog is destroyed while a question is open: `c` fails because "1. c" exists.
  ModalScript script{[&](GtkDialog *) { gtk_widget_destroy(dialog); }};
  run();
  EXPECT_TRUE(exists("d/e"));
}

TEST_F(RenamerDialog, RowsAreDraggedAndFilesDroppedIntoPlace) {
  open({"a", "b", "c"});
  point_at_row(2, 0.5);
  // Height 0.1 of a row means ahead of it and 0.9 behind it. The numbers follow the new order, so
  // `c` becomes "1. c".
  drop_on_row(0, 0.1);
  ASSERT_EVENTUALLY(preview(parts().model) == Strings{"c>1. c", "a>2. a", "b>3. b"});

  GtkWidget *source = gtk_button_new_with_label("Files");
  gtk_drag_source_set(source, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(source);
  // `c` is listed already and the third file does not exist. Both are passed over, and `x` and `y`
  // go in behind the first row in the order given.
  Strings uris = {"file://" + write_file("d/x"), "file://" + home_path("d/c"), "file:///missing",
                  "file://" + write_file("d/y")};
  connect_for_life(source, "drag-data-get", [&](GdkDragContext *, GtkSelectionData *data) {
    gtk_selection_data_set_uris(data, c_strings(uris).data());
  });
  gtk_box_pack_end(GTK_BOX(zov_dialog_get_vbox(GTK_DIALOG(dialog.get()))), source, FALSE, FALSE, 0);
  gtk_widget_show(source);
  settle();
  point_at(source, 10, 10);
  drop_on_row(0, 0.9);
  ASSERT_EVENTUALLY(preview(parts().model) == Strings{"c>1. c", "x>2. x", "y>3. y", "a>4. a", "b>5. b"});
}

TEST_F(RenamerDialog, TheContextMenuWorksOnTheRowUnderThePointer) {
  open({"a", "b", "c"});
  Source choose;
  // The polling starts before the click, as it has to catch the menu when it appears. Returning
  // true tries again in 10 ms; returning false ends the source, which the test waits for.
  choose.every(10, G_PRIORITY_LOW, [&] {
    GtkWidget *menu = gtk_ui_manager_get_widget(parts().ui_manager, "/file-context-menu");
    if (!zov_widget_get_mapped(menu))
      return true;
    snapshot("renamer-menu");
    EXPECT_THAT(texts_within(menu), testing::IsSupersetOf({"Add Files...", "Remove File", "Properties..."}));
    gtk_menu_shell_activate_item(
        GTK_MENU_SHELL(menu),
        gtk_ui_manager_get_widget(parts().ui_manager, "/file-context-menu/remove-files"), TRUE);
    return false;
  });
  // The row is not selected first, so removing `b` shows that the click itself picks the row. The
  // rest is numbered anew.
  point_at_row(1, 0.5);
  xdotool({"click", "3"});
  ASSERT_EVENTUALLY(!choose);
  EXPECT_THAT(preview(parts().model), ElementsAre("a>1. a", "c>2. c"));
}

TEST_F(RenamerDialog, SettingsThatMakeNoSenseAreMarked) {
  open({"Höhe.txt", "höhe.txt", "photo.jpg"},
       "LastActiveMode=nonsense\n[LorvanSbrNumberRenamer]\nStart=12a\n[LorvanSbrRemoveRenamer]\nStartOffset="
       "1\n"
       "[LorvanSbrReplaceRenamer]\nRegexp=TRUE\nPattern=(");
  // A mode that cannot be understood falls back to renaming the name alone.
  EXPECT_EQ(lorvan_renamer_model_get_mode(parts().model), LORVAN_RENAMER_MODE_NAME);
  // An entry counts as marked when the green part of its background is 0x6666.
  auto marked_fields = [&] {
    return std::ranges::count_if(
        widgets_within(lorvan_renamer_model_get_renamer(parts().model), GTK_TYPE_ENTRY),
        [](GtkWidget *entry) { return zov_widget_get_style(entry)->base[GTK_STATE_NORMAL].green == 0x6666; });
  };
  // Switches the kind of renaming through the first combo box of the dialog and gives the renamer
  // that is then in use.
  auto choose = [&](int index) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(widgets_within(dialog, GTK_TYPE_COMBO_BOX).front()), index);
    settle();
    LorvanxRenamer *renamer = lorvan_renamer_model_get_renamer(parts().model);
    snapshot(G_OBJECT_TYPE_NAME(renamer));
    return renamer;
  };
  // Expects `marked` fields at first and none once the one property has been set right. `remedy`
  // is `auto` because `g_object_set()` reads it by the property's type: text for "start", a number
  // for "start-offset".
  auto expect_remedy = [&](int index, int marked, const char *property, auto remedy) {
    LorvanxRenamer *renamer = choose(index);
    EXPECT_EQ(marked_fields(), marked) << property;
    g_object_set(renamer, property, remedy, nullptr);
    EXPECT_EQ(marked_fields(), 0) << property;
  };
  // These kinds were given no bad setting and must show no mark.
  for (int index : {0, 1, 5}) {
    choose(index);
    EXPECT_EQ(marked_fields(), 0);
  }
  expect_remedy(2, 1, "start", "12");
  // Two fields are marked together, and putting one of the two settings right clears both.
  expect_remedy(3, 2, "start-offset", 0);
  expect_remedy(4, 1, "pattern", "(h)");
}
