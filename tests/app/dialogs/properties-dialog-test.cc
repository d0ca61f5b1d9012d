/*
 * Opens the properties dialog, or one of its parts, on real files below the home folder, works it
 * as a user would, and checks the rows shown and the state on disk. Renames, permission changes
 * and counts finish after the call that starts them, so their results are mostly awaited rather
 * than read at once. Questions and error messages are met by a DialogAnswer that is created before
 * the action that raises them. The dialog is held weakly, so a test can tell when it has gone.
 */
#include <climits>

#include "app/dialogs/lorvan-emblem-chooser.h"
#include "app/dialogs/lorvan-permissions-chooser.h"
#include "app/dialogs/lorvan-properties-dialog.h"
#include "app/dialogs/lorvan-size-label.h"
#include "app/dialogs/lorvan-throbber.h"
#include "tests/app/dialogs/dialog-fixture.h"
#include "tests/support/images.h"
#include "tests/support/leaks.h"
#include "widgets/zov-icon-chooser-dialog.h"

using testing::StartsWith;

class Properties : public DialogFixture {
 protected:
  void open(const std::string &path) {
    // A test may open several files in turn, and the lookups by caption must find only one
    // dialog's rows.
    if (dialog)
      gtk_widget_destroy(dialog);
    dialog = gtk_widget_new(lorvan_properties_dialog_get_type(), "file", file_at(path).get(), nullptr);
    show_and_focus(dialog);
  }

  // What a row shows; "" when it is hidden.
  std::string row(const char *caption) {
    GtkWidget *value = widget_labelled(dialog, caption);
    return value ? join(shown_texts(value), "") : "";
  }

  GtkEntry *name_entry() { return GTK_ENTRY(widget_labelled(dialog, "Name:")); }
  // Indexes 0 and 1 are the owner's and the group's rows, which share one caption; 2 is the row
  // for everybody else, which has its own.
  GtkWidget *access(size_t index) {
    return index < 2 ? widget_labelled(dialog, "Access:", index) : widget_labelled(dialog, "Others:");
  }

  void set_recursion(LorvanRecursivePermissions policy) {
    g_object_set(preferences, "misc-recursive-permissions", policy, nullptr);
  }

  void make_large_folder() {
    // Spreads 2000 files over 20 folders of 100, so large/0 holds 0, 20, 40 and so on up to 1980.
    // That is work enough to be interrupted.
    for (int i = 0; i < 2000; ++i)
      write_file(strprintf("large/%d/%d", i % 20, i));
  }

  Weak<GtkWidget> dialog;
};

TEST(SizeLabel, GroupsDigitsAsTheLocaleSays) {
  // Each byte of a grouping is the size of a group, counted from the right, and the last one
  // repeats: "\3\2" cuts 12345678 into 678, 45, 23 and 1. CHAR_MAX ends the grouping, so here only
  // 678 is split off and 12345 stays whole. An empty grouping splits nothing.
  const char once[] = {3, CHAR_MAX, 0};
  for (auto [number, grouping, expected] : {std::tuple{guint64(123456), "\3", "123·456"},
                                            {5000000000, "\3", "5·000·000·000"},
                                            {12345678, "\3\2", "1·23·45·678"},
                                            {12345678, once, "12345·678"},
                                            {12345678, "", "12345678"},
                                            {0, "\3", "0"}})
    EXPECT_EQ(lorvan_size_label_group_digits(number, grouping, "·"), expected);
}

