/*
 * Tests the dialogs for creating, renaming, job messages and the manual, and the text for the time
 * left. The modal ones block their caller, so the steps of a ModalScript act from inside the call,
 * and its return value then shows what was chosen. For the manual, a small shell script plays the
 * web browser and either records the address or fails.
 */
#include <clocale>

#include "app/actions/lorvan-create-dialog.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-job-dialogs.h"
#include "app/actions/lorvan-progress-dialog.h"
#include "tests/app/application-fixture.h"
#include "tests/support/applications.h"
#include "tests/support/images.h"
#include "util/zov-setup.h"

using CommonDialogs = ApplicationFixture;

static GtkEntry *entry_of(GtkDialog *dialog) {
  return GTK_ENTRY(widgets_within(dialog, GTK_TYPE_ENTRY).at(0));
}

// GTK counts both bounds in characters and not bytes, so names such as "Größe" are cut correctly.
// Without a selection the bounds are equal and the text is empty.
static std::string selection_of(GtkDialog *dialog) {
  int start = 0, end = 0;
  gtk_editable_get_selection_bounds(GTK_EDITABLE(entry_of(dialog)), &start, &end);
  return take_string(gtk_editable_get_chars(GTK_EDITABLE(entry_of(dialog)), start, end));
}

// The step keeps only the pointer, so the text must outlive the script, as the literals passed
// here do.
static ModalScript::Step enter(const char *text) {
  return [text](GtkDialog *dialog) {
    gtk_entry_set_text(entry_of(dialog), text);
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
  };
}

TEST_F(CommonDialogs, CreateAcceptsOnlyASingleName) {
  ModalScript script = {[](GtkDialog *dialog) {
    snapshot("create-dialog");
    // The suggested name is selected up to its last dot: "Größe.tar.gz" gives "Größe.tar".
    EXPECT_EQ(selection_of(dialog), "Größe.tar");
    // "fine" has to come last, as the text left in the entry is what the call returns.
    for (auto [text, allowed] : {std::pair{"", false}, {"a/b", false}, {"fine", true}}) {
      gtk_entry_set_text(entry_of(dialog), text);
      EXPECT_EQ(gtk_widget_get_sensitive(gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK)),
                allowed);
    }
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
  }};
  EXPECT_EQ(lorvan_show_create_dialog(nullptr, lorvan_vfs_mime_inode_directory, "Größe.tar.gz", "New"),
            "fine");
}

TEST_F(CommonDialogs, CreateClosesOnControlWAndWithItsParent) {
  GtkWidget *parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // One step for each of the two calls below. Destroying the parent has to be the second, because
  // the first call still needs it.
  ModalScript script = {
      [](GtkDialog *dialog) { gtk_bindings_activate(GTK_OBJECT(dialog), 'w', GDK_CONTROL_MASK); },
      [parent](GtkDialog *) { gtk_widget_destroy(parent); }};
  EXPECT_FALSE(lorvan_show_create_dialog(parent, nullptr, "name", "New"));
  EXPECT_FALSE(lorvan_show_create_dialog(parent, nullptr, "name", "New"));
}

TEST_F(CommonDialogs, RenameKeepsTheExtensionOutOfTheSelection) {
  write_file("report.tar.gz");
  write_file(".profile");
  make_folder("a.b");
  // Only what follows the last dot is an extension. The leading dot of ".profile" does not start
  // one, and a folder such as "a.b" has none, so these two are selected whole.
  for (auto row : {std::pair{"report.tar.gz", "report.tar"}, {".profile", ".profile"}, {"a.b", "a.b"}}) {
    ModalScript script = {[row](GtkDialog *dialog) {
      EXPECT_EQ(selection_of(dialog), row.second);
      gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    }};
    EXPECT_FALSE(lorvan_dialogs_show_rename_file(nullptr, file(row.first).get())) << "the name is the same";
  }
}

// A launcher's image is decoded apart: the dialog shows the file's own icon first, and the image once it
// comes.
TEST_F(CommonDialogs, RenameShowsALaunchersImageOnceItIsDecoded) {
  constexpr guint32 kGreen = 0x00ff00ff;
  write_file("green.png", encode_image(plain_picture(48, 48, kGreen).get(), "png"));
  write_desktop_entry("tool.desktop",
                      "Type=Application\nName=Tool\nExec=true\nIcon=" + home_path("green.png"));
  ModalScript script = {[](GtkDialog *dialog) {
    GtkImage *image = GTK_IMAGE(widgets_within(dialog, GTK_TYPE_IMAGE).at(0));
    // The storage type alone would not do, since the icon shown first may be a pixbuf too. The
    // pixel's colour tells the decoded image apart.
    EXPECT_TRUE(wait_until([&] {
      return gtk_image_get_storage_type(image) == GTK_IMAGE_PIXBUF &&
             pixel_at(retain(gtk_image_get_pixbuf(image)), 8, 8) == kGreen;
    }));
    gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
  }};
  EXPECT_FALSE(lorvan_dialogs_show_rename_file(nullptr, file("tool.desktop").get()));
}

TEST_F(CommonDialogs, RenameReportsAFailure) {
  write_file("old", "mine");
  write_file("taken");
  // The first two steps belong to the first call, where "taken" exists and the rename fails. The
  // file is still "old" after that, so the second call can rename it to "free".
  ModalScript script = {enter("taken"), press("Close", {"Failed to rename \"old\"."}), enter("free")};
  EXPECT_FALSE(lorvan_dialogs_show_rename_file(nullptr, file("old").get()));
  EXPECT_TRUE(lorvan_dialogs_show_rename_file(nullptr, file("old").get()));
  EXPECT_EQ(read_file("free"), "mine");
}

