/*
 * Launches files written into a test home and checks what ran, what was asked and what stayed
 * untouched. Programs are stood in for by recorders, scripts that append each argument as a line
 * to a file in that home, so a run is proved by reading that file. Starting a program is
 * asynchronous, hence the waiting checks, while a question is answered inside lorvan_file_launch()
 * and must have its ModalScript in place before the call. The chooser for an application is
 * different: it is still open when the call returns, and the test finds it with open_dialog() and
 * destroys it.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "app/actions/lorvan-dnd.h"
#include "app/core/lorvan-folder.h"
#include "tests/app/application-fixture.h"
#include "tests/support/applications.h"

// Shared by the tests in which marking fails. The quoted name is the file's name, not the
// "Invoice" of its Name key.
constexpr char kNotMarked[] =
    "The launcher \"invoice.desktop\" could not be made executable, and did not run.";

class FileLaunch : public ApplicationFixture {
 protected:
  // Runs in the constructor, so the test data is in place before the SetUp() of ApplicationFixture
  // starts the rest.
  FileLaunch() { add_test_data_dir(); }

  // The one that asks for an application.
  static GtkWidget *open_dialog() {
    // GTK hands over the list but not the windows in it, so the list is adopted and the widget
    // returned is only borrowed.
    for (GtkWidget *window : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
      if (GTK_IS_DIALOG(window))
        return window;
    }
    // Null means that no chooser is open. A test that leaves one open would find that same one at
    // its next call, so each test destroys what it has found.
    return nullptr;
  }
};

TEST_F(FileLaunch, AListedScriptRunsOnlyIfItIsExecutable) {
  write_desktop_entry(std::string(kUserApplications) + "editor.desktop",
                      "Name=Editor\nExec=" + write_recorder("editor", "edited") + " %f\n");
  // Makes the editor the default for shell scripts, which is where a script goes that is not run.
  write_file(std::string(kUserApplications) + "defaults.list",
             "[Default Applications]\napplication/x-shellscript=editor.desktop\n");
  // The two scripts differ only in the file they touch and in their mode, so the mode alone
  // decides which one runs.
  write_file("d/tool.sh", "#!/bin/sh\ntouch ~/tool-ran\n", 0755);
  write_file("d/text.sh", "#!/bin/sh\ntouch ~/text-ran\n", 0644);
  // The folder is listed and held before the launches, so that both scripts are launched as files
  // that a listing already knows.
  auto listing = lorvan_folder_get_for_file(file("d").get());

  // The text goes first: had it been run by mistake, its mark would have had a head start on the
  // one that is waited for below.
  for (const char *name : {"d/text.sh", "d/tool.sh"})
    EXPECT_TRUE(lorvan_file_launch(file(name).get(), nullptr, nullptr));
  // Waits for both effects, the script's own mark and the path that the editor was given. The line
  // feed inside home_path() is the one that the recorder writes after its argument.
  ASSERT_EVENTUALLY(exists("tool-ran") && read_file("edited") == home_path("d/text.sh\n"));
  // Nothing can be waited for when it must not happen, so this is checked only after both launches
  // have shown their effect.
  EXPECT_FALSE(exists("text-ran"));
}

TEST_F(FileLaunch, WithoutAnApplicationTheUserIsAsked) {
  // The length is given because a plain literal would end at its leading zero byte and make an
  // empty file.
  write_file("a.song", std::string("\0\1", 2));
  // Success here means that the launch was dealt with, not that a program started: the chooser now
  // has the file.
  EXPECT_TRUE(lorvan_file_launch(file("a.song").get(), nullptr, nullptr));
  ASSERT_TRUE(open_dialog());
  gtk_widget_destroy(open_dialog());
}

TEST_F(FileLaunch, AFileThatHasVanishedFails) {
  // No ghost.sh is ever written. Only its name stands in this index, which has to exist before the
  // folder is listed.
  write_file("d/this-directory-raw-index", "ghost.sh\n");
  auto listing = lorvan_folder_get_for_file(file("d").get());
  Owned<GError> error;
  EXPECT_FALSE(lorvan_file_launch(file("d/ghost.sh").get(), nullptr, out(error)));
  // Compared by domain and code, so that the wording of the message does not matter.
  EXPECT_TRUE(g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT));
}

TEST_F(FileLaunch, ADownloadedLauncherRunsOnlyAsTheUserAnswers) {
  std::string tool = write_recorder("bin/tool", "log");
  std::string launcher =
      write_desktop_entry("Downloads/invoice.desktop", "Name=Invoice\nExec=" + tool + " %F");
  // Sets the mode outright, so that the test does not rest on the one write_desktop_entry()
  // leaves.
  chmod(launcher.c_str(), 0644);
  // Counts runs by line ends: after one run the log holds one line feed, which splits into two
  // pieces, less one is 1. That also holds for a run without arguments, which writes an empty
  // line.
  auto lines = [] { return exists("log") ? split(read_file("log"), "\n").size() - 1 : 0; };
  struct {
    const char *button;
    // A running total, since the log is never cleared: Cancel leaves 0, Launch Anyway makes it 1
    // and Mark Executable 2.
    size_t runs;
    // The mode expected after the answer. Only marking changes it, which is why that row comes
    // last: afterwards the launcher no longer raises the question.
    mode_t mode;
  } rows[] = {{"Cancel", 0, 0644}, {"Launch Anyway", 1, 0644}, {"Mark Executable", 2, 0755}};
  for (auto row : rows) {
    // The question shows the command as the launcher has it, with %F not yet filled in.
    ModalScript script{press(row.button, {"Run the untrusted launcher \"invoice.desktop\"?",
                                          "The launcher \"" + launcher +
                                              "\" is not marked executable, and it is not an installed "
                                              "application. Launching it runs this command:\n\n" +
                                              tool +
                                              " %F\n\nLaunch it only if you trust where the file "
                                              "came from."})};
    // Cancel counts as success too: the user has answered, so there is no error to report.
    EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr)) << row.button;
    EXPECT_TRUE(script.done());
    // For Cancel this holds at once. A run that came late in spite of it would upset the counts of
    // the rows that follow.
    ASSERT_EVENTUALLY(lines() == row.runs);
    struct stat status;
    ASSERT_EQ(stat(launcher.c_str(), &status), 0);
    // The mask drops the file type from st_mode and leaves the permission bits, so 0644 and 0755
    // can be compared directly.
    EXPECT_EQ(status.st_mode & ALLPERMS, row.mode) << row.button;
  }
  EXPECT_EQ(lines(), 2u);

  // Marked executable, it runs at once.
  EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr));
  // No ModalScript is in place for this launch, and the third line comes from a run that nobody
  // had to confirm.
  ASSERT_EVENTUALLY(lines() == 3u);
}

// A trusted launcher is listed, then one that shows a document's name takes its place before the double
// click: it is offered to open with an application, as a listed one that poses is, and nothing runs or is
// asked.
TEST_F(FileLaunch, ALauncherThatPosesInPlaceOfTheListedOneOpensTheChooser) {
  std::string tool = write_recorder("bin/tool", "log");
  // The launcher that takes the place is tried with and without the executable bit: either way the
  // chooser must come up.
  for (mode_t mode : {0755, 0644}) {
    std::string listed = write_desktop_entry("d/notes.desktop", "Name=Notes Tool\nExec=" + tool + " listed");
    chmod(listed.c_str(), 0755);
    auto launcher = file("d/notes.desktop");
    // Reads the launcher while it is still the first one, so that the file object carries "Notes
    // Tool" when the file beneath it is replaced.
    lorvan_file_ensure_info(launcher.get());
    ASSERT_EQ(lorvan_file_get_shown_name(launcher.get()), "Notes Tool");
    // Written under another name in the same folder, so that the rename below replaces the listed
    // file in one step on one file system.
    std::string other = write_desktop_entry("d/.other", "Name=invoice.pdf\nExec=" + tool + " swapped");
    chmod(other.c_str(), mode);
    ASSERT_EQ(rename(other.c_str(), listed.c_str()), 0);
    Owned<GError> error;
    // The same file object is used as before the exchange, so what it remembers no longer fits
    // what is on disk.
    EXPECT_TRUE(lorvan_file_launch(launcher.get(), nullptr, out(error))) << mode;
    EXPECT_FALSE(error);
    ASSERT_TRUE(open_dialog()) << mode;
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address.
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(open_dialog())), std::string("Open With"));
    gtk_widget_destroy(open_dialog());
  }
  // Both launchers write to this one log, so its absence rules out the listed command as well as
  // the swapped one, in both rounds.
  EXPECT_FALSE(exists("log"));
}

// A listing reads no launcher, and what it lists must be asked about all the same.
TEST_F(FileLaunch, AListedLauncherIsAskedAboutBeforeItIsRead) {
  std::string tool = write_recorder("bin/tool", "log");
  chmod(write_desktop_entry("Downloads/invoice.desktop", "Name=Invoice\nExec=" + tool + " listed").c_str(),
        0644);
  auto listing = lorvan_folder_get_for_file(file("Downloads").get());
  auto launcher = file("Downloads/invoice.desktop");
  // The precondition of the test: if the listing had already read the launcher, the launch would
  // not have to find out for itself that it must ask.
  ASSERT_TRUE(lorvan_file_is_stale(launcher));
  ModalScript script{press("Launch Anyway", {"Run the untrusted launcher \"invoice.desktop\"?"})};
  EXPECT_TRUE(lorvan_file_launch(launcher.get(), nullptr, nullptr));
  EXPECT_TRUE(script.done());
  ASSERT_EVENTUALLY(exists("log") && read_file("log") == "listed\n");
}

// A link starts nothing itself: what it leads to is opened as though the user had opened that.
TEST_F(FileLaunch, ALinkToADownloadedLauncherAsksAboutIt) {
  std::string tool = write_recorder("bin/tool", "log");
  std::string launcher = home_path("Downloads/invoice.desktop");
  write_desktop_entry("Links/link1.desktop", "Type=Link\nName=Link1\nURL=file://" + launcher);
  write_desktop_entry("Links/link2.desktop",
                      "Type=Link\nName=Link2\nURL=" + home_path("Links/link1.desktop"));
  auto log = [] { return exists("log") ? read_file("log") : ""; };
  // What the log should hold so far. It grows by one line for each round that is allowed to run.
  std::string ran;
  for (const char *link : {"Links/link1.desktop", "Links/link2.desktop"}) {
    for (const char *button : {"Cancel", "Launch Anyway"}) {
      // Goes into the command, so that each of the four rounds would leave a line of its own, such
      // as "Links/link1.desktop Launch Anyway". The quotes in Exec keep it one argument in spite
      // of the space.
      std::string mark = std::string(link) + " " + button;
      chmod(write_desktop_entry("Downloads/invoice.desktop", "Name=Invoice\nExec=" + tool + " '" + mark + "'")
                .c_str(),
            0644);
      ModalScript script{[&](GtkDialog *dialog) {
        // While the question is open nothing of this round may have run, so the log must still be
        // as the round before left it.
        EXPECT_EQ(log(), ran) << mark;
        press(
            button,
            {"Run the untrusted launcher \"invoice.desktop\"?",
             "The launcher \"" + launcher +
                 "\" is not marked executable, and it is not an installed application. Launching it "
                 "runs this command:\n\n" +
                 tool + " '" + mark + "'\n\nLaunch it only if you trust where the file came from."})(dialog);
      }};
      EXPECT_TRUE(lorvan_file_launch(file(link).get(), nullptr, nullptr)) << mark;
      EXPECT_TRUE(script.done()) << mark;
      if (g_str_equal(button, "Launch Anyway"))
        ran += mark + "\n";
      ASSERT_EVENTUALLY(log() == ran);
    }
  }
  // Launch Anyway was chosen twice, once through each link, and neither time may it have marked
  // the launcher.
  EXPECT_EQ(access(launcher.c_str(), X_OK), -1);
}

// Whatever a link leads to opens as it does when opened itself, also what the user may run without asking,
// but a folder opens with the application for folders, as a web page does with the browser.
TEST_F(FileLaunch, ALinkOpensWhatItLeadsTo) {
  std::string tool = write_recorder("bin/tool", "log");
  // The recorder is made the web browser, so the address that a link opens ends up as a line in
  // the log.
  write_file(".config/vusk4/helpers.rc", "WebBrowser=" + tool + "\n");
  write_desktop_entry(
      std::string(kUserApplications) + "folders.desktop",
      "Name=Folders\nMimeType=inode/directory;\nExec=" + write_recorder("bin/folders", "opened") + " %U");
  write_file(std::string(kUserApplications) + "defaults.list",
             "[Default Applications]\ninode/directory=folders.desktop\n");
  std::string trusted = write_desktop_entry("Tools/tool.desktop", "Name=Tool\nExec=" + tool + " tool");
  // Executable, so the link to it must start it without a question; no ModalScript is set up in
  // this test.
  chmod(trusted.c_str(), 0755);
  auto link = [](const std::string &name, const std::string &url) {
    return file(
        write_desktop_entry("Links/" + name + ".desktop", "Type=Link\nName=" + name + "\nURL=" + url));
  };
  EXPECT_TRUE(lorvan_file_launch(link("tool", "file://" + trusted).get(), nullptr, nullptr));
  ASSERT_EVENTUALLY(exists("log") && read_file("log") == "tool\n");
  EXPECT_TRUE(lorvan_file_launch(link("web", "http://example.org/").get(), nullptr, nullptr));
  // The tool and the browser share one log, so the first line is still there.
  ASSERT_EVENTUALLY(read_file("log") == "tool\nhttp://example.org/\n");

  EXPECT_TRUE(lorvan_file_launch(link("folder", home_path("Tools")).get(), nullptr, nullptr));
  ASSERT_EVENTUALLY(exists("opened") && read_file("opened") == "file://" + home_path("Tools") + "\n");
  // The folder went to the application for folders, and no window of this program was opened for
  // it.
  EXPECT_TRUE(lorvan_application_get_windows(application).empty());

  write_file("a.song", std::string("\0\1", 2));
  EXPECT_TRUE(lorvan_file_launch(link("song", home_path("a.song")).get(), nullptr, nullptr));
  ASSERT_TRUE(open_dialog());
  EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(open_dialog())), std::string("Open With"));
  gtk_widget_destroy(open_dialog());

  Owned<GError> error;
  // The link names its own path. Following it must end with an error rather than go round for
  // ever.
  EXPECT_FALSE(lorvan_file_launch(link("self", home_path("Links/self.desktop")).get(), nullptr, out(error)));
  EXPECT_TRUE(g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_LOOP));
}

// The question and the failure name the launcher with its controls written out, as every message does:
// "Invoice" U+202E "fdp.desktop" would read "Invoicepotksed.pdf".
TEST_F(FileLaunch, ALaunchersMessagesShowItsNameInItsOwnOrder) {
  std::string tool = write_recorder("bin/tool", "log");
  chmod(write_desktop_entry("Downloads/Invoice\u202efdp.desktop", "Name=Invoice\nExec=" + tool).c_str(),
        0644);
  // Comes after the launcher is written, since nothing can be created or given a mode there once
  // the folder is read-only.
  if (!mount_read_only("Downloads"))
    GTEST_SKIP() << "no mounts here";
  // Two dialogs are expected in this order, the question and then the failure. The doubled
  // backslash stands for the six visible characters of the written-out control, not for the
  // control itself.
  ModalScript script{
      press("Mark Executable", {"Run the untrusted launcher \"Invoice\\u202Efdp.desktop\"?"}),
      press("Close",
            {"The launcher \"Invoice\\u202Efdp.desktop\" could not be made executable, and did not run.",
             strprintf("Failed to make \"Invoice\\u202Efdp.desktop\" executable: %s.", g_strerror(EROFS))})};
  // The failure has been shown to the user in the second dialog, so the call itself reports
  // success.
  EXPECT_TRUE(lorvan_file_launch(file("Downloads/Invoice\u202efdp.desktop").get(), nullptr, nullptr));
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(exists("log"));
}

TEST_F(FileLaunch, ALauncherThatCannotBeMarkedSaysSoAndDoesNotRun) {
  std::string tool = write_recorder("bin/tool", "log");
  auto download = [&](const std::string &argument) {
    chmod(write_desktop_entry("Downloads/invoice.desktop", "Name=Invoice\nExec=" + tool + " " + argument)
              .c_str(),
          0644);
  };
  // Each download leaves its own argument in the command, which later tells from the log which
  // version ran.
  download("marked");
  if (!mount_read_only("Downloads"))
    GTEST_SKIP() << "no mounts here";
  {
    // g_strerror() supplies the reason, so that the expected text follows the language and C
    // library of the machine.
    std::string why = strprintf("Failed to make \"invoice.desktop\" executable: %s.", g_strerror(EROFS));
    ModalScript script{press("Mark Executable"), press("Close", {kNotMarked, why})};
    EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr));
    EXPECT_TRUE(script.done());
  }

  // What a refused mark had started would be there before this run's line.
  ASSERT_TRUE(mount_read_only("Downloads", false));
  // Needs the folder writable again, as it rewrites the launcher and sets its mode.
  download("anyway");
  ModalScript script{press("Launch Anyway")};
  EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr));
  EXPECT_TRUE(script.done());
  // The whole log is compared: a late run of the first version would have left "marked" ahead of
  // this line.
  ASSERT_EVENTUALLY(exists("log") && read_file("log") == "anyway\n");
}

// A launcher exchanged, while the question is open, for a hidden one with the same command: marked, the
// hidden one would run from then on without a question.
TEST_F(FileLaunch, MarkExecutableMarksOnlyTheLauncherThatWasShown) {
  std::string lines = "Name=Invoice\nExec=" + write_recorder("bin/tool", "log");
  // Both files have the same content and mode, so the exchange can be noticed only by telling
  // which file it is, not by comparing commands.
  std::string shown = write_desktop_entry("Downloads/invoice.desktop", lines);
  std::string hidden = write_desktop_entry("Downloads/.invoice.desktop", lines);
  for (const std::string &launcher : {shown, hidden})
    chmod(launcher.c_str(), 0644);
  auto mode = [](const std::string &name) {
    // Zeroed, so that a stat() that fails gives mode 0, which matches none of the modes expected
    // below.
    struct stat status {};
    stat(name.c_str(), &status);
    return status.st_mode & ALLPERMS;
  };
  // Stays -1 if the question never comes up, so the assertion after the launch also proves that
  // the exchange took place.
  int exchanged = -1;
  {
    ModalScript script{
        [&](GtkDialog *dialog) {
          // Swaps the two names in one step. Neither name is ever missing, so the launcher cannot
          // simply be found gone.
          exchanged = renameat2(AT_FDCWD, shown.c_str(), AT_FDCWD, hidden.c_str(), RENAME_EXCHANGE);
          press("Mark Executable")(dialog);
        },
        press("Close", {kNotMarked, "The launcher \"invoice.desktop\" has changed since it was shown."})};
    EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr));
    EXPECT_TRUE(script.done());
  }
  ASSERT_EQ(exchanged, 0) << g_strerror(errno);
  // The names have changed places: this path now leads to the file that the user was shown, and
  // the next one to the file that took its place. Neither may have been marked.
  EXPECT_EQ(mode(hidden), 0644u);
  EXPECT_EQ(mode(shown), 0644u);

  // Shown now, the one that took the name is marked, and runs; the hidden one stays as it was.
  ModalScript script{press("Mark Executable")};
  EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr));
  EXPECT_TRUE(script.done());
  EXPECT_EQ(mode(shown), 0755u);
  EXPECT_EQ(mode(hidden), 0644u);
  // A run without arguments writes one empty line. A second line feed would mean that the refused
  // launcher had run as well.
  ASSERT_EVENTUALLY(exists("log") && read_file("log") == "\n");
}

TEST_F(FileLaunch, FilesDroppedOnADownloadedLauncherWaitForTheAnswer) {
  std::string launcher = write_desktop_entry(
      "Downloads/invoice.desktop", "Name=Invoice\nExec=" + write_recorder("bin/tool", "log") + " %F");
  chmod(launcher.c_str(), 0644);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto dropped = LorvanVfsPathList::of(lorvan_vfs_path_new(write_file("letter.txt").c_str(), nullptr));
  // Cancel comes first, so the log cannot exist yet, and the one line found at the end must come
  // from the second drop.
  for (auto [button, performed] : {std::pair{"Cancel", false}, {"Launch Anyway", true}}) {
    ModalScript script{press(button)};
    // The result says whether the drop was carried out, unlike lorvan_file_launch(), which returns
    // true for a Cancel.
    EXPECT_EQ(lorvan_dnd_perform(window, file("Downloads/invoice.desktop").get(), dropped, GDK_ACTION_COPY,
                                 nullptr),
              performed);
    EXPECT_TRUE(script.done());
  }
  // The recorder makes its log before it writes to it.
  ASSERT_EVENTUALLY(exists("log") && read_file("log") == home_path("letter.txt") + "\n");
  // GTK itself holds a reference to a toplevel, so it goes away only when destroyed.
  gtk_widget_destroy(window);
}

TEST_F(FileLaunch, ALauncherRewrittenWhileAskedRunsNothing) {
  std::string tool = write_recorder("bin/tool", "log");
  auto download = [&](const std::string &argument) {
    chmod(write_desktop_entry("Downloads/invoice.desktop", "Name=Invoice\nExec=" + tool + " " + argument)
              .c_str(),
          0644);
  };
  // The text as it stands in the error, without a full stop; the dialog adds one, as the second
  // part expects.
  constexpr char kChanged[] = "The launcher \"invoice.desktop\" has changed since it was shown";
  auto swap_and_press = [&](const char *button) {
    // The button is captured by value because the handler runs after swap_and_press() has
    // returned; download outlives it and can be taken by reference.
    return [&, button](GtkDialog *dialog) {
      download("swapped");
      press(button)(dialog);
    };
  };
  download("shown");
  {
    ModalScript script{swap_and_press("Launch Anyway")};
    Owned<GError> error;
    // With Launch Anyway the change comes back as an error to the caller, whereas Mark Executable
    // below shows it in a dialog and returns true.
    EXPECT_FALSE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, out(error)));
    EXPECT_TRUE(script.done());
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->message, kChanged);
  }
  // Puts the first command back. Without it the launcher would already hold "swapped", and
  // rewriting it during the question would change no text.
  download("shown");
  {
    ModalScript script{swap_and_press("Mark Executable"),
                       press("Close", {kNotMarked, std::string(kChanged) + "."})};
    EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr));
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(access(home_path("Downloads/invoice.desktop").c_str(), X_OK), -1);

  // Asked again, the user sees the new command, and that runs.
  ModalScript script{press("Launch Anyway", {"The launcher \"" + home_path("Downloads/invoice.desktop") +
                                             "\" is not marked executable, and it is not an installed "
                                             "application. Launching it runs this command:\n\n" +
                                             tool +
                                             " swapped\n\nLaunch it only if you trust where the "
                                             "file came from."})};
  EXPECT_TRUE(lorvan_file_launch(file("Downloads/invoice.desktop").get(), nullptr, nullptr));
  EXPECT_TRUE(script.done());
  // One line only, from this last launch: neither of the two refused ones has run anything.
  ASSERT_EVENTUALLY(exists("log") && read_file("log") == "swapped\n");
}

// The command shows on one line and in the order that it runs, whatever characters it holds.
TEST_F(FileLaunch, TheQuestionShowsEveryCharacterOfTheCommand) {
  // Each pair holds the command as it is written into the launcher and the text that the question
  // must show for it.
  for (auto [exec, shown] : {
           std::pair<const char *, const char *>{"sh -c 'touch x' \u202efdp.tropeR nepo-gdx",
                                                 "sh -c 'touch x' \\u202Efdp.tropeR nepo-gdx"},
           {"sh -c 'echo ok #\\ncurl x\\t|sh'", "sh -c 'echo ok #\\ncurl x\\t|sh'"},
           {"sh -c 'echo ok #\\\\n'", "sh -c 'echo ok #\\\\n'"},
           {"run\u2028\u2029\u0085\u0007end", "run\\u2028\\u2029\\u0085\\u0007end"},
           {"run\u200b\u2066\u034f\ufe0f\u3164\U000e0041 \u00e9t\u00e9",
            "run\\u200B\\u2066\\u034F\\uFE0F\\u3164\\U000E0041 \u00e9t\u00e9"},
       }) {
    // The same file is rewritten for each row. Every question is cancelled, so none of these
    // commands runs.
    chmod(write_desktop_entry("Downloads/odd.desktop", std::string("Name=Odd\nExec=") + exec).c_str(), 0644);
    ModalScript script{
        press("Cancel", {"The launcher \"" + home_path("Downloads/odd.desktop") +
                         "\" is not marked executable, and it is not an installed "
                         "application. Launching it runs this command:\n\n" +
                         shown + "\n\nLaunch it only if you trust where the file came from."})};
    EXPECT_TRUE(lorvan_file_launch(file("Downloads/odd.desktop").get(), nullptr, nullptr)) << exec;
    EXPECT_TRUE(script.done()) << exec;
  }
}

// A command of any length is shown cut, so that the question comes up at once.
TEST_F(FileLaunch, TheQuestionShowsAVastCommandCut) {
  std::string launcher =
      write_desktop_entry("Downloads/vast.desktop", "Name=Vast\nExec=true " + std::string(100000, 'x'));
  chmod(launcher.c_str(), 0644);
  size_t longest = 0;
  ModalScript script{[&](GtkDialog *dialog) {
    // Measures every text in the dialog instead of looking for one, so the long command cannot
    // hide in another label. Sizes are in bytes.
    for (const std::string &text : texts_within(dialog))
      longest = std::max(longest, text.size());
    gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
  }};
  EXPECT_TRUE(lorvan_file_launch(file("Downloads/vast.desktop").get(), nullptr, nullptr));
  EXPECT_TRUE(script.done());
  // The lower bound shows that a good part of the command is still there to be read, the upper one
  // that the 100000 letters were cut.
  EXPECT_GT(longest, 1000u);
  EXPECT_LT(longest, 2000u);
}