TEST_F(Properties, ShowsTheRowsThatApply) {
  open(write_file("box/report.pdf", std::string(1024, 'x')));
  snapshot("properties-file");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog.get())), "report.pdf - Properties");
  EXPECT_EQ(row("Kind:") + "|" + row("Size:"), "PDF document|1024 Bytes");
  EXPECT_NE(row("Open With:"), "");
  // A hidden row gives an empty text, so the joined string is empty only if none of the five is
  // shown.
  EXPECT_EQ(
      row("Link Target:") + row("Deleted:") + row("Original Path:") + row("Volume:") + row("Free Space:"),
      "");

  open(make_link("link", "box"));
  snapshot("properties-link");
  EXPECT_EQ(row("Kind:") + "|" + row("Link Target:") + "|" + row("Open With:"), "link to folder|box|");
  EXPECT_NE(row("Free Space:"), "");

  open(make_link("dangling", "nowhere"));
  EXPECT_EQ(row("Kind:"), "broken link");

  // The folder now holds report.pdf, deep and deep/more, which makes the three items expected
  // below. The folder itself is not counted.
  write_file("box/deep/more", std::string(1024, 'x'));
  open(home_path("box"));
  ASSERT_EVENTUALLY(row("Size:").starts_with("3 items, totalling "));
}

TEST_F(Properties, ATrashedFileTellsWhereItWasAndHasNoPermissions) {
  write_file(".local/share/Trash/files/old.txt");
  write_file(".local/share/Trash/info/old.txt.trashinfo",
             "[Trash Info]\nPath=/was/old.txt\nDeletionDate=2001-02-03T04:05:06\n");
  open("trash:///0-old.txt");
  snapshot("properties-trash");
  EXPECT_EQ(row("Original Path:"), "/was/old.txt");
  EXPECT_TRUE(shown_widgets(dialog, lorvan_permissions_chooser_get_type()).empty());
  // The dialog is already open, so the row has to be written again when the preference changes.
  g_object_set(preferences, "misc-date-style", LORVAN_DATE_STYLE_ISO, nullptr);
  EXPECT_EQ(row("Deleted:"), "2001-02-03 04:05:06");
}

TEST_F(Properties, FollowsItsFileWithoutDisturbingTheTypist) {
  open(write_file("café.txt"));
  // Only the stem is selected when the dialog opens, so typing replaces "café" and leaves ".txt"
  // in place.
  xdotool({"type", "new"});
  // The file changes while a typed name is still uncommitted. The size row must follow the change,
  // and the entry must keep the typed text.
  write_file("café.txt", std::string(1025, 'x'));
  ASSERT_EVENTUALLY(row("Size:") == "1.0 kB (1025 Bytes)");
  EXPECT_STREQ(gtk_entry_get_text(name_entry()), "new.txt");
  unlink(home_path("café.txt").c_str());
  ASSERT_EVENTUALLY(!dialog);
}

TEST_F(Properties, RenamesUnlessTheNameIsTaken) {
  write_file("taken", "precious");
  open(write_file("caf\u00e9"));
  // The same to a collation, and another name to the file system.
  gtk_entry_set_text(name_entry(), "cafe\u0301");
  // Leaving the entry commits the name, just as activating it does further down.
  xdotool({"key", "Tab"});
  ASSERT_EVENTUALLY(exists("cafe\u0301"));

  DialogAnswer failure(GTK_RESPONSE_CLOSE);
  gtk_entry_set_text(name_entry(), "taken");
  gtk_widget_activate(GTK_WIDGET(name_entry()));
  ASSERT_EVENTUALLY(!failure.texts.empty());
  EXPECT_THAT(failure.texts, Contains("Failed to rename \"cafe\u0301\"."));
  // After the refusal the entry goes back to the name the file still has, and the file that owned
  // the wanted name keeps its contents.
  EXPECT_STREQ(gtk_entry_get_text(name_entry()), "cafe\u0301");
  EXPECT_EQ(read_file("taken"), "precious");
}