TEST_F(CommonDialogs, JobMessagesAreSplitIntoSentenceAndReason) {
  auto choices = LORVAN_VFS_JOB_RESPONSE_YES | LORVAN_VFS_JOB_RESPONSE_CANCEL;
  // The text is split after a colon, which becomes a full stop, or at a blank line. A message with
  // neither stays whole, and in it the percent sign and angle brackets appear as they are, while
  // the invalid byte becomes U+FFFD.
  for (auto [message, texts] :
       {std::pair{"Failed:  No room.\n\nSkip?", Strings{"Failed.", "No room.\n\nSkip?"}},
        {"It exists.\n\n Replace?", {"It exists.", "Replace?"}},
        {"100% <odd> \xff", {"100% <odd> \uFFFD"}}}) {
    ModalScript script = {press("Yes", texts)};
    EXPECT_EQ(lorvan_dialogs_show_job_ask(nullptr, message, choices), LORVAN_VFS_JOB_RESPONSE_YES);
  }

  // An error without a final full stop gets one: "Failed: No room" is shown as "Failed." and "No
  // room."
  ModalScript script = {press("Close", {"Failed.", "No room."})};
  lorvan_dialogs_show_job_error(nullptr, own(g_error_new(G_FILE_ERROR, 0, "Failed: No room")).get());
}

TEST_F(CommonDialogs, JobQuestionDefaultsToYesAndClosesAsCancel) {
  auto choices = LORVAN_VFS_JOB_RESPONSE_YES | LORVAN_VFS_JOB_RESPONSE_NO | LORVAN_VFS_JOB_RESPONSE_CANCEL;
  ModalScript script = {[](GtkDialog *dialog) {
                          EXPECT_THAT(texts_within(dialog),
                                      testing::UnorderedElementsAre("Go on?", "Cancel", "No", "Yes"));
                          // Activating the default is what Enter does, and has to mean Yes.
                          // Closing the dialog in the next step counts as Cancel, never as an
                          // answer.
                          gtk_window_activate_default(GTK_WINDOW(dialog));
                        },
                        [](GtkDialog *dialog) { g_signal_emit_by_name(dialog, "close"); }};
  EXPECT_EQ(lorvan_dialogs_show_job_ask(nullptr, "Go on?", choices), LORVAN_VFS_JOB_RESPONSE_YES);
  EXPECT_EQ(lorvan_dialogs_show_job_ask(nullptr, "Go on?", choices), LORVAN_VFS_JOB_RESPONSE_CANCEL);
}

TEST_F(CommonDialogs, HelpOpensTheNearestTranslationAtTheAnchor) {
  zov_set_data_dir(make_folder("my share").c_str());
  // "topics" exists in both folders and has to come from the more specific C.UTF-8, while the
  // index exists only in C and is found by falling back. The space in "my share" must arrive as
  // %20.
  write_file("my share/doc/Varnholt/html/C/index.html");
  write_file("my share/doc/Varnholt/html/C/topics.html");
  write_file("my share/doc/Varnholt/html/C.UTF-8/topics.html");
  write_file(
      ".config/vusk4/helpers.rc",
      "WebBrowser=" + write_file("browser", "#!/bin/sh\necho \"$1\" >\"$HOME/opened\"\n", 0755) + "\n");

  std::string manual = "file://" + home_path("my%20share/doc/Varnholt/html/");
  lorvan_dialogs_show_help(nullptr, "topics", "keys");
  ASSERT_EVENTUALLY(read_file("opened") == manual + "C.UTF-8/topics.html#keys\n");
  // Without a page the index is opened, and without an anchor nothing is appended. The line break
  // at the end comes from the script's echo.
  lorvan_dialogs_show_help(nullptr, nullptr, nullptr);
  ASSERT_EVENTUALLY(read_file("opened") == manual + "C/index.html\n");

  ExpectedLog warning("Failed to access help file");
  lorvan_dialogs_show_help(nullptr, "missing", nullptr);
}

TEST_F(CommonDialogs, HelpTellsWhenTheBrowserFindsNoWayToShowIt) {
  zov_set_data_dir(make_folder("share").c_str());
  write_file("share/doc/Varnholt/html/C/index.html");
  // This browser starts properly and then exits with 2, so the failure is known only after the
  // launch.
  write_file(".config/vusk4/helpers.rc",
             "WebBrowser=" + write_file("looks-for-one", "#!/bin/sh\nexit 2\n", 0755) + "\n");
  auto close = press("Close", {"Failed to open the manual.",
                               home_path("looks-for-one") + ": Child process exited with code 2."});
  ModalScript script = {[&](GtkDialog *dialog) {
    snapshot("help-without-a-browser");
    close(dialog);
  }};
  lorvan_dialogs_show_help(nullptr, nullptr, nullptr);
  // The message comes once the child has ended, possibly after the call has returned, so it is
  // awaited.
  ASSERT_EVENTUALLY(script.done());
}

TEST(Progress, EstimatesTheRemainingTime) {
  struct {
    int seconds;
    double percent;
    const char *text;
  } rows[] = {{10, 50, "(10 seconds remaining)"},
              {1, 50, "(1 second remaining)"},
              {60, 10, "(9 minutes remaining)"},
              {100, 1, "(2 hours remaining)"},
              {10, 0, " "},
              {10, 100, " "}};
  for (auto [seconds, percent, text] : rows)
    EXPECT_EQ(lorvan_progress_describe_remaining(seconds * 1000, percent), text);
}
