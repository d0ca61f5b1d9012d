/*
 * Drives the dialog and the button that choose an application for a file, from the list and the
 * custom command to the launch and the stored default. The fixture installs desktop entries whose
 * command is a recorder script, so a test learns from the log what was started and with which
 * arguments. open_for() shows the dialog and waits for its list, and most tests then pick a row,
 * click and look at the log or at defaults.list. Answers to nested dialogs and menus are set up
 * before the action that opens them.
 */
#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-show-chooser.h"
#include "app/dialogs/lorvan-chooser-button.h"
#include "app/dialogs/lorvan-chooser-dialog.h"
#include "tests/app/dialogs/dialog-fixture.h"
#include "tests/support/leaks.h"
#include "tests/support/widget-tree.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"

static const std::string kUser = kUserApplications;
static const std::string kSystem = kSystemApplications;

class Chooser : public DialogFixture {
 protected:
  Chooser() {
    install(kSystem + "editor.desktop", "Editor", "application/x-test-note");
    install(kSystem + "pager.desktop", "Pager", "application/x-test-note");
    install(kSystem + "vendor/viewer.desktop", "Viewer", "image/png");
    // The cache names the pager first, and the recommended applications are expected in this
    // order.
    write_file(kSystem + "mimeinfo.cache", "application/x-test-note=pager.desktop;editor.desktop\n");
  }

  // A star in its name tells the entry from those that are really installed.
  void install(const std::string &entry, const std::string &name, const std::string &more) {
    // `more` ends the entry, so a caller can add further lines after the types, as in
    // "image/png\nNoDisplay=true".
    write_desktop_entry(
        entry, "Name=" + name + "*\nIcon=folder\nExec=" + recorder + " " + name + "\nMimeType=" + more);
  }

  void open_for(const std::string &path) {
    lorvan_show_chooser_dialog(nullptr, file_at(path).get(), true);
    dialog = shown_toplevel(lorvan_chooser_dialog_get_type());
    list = GTK_TREE_VIEW(shown_widgets(dialog, GTK_TYPE_TREE_VIEW).front());
    // The list is filled after the dialog has appeared, so a row can be chosen only after this
    // wait. The focus is needed by the test that presses a key.
    ASSERT_EVENTUALLY(!rows().empty());
    show_and_focus(dialog);
  }

  Strings rows() { return rows_of(gtk_tree_view_get_model(list)); }
  bool can_accept() { return gtk_widget_is_sensitive(button_labelled(dialog, "Open")); }

  Strings own_rows() {
    Strings own = rows();
    // Applications are indented by a space and headings are not. This drops indented rows without
    // a star, which belong to the system that runs the test, and keeps all headings.
    std::erase_if(own, [](const std::string &row) { return row.starts_with(' ') && !row.ends_with('*'); });
    return own;
  }

  void go_to_row(const char *path) {
    gtk_tree_view_set_cursor(list, own(gtk_tree_path_new_from_string(path)).get(), nullptr, FALSE);
  }

  GtkEntry *open_command_box() {
    // The entry is looked for among the shown widgets, so the expander must be opened first.
    gtk_expander_set_expanded(GTK_EXPANDER(shown_widgets(dialog, GTK_TYPE_EXPANDER).front()), TRUE);
    return GTK_ENTRY(shown_widgets(dialog, GTK_TYPE_ENTRY).front());
  }

  Ref<LorvanApplication> application = lorvan_application_get();
  // Members are initialised before the constructor's body runs, and its install() calls already
  // need this path.
  std::string recorder = write_recorder("recorder", "log");
  // Becomes null when the dialog is destroyed, which is how a test sees that it has closed.
  Weak<GtkWidget> dialog;
  GtkTreeView *list = nullptr;
};

TEST_F(Chooser, ListsEachUsableApplicationOnce) {
  // An entry in a subfolder has the folder's name in its ID, so vendor/viewer.desktop is also
  // vendor-viewer.desktop, and the user's entry replaces the system's.
  install(kUser + "vendor-viewer.desktop", "Own Viewer", "image/png");
  install(kSystem + "hidden.desktop", "Hidden", "image/png\nNoDisplay=true");
  install(kSystem + "gone.desktop", "Gone", "image/png\nTryExec=not-installed");
  install(kSystem + "game.desktop", "Game", "");
  install(kSystem + "z.desktop", "Archiver", "application/zip");
  write_desktop_entry(kSystem + "blank.desktop", "Name=Blank*\nExec=\nMimeType=application/x-test-note");
  open_for(write_file("<a&b>.note"));
  snapshot("chooser");
  // Missing are the entry with NoDisplay, the one whose TryExec is not installed, the one without
  // types and the one with an empty command.
  EXPECT_EQ(own_rows(), (Strings{"Recommended Applications", " Pager*", " Editor*", "Other Applications",
                                 " Archiver*", " Own Viewer*"}));
  // The file name holds characters that are special in markup, and they must appear as they are.
  EXPECT_THAT(shown_texts(dialog),
              Contains("Open <a&b>.note and other files of type \"application/x-test-note\" with:"));

  g_object_set(dialog, "file", file_at(write_file("a.song")).get(), nullptr);
  ASSERT_EVENTUALLY(!rows().empty());
  EXPECT_EQ(rows()[1], " None available");
}