TEST_F(Properties, ALaunchersIconCanBeChanged) {
  open(write_desktop_entry("tool.desktop", "Type=Application\nName=Tool\nExec=true\nIcon=folder"));
  snapshot("properties-launcher");
  show_page(dialog, 3, "properties-launcher-page");
  LeaksIgnored in_file_chooser;
  // The callback works on the chooser before the response is given, so the new icon is set by the
  // time it is accepted.
  DialogAnswer choice(GTK_RESPONSE_ACCEPT, [](GtkWidget *chooser) {
    EXPECT_EQ(zov_icon_chooser_dialog_get_icon(ZOV_ICON_CHOOSER_DIALOG(chooser)), "folder");
    zov_icon_chooser_dialog_set_icon(ZOV_ICON_CHOOSER_DIALOG(chooser), "user-home");
  });
  click(shown_widgets(dialog, GTK_TYPE_BUTTON).front());
  // The entry is read with no wait, so the click must not return before the chooser is answered
  // and the file written.
  EXPECT_THAT(read_file("tool.desktop"), testing::HasSubstr("Icon=user-home\n"));
}

TEST_F(Properties, ALaunchersIconFileIsShownAndCanBeChosen) {
  constexpr guint32 kGreen = 0x00ff00ff, kBlue = 0x0000ffff;
  write_file("green.png", encode_image(plain_picture(48, 48, kGreen).get(), "png"));
  write_file("blue.png", encode_image(plain_picture(48, 48, kBlue).get(), "png"));
  open(write_desktop_entry("tool.desktop",
                           "Type=Application\nName=Tool\nExec=true\nIcon=" + home_path("green.png")));
  // Looks up the image widget and its pixbuf at every call, because the picture is replaced while
  // the dialog stays open. The point 24, 24 is the centre of a 48 pixel icon.
  auto shown_color = [&] {
    GtkWidget *image = shown_widgets(dialog, GTK_TYPE_IMAGE).front();
    return pixel_at(retain(gtk_image_get_pixbuf(GTK_IMAGE(image))), 24, 24);
  };
  // The file's own icon first, and the image once it is decoded.
  ASSERT_EVENTUALLY(shown_color() == kGreen);

  LeaksIgnored in_file_chooser;
  DialogAnswer choice(GTK_RESPONSE_ACCEPT, [](GtkWidget *chooser) {
    auto *icon_chooser = ZOV_ICON_CHOOSER_DIALOG(chooser);
    EXPECT_TRUE(
        wait_until([&] { return zov_icon_chooser_dialog_get_icon(icon_chooser) == home_path("green.png"); }));
    zov_icon_chooser_dialog_set_icon(icon_chooser, home_path("blue.png").c_str());
    // Offered once it is decoded.
    EXPECT_TRUE(
        wait_until([&] { return zov_icon_chooser_dialog_get_icon(icon_chooser) == home_path("blue.png"); }));
  });
  click(shown_widgets(dialog, GTK_TYPE_BUTTON).front());
  EXPECT_THAT(read_file("tool.desktop"), testing::HasSubstr("Icon=" + home_path("blue.png") + "\n"));
  ASSERT_EVENTUALLY(shown_color() == kBlue);
}

TEST_F(Properties, EmblemsOfOtherThemesSurviveAToggle) {
  auto file = file_at(write_file("a.txt"));
  // The first name has no button in the chooser, so it can survive only if a toggle edits the
  // file's list instead of rebuilding it from the active buttons.
  lorvan_file_set_emblem_names(file, {"emblem-of-another-theme", "emblem-shared"});
  open(home_path("a.txt"));
  show_page(dialog, 1, "properties-emblems");
  GtkWidget *page = shown_widgets(dialog, lorvan_emblem_chooser_get_type()).front();
  EXPECT_THAT(shown_texts(page),
              Not(Contains(testing::AnyOf("symbolic-link", testing::EndsWith(".symbolic")))));

  // The buttons are looked up after the signal, and the emblem that was set must still be active
  // then.
  g_signal_emit_by_name(gtk_icon_theme_get_default(), "changed");
  EXPECT_TRUE(is_active(button_labelled(page, "shared")));
  click(button_labelled(page, "shared"));
  click(button_labelled(page, "readonly"));
  EXPECT_EQ(lorvan_file_get_emblem_names(file), (Strings{"emblem-of-another-theme", "emblem-readonly"}));
}

TEST_F(Properties, AFilesAccessLeavesItsExecuteBitsAlone) {
  open(write_file("notes.txt", "", 0644));
  EXPECT_EQ(chosen(access(0)) + "|" + chosen(access(1)), "Read & Write|Read only");
  EXPECT_FALSE(widget_labelled(dialog, "Program:"));

  open(write_file("run.sh", "#!/bin/sh\n", 0755));
  show_page(dialog, 2, "properties-permissions");
  // The group digit goes from 5 to 3: read is exchanged for write, and the execute bit stays.
  choose(access(1), "Write only");
  ASSERT_EVENTUALLY(mode_of("run.sh") == 0735);
  // Clears the execute bit of all three classes and nothing else, so 0735 becomes 0624.
  click(widget_labelled(dialog, "Program:"));
  ASSERT_EVENTUALLY(mode_of("run.sh") == 0624);
}

TEST_F(Properties, AFolderAsksAboutItsContentsUntilToldNotTo) {
  write_file("box/file", "", 0644);
  chmod(home_path("box").c_str(), 0755);
  open(home_path("box"));

  // Cancelling gives up the whole change, so the combo has to return to the access the folder
  // still has.
  DialogAnswer cancel(GTK_RESPONSE_CANCEL, [](GtkWidget *) { snapshot("properties-recursion"); });
  choose(access(2), "None");
  EXPECT_EQ(chosen(access(2)), "Read only");

  // Answering no still changes the folder itself, from 0755 to 0750, but not what it contains.
  DialogAnswer no(GTK_RESPONSE_NO);
  choose(access(2), "None");
  ASSERT_EVENTUALLY(mode_of("box") == 0750);

  // Ticks the box before answering yes, so this is the last question. With the group set to none
  // the file goes from 0644 to 0604.
  DialogAnswer always(GTK_RESPONSE_YES,
                      [](GtkWidget *question) { click(button_labelled(question, "Do not ask me again")); });
  choose(access(1), "None");
  // The row is locked while the job runs, and its release tells that the contents are done.
  EXPECT_FALSE(gtk_widget_is_sensitive(access(1)));
  ASSERT_EVENTUALLY(gtk_widget_is_sensitive(access(1)));
  EXPECT_EQ(mode_of("box/file"), 0604u);

  // No answer is prepared, as no question may come now. The group's digit becomes 7 on the folder
  // but 6 on the file, since only a folder gains execute along with read. The others' digits, 0
  // and 4, are left alone.
  choose(access(1), "Read & Write");
  ASSERT_EVENTUALLY(mode_of("box") == 0770 && mode_of("box/file") == 0664);
}

TEST_F(Properties, ARecursiveChangeTellsOfAFailureAndCanBeStopped) {
  become_unprivileged();
  set_recursion(LORVAN_RECURSIVE_PERMISSIONS_ALWAYS);
  // Without an execute bit even the owner cannot enter the folder. Root would not be refused,
  // hence the change of user above.
  chmod(make_folder("box").c_str(), 0644);
  open(home_path("box"));
  show_page(dialog, 2, "properties-folder");
  GtkWidget *page = shown_widgets(dialog, lorvan_permissions_chooser_get_type()).front();

  // Runs while the failure is on show: the job is still pending, so its progress bar is visible,
  // and the last button on the page stops it. Afterwards the bar must be gone and the old access
  // shown again.
  DialogAnswer failure(GTK_RESPONSE_CLOSE, [&](GtkWidget *) {
    snapshot("properties-progress");
    EXPECT_FALSE(shown_widgets(page, GTK_TYPE_PROGRESS_BAR).empty());
    click(shown_widgets(page, GTK_TYPE_BUTTON).back());
  });
  choose(access(2), "None");
  ASSERT_EVENTUALLY(!failure.texts.empty());
  EXPECT_THAT(join(failure.texts, " "), testing::HasSubstr("Permission denied"));
  EXPECT_TRUE(shown_widgets(page, GTK_TYPE_PROGRESS_BAR).empty());
  EXPECT_TRUE(gtk_widget_is_sensitive(access(2)));
  EXPECT_EQ(chosen(access(2)), "Read only");
}