TEST_F(Chooser, OpensWithoutChangingTheDefaultWhenToldSo) {
  open_for(write_file("a.note"));
  // Row 0 is a heading, which cannot be opened; "0:1" is the second application below it.
  go_to_row("0");
  EXPECT_FALSE(can_accept());
  // The box is ticked at first, so this click clears it, and no defaults.list may be written.
  click(button_labelled(dialog, "Use as default for this kind of file"));
  go_to_row("0:1");
  xdotool({"key", "Return"});
  ASSERT_EVENTUALLY(!dialog && read_file("log") == "Editor\n" + home_path("a.note") + "\n");
  EXPECT_FALSE(exists(kUser + "defaults.list"));
}

TEST_F(Chooser, ACustomCommandTakesThePlaceOfTheList) {
  open_for(write_file("a.note"));
  go_to_row("0:0");
  GtkEntry *command = open_command_box();
  // The box starts with the command of the selected application. While it is open the list is
  // disabled, and a command of blanks cannot be accepted.
  EXPECT_EQ(gtk_entry_get_text(command), recorder + " Pager %f");
  EXPECT_FALSE(gtk_widget_is_sensitive(GTK_WIDGET(list)));
  EXPECT_TRUE(can_accept());
  gtk_entry_set_text(command, " ");
  EXPECT_FALSE(can_accept());

  ExpectedLog warning("inexistent executable");
  DialogAnswer failure(GTK_RESPONSE_CLOSE);
  // The suggested name is the last part of the path without the arguments. As adding the
  // application fails, the default must stay unset.
  gtk_entry_set_text(command, "/no/such-thing --flag");
  click(button_labelled(dialog, "Open"));
  EXPECT_THAT(failure.texts, Contains("Failed to add new application \"such-thing\"."));
  EXPECT_FALSE(exists(kUser + "defaults.list"));
}

TEST_F(Chooser, ABrowsedProgramRunsWhateverItsPathHolds) {
  // The path holds a space, a quote, a dollar sign, a backslash and a percent sign, which mean
  // something to a shell or in an Exec line. The log must still show the note as the only
  // argument.
  std::string program = write_recorder("my tools/it's $HOME\\/50%fun", "log");
  open_for(write_file("a.note"));
  open_command_box();
  LeaksIgnored in_file_chooser;
  DialogAnswer browse(GTK_RESPONSE_ACCEPT, [&](GtkWidget *chooser) { choose_program(chooser, program); });
  click(button_labelled(dialog, "Browse..."));
  click(button_labelled(dialog, "Open"));
  ASSERT_EVENTUALLY(read_file("log") == home_path("a.note") + "\n");
  EXPECT_EQ(read_file(kUser + "defaults.list"),
            "[Default Applications]\napplication/x-test-note=50%fun-usercreated.desktop\n");
}

TEST_F(Chooser, OurOwnEntryWorksOutsideTheSearchPath) {
  write_recorder("my prefix/bin/Varnholt", "log");
  // The program lies in a folder that is not searched for commands, and this variable tells where.
  // The space in the folder's name checks the quoting as well.
  g_setenv("VARNHOLT_BINDIR", home_path("my prefix/bin").c_str(), TRUE);
  write_file(kUser + "Varnholt.desktop", read_file(build_path("share/applications/Varnholt.desktop")));
  write_file(kUser + "defaults.list", "application/x-test-note=Varnholt.desktop\n");
  open_for(write_file("a.note"));
  go_to_row("0:0");
  click(button_labelled(dialog, "Open"));
  ASSERT_EVENTUALLY(read_file("log") == home_path("a.note") + "\n");
}

TEST_F(Chooser, RemovesOnlyLaunchersThatTheUserMade) {
  install(kUser + "mine-usercreated.desktop", "Mine", "application/x-test-note");
  write_file(kUser + "defaults.list", "application/x-test-note=mine-usercreated.desktop\n");
  open_for(write_file("a.note"));

  // Row 0:1 is not the user's own, so no question may appear. It goes first because removing 0:0
  // would move the rows below it.
  for (const char *row : {"0:1", "0:0"}) {
    go_to_row(row);
    DialogAnswer question(GTK_RESPONSE_YES);
    MenuAnswer menu("Remove Launcher");
    // The signal returns a boolean, and emitting it by name needs a place for the result.
    gboolean handled;
    g_signal_emit_by_name(list, "popup-menu", &handled);
    EXPECT_EQ(question.texts.empty(), g_str_equal(row, "0:1"));
  }
  EXPECT_THAT(rows(), Not(Contains(" Mine*")));
  EXPECT_FALSE(exists(kUser + "mine-usercreated.desktop"));
}