TEST_F(Properties, AnInconsistentFolderCanBeCorrected) {
  // The group may read but not enter, and the others may enter but not read. The correction gives
  // the group its execute bit and takes the others' away, which makes 0750.
  chmod(make_folder("box").c_str(), 0741);
  open(home_path("box"));
  show_page(dialog, 2, "properties-inconsistent");
  DialogAnswer confirm(GTK_RESPONSE_YES);
  click(button_labelled(dialog, "Correct folder permissions..."));
  ASSERT_EVENTUALLY(!button_labelled(dialog, "Correct folder permissions..."));
  EXPECT_EQ(mode_of("box"), 0750u);
}

TEST_F(Properties, RootMayGiveAFileToAnyGroup) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs every group to be allowed";
  open(write_file("a.txt"));
  GtkWidget *combo = widget_labelled(dialog, "Group:");
  Strings groups = rows_of(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)));
  // The "-" entries are rows without a text, which part the list into sections: the file's own
  // group comes first, and adm stands after the last such row.
  EXPECT_THAT(join(groups, " "), testing::MatchesRegex("root - .*users.* - adm .*"));
  choose(combo, "adm");
  // The list is built anew after the change, with the new group at its head.
  ASSERT_EVENTUALLY(rows_of(gtk_combo_box_get_model(GTK_COMBO_BOX(combo))).front() == "adm");
}

TEST_F(Properties, AnotherUsersFileIsOnlyShown) {
  become_unprivileged();
  open("/etc/passwd");
  EXPECT_THAT(row("Owner:"), StartsWith("root"));
  EXPECT_FALSE(gtk_widget_is_sensitive(access(0)));
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(name_entry())));
}

TEST_F(Properties, ACountCanBeStopped) {
  make_large_folder();
  GtkWidget *label = lorvan_size_label_new();
  TestWindow window(label);
  g_object_set(label, "file", file_at(home_path("large")).get(), nullptr);
  // No events run between setting the file and reading the text, so the count cannot have finished
  // yet.
  EXPECT_EQ(shown_texts(label), Strings{"Calculating..."});
  EXPECT_TRUE(shown_widgets(label, lorvan_throbber_get_type()).empty());

  auto press = own(gdk_event_new(GDK_BUTTON_PRESS));
  press->button.button = 1;
  gboolean handled;
  // The press goes straight to the label's first child, and the handler's result lands in
  // "handled".
  g_signal_emit_by_name(List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(label))).front(),
                        "button-press-event", press.get(), &handled);
  // Lets late reports of the stopped job arrive; they must not replace the message.
  settle();
  EXPECT_EQ(shown_texts(label), Strings{"Calculation aborted"});
}

TEST_F(Properties, MayCloseWhileItsWorkIsUnderWay) {
  make_large_folder();
  set_recursion(LORVAN_RECURSIVE_PERMISSIONS_ALWAYS);
  // Built without being shown, so the permission job and the rename are started and the dialog
  // destroyed with no wait in between. The weak pointer going null shows that the unfinished work
  // does not keep the dialog alive.
  dialog =
      gtk_widget_new(lorvan_properties_dialog_get_type(), "file", file_at(home_path("large")).get(), nullptr);
  choose(access(2), "None");
  gtk_widget_activate(GTK_WIDGET(name_entry()));
  gtk_widget_destroy(dialog);
  EXPECT_FALSE(dialog);

  set_recursion(LORVAN_RECURSIVE_PERMISSIONS_ASK);
  chmod(make_folder("doomed").c_str(), 0755);
  open(home_path("doomed"));
  // The dialog goes away while its own question is open, and only then does the yes arrive. It
  // must start no job, so the mode stays 0755.
  DialogAnswer question(GTK_RESPONSE_YES, [&](GtkWidget *) { gtk_widget_destroy(dialog); });
  choose(access(2), "None");
  settle();
  EXPECT_EQ(mode_of("doomed"), 0755u);
}