TEST_F(Chooser, EndsWithItsFileEvenWhileScanning) {
  // So many entries keep the scan busy while the file is destroyed. open_for() is not used because
  // it would wait for the list.
  for (int i = 0; i < 300; ++i)
    install(kSystem + std::to_string(i) + ".desktop", "Filler", "x/y");
  auto file = file_at(write_file("a.note"));
  lorvan_show_chooser_dialog(nullptr, file, true);
  Weak<GtkTreeModel> model = gtk_tree_view_get_model(
      GTK_TREE_VIEW(shown_widgets(shown_toplevel(GTK_TYPE_DIALOG), GTK_TYPE_TREE_VIEW).front()));
  lorvan_file_destroy(file);
  EXPECT_FALSE(shown_toplevel(GTK_TYPE_DIALOG));
  // A scan that still held the model would show up here.
  EXPECT_FALSE(model);
}

TEST_F(Chooser, TheButtonOffersTheDefaultFirstAndChangesIt) {
  write_file(kUser + "defaults.list", "application/x-test-note=editor.desktop\n");
  GtkWidget *chooser = lorvan_chooser_button_new();
  TestWindow window(chooser);
  GtkWidget *button = shown_widgets(chooser, GTK_TYPE_BUTTON).front();

  g_object_set(chooser, "file", file_at(write_file("a.song")).get(), nullptr);
  EXPECT_EQ(shown_texts(chooser), Strings{"No application selected"});
  // With no application to offer, pressing the button leads straight to the dialog, which has OK
  // for its button and no box about the default.
  DialogAnswer other(GTK_RESPONSE_CANCEL);
  gtk_button_pressed(GTK_BUTTON(button));
  EXPECT_THAT(other.texts, IsSupersetOf({"Use a custom command:", "OK"}));
  EXPECT_THAT(other.texts, Not(Contains("Use as default for this kind of file")));

  g_object_set(chooser, "file", file_at(write_file("a.note")).get(), nullptr);
  MenuAnswer menu("Pager*");
  gtk_button_pressed(GTK_BUTTON(button));
  // Editor comes first as the stored default, although the cache names Pager before it. Choosing
  // Pager changes the label of the button.
  EXPECT_EQ(menu.texts, (Strings{"Editor*", "Pager*", "Other Application..."}));
  EXPECT_EQ(shown_texts(chooser), Strings{"Pager*"});
}

// An application's name comes from a file that anybody may have written, and may be of any length.
TEST_F(Chooser, AVastApplicationNameIsShownCut) {
  const std::string vast(100000, 'W'), cut = zov_str_cap_shown(vast + "*");
  install(kUser + "mine-usercreated.desktop", vast, "application/x-test-note");
  write_file(kUser + "defaults.list", "application/x-test-note=mine-usercreated.desktop\n");
  std::string note = write_file("a.note");
  open_for(note);
  snapshot("chooser-vast-name");
  EXPECT_THAT(rows(), Contains(" " + cut));
  go_to_row("0:0");
  DialogAnswer question(GTK_RESPONSE_CANCEL);
  MenuAnswer remove("Remove Launcher");
  gboolean handled;
  g_signal_emit_by_name(list, "popup-menu", &handled);
  EXPECT_THAT(question.texts, Contains("Are you sure that you want to remove \"" + cut + "\"?"));
  gtk_widget_destroy(dialog);

  // The button and its menu show what the screen has room for, so that the Properties window fits on it.
  GtkWidget *chooser = lorvan_chooser_button_new();
  TestWindow window(chooser);
  g_object_set(chooser, "file", file_at(note).get(), nullptr);
  // The star can be left out here, for the text is cut long before its end.
  const std::string fitted = zov_str_fit_screen(vast, chooser);
  int room = zov_screen_get_room_for_text(gtk_widget_get_screen(chooser));
  auto drawn_width = [chooser](const std::string &text) {
    auto layout = adopt(gtk_widget_create_pango_layout(chooser, text.c_str()));
    int width;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    return width;
  };
  EXPECT_TRUE(fitted.ends_with("…"));
  EXPECT_LE(drawn_width(fitted), room);
  // The cut text must fit and yet fall short of the room by less than one more letter and the
  // ellipsis, so cutting too much fails too.
  EXPECT_GT(drawn_width(fitted), room - drawn_width("W…"));
  EXPECT_EQ(shown_texts(chooser), Strings{fitted});
  MenuAnswer menu("Other Application...");
  DialogAnswer other(GTK_RESPONSE_CANCEL);
  gtk_button_pressed(GTK_BUTTON(shown_widgets(chooser, GTK_TYPE_BUTTON).front()));
  EXPECT_THAT(menu.texts, Contains(testing::Truly([&](const std::string &text) {
                return bool(is_cut_to_fit_screen(text, vast));
              })));
}
