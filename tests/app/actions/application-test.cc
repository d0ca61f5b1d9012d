/*
 * Drives the application's file operations on real files and compares what is left on disk. A test
 * starts an operation, and finish then runs the main loop until the application has no windows.
 * The dialogs on the way are answered by a ModalScript, whose steps are used in order. It has to
 * exist before the operation starts, as some dialogs come up inside the starting call itself.
 */
#include <sys/stat.h>

#include "app/actions/lorvan-progress-dialog.h"
#include "tests/app/application-fixture.h"

class Operations : public ApplicationFixture {
 protected:
  static LorvanVfsPathList paths(const Strings &names) {
    return lorvan_file_list_to_path_list(files(names).get());
  }

  // The temporary lists live until the end of the statement, so the borrowed front of the folder's
  // list is valid throughout the call.
  void copy(const Strings &names, const std::string &folder, gpointer parent = nullptr,
            GClosure *new_files = nullptr) {
    lorvan_application_copy_into(application, parent, paths(names).get(), paths({folder}).front(), new_files);
  }

  // A running job counts among the application's windows even while its progress is not yet
  // visible. On a timeout the assertion leaves only this helper, and the test goes on to its own
  // checks.
  void finish() { ASSERT_EVENTUALLY(!lorvan_application_has_windows(application)); }
};

TEST_F(Operations, ReportsTheNewFilesUnlessNobodyListensAnyMore) {
  write_file("a");
  write_file("b");
  make_folder("target");
  Strings reported;
  auto closure = make_closure([&](GList *created) {
    for (LorvanVfsPath *path : items<LorvanVfsPath>(created))
      reported.push_back(lorvan_vfs_path_dup_string(path));
  });

  copy({"a"}, "target", nullptr, closure);
  finish();
  copy({"b"}, "target", nullptr, closure);
  // The second job is already started when its listener goes away. It must still copy "b", but may
  // not call the closure, so only "a" is reported.
  g_closure_invalidate(closure);
  finish();
  EXPECT_EQ(reported, Strings{home_path("target/a")});
  EXPECT_EQ(list_folder("target"), (Strings{"a", "b"}));
}

TEST_F(Operations, ShowsTheProgressOnlyOfAJobThatLasts) {
  write_file("a");
  make_folder("target");
  // Looks for a visible dialog, since one that exists but is still hidden does not count as shown.
  auto shown = [] {
    auto windows = List<GtkWidget *>::adopt(gtk_window_list_toplevels());
    return std::any_of(windows.begin(), windows.end(), [](GtkWidget *window) {
      return LORVAN_IS_PROGRESS_DIALOG(window) && gtk_widget_get_visible(window);
    });
  };

  // The job waits for this handler.
  auto stall = make_closure([&] {
    // The wait happens inside the job's callback, which keeps the job from ending until the dialog
    // has appeared.
    ASSERT_EVENTUALLY(shown());
    snapshot("progress-dialog");
  });
  copy({"a"}, "target", nullptr, stall);
  // Checked before the main loop runs again: the start of a job alone must not bring up the
  // dialog.
  EXPECT_FALSE(shown());
  finish();
}

TEST_F(Operations, RefusesToCopyTheRoot) {
  write_file("a");
  make_folder("target");
  ModalScript script = {press("Close", {"Failed to launch operation.", "Invalid argument."})};
  // The valid "a" comes first, yet the target stays empty: one impossible source refuses the whole
  // request. The error is shown within the call, so there is no job to wait for.
  copy({"a", "/"}, "target");
  EXPECT_FALSE(lorvan_application_has_windows(application));
  EXPECT_EQ(list_folder("target"), Strings{});
}

TEST_F(Operations, GivesTrashedItemsTheirOldNamesButNeverOneThatLeavesTheTarget) {
  // The original paths end in "letter.txt", ".." and ".". The last two would mean "outer" and the
  // target itself, so these items keep their names from the trash, "0-two" and "0-three". The
  // listing of "outer" shows that nothing landed beside the target.
  make_folder("outer/target");
  Strings items = {write_trashed("one", "/somewhere/letter.txt"), write_trashed("two", "/somewhere/.."),
                   write_trashed("three", "/somewhere/.")};
  copy(items, "outer/target");
  finish();
  EXPECT_EQ(list_folder("outer/target"), (Strings{"0-three", "0-two", "letter.txt"}));
  EXPECT_EQ(list_folder("outer"), Strings{"target"});
}

TEST_F(Operations, TrashesWithoutAQuestionAndAsksBeforeDeletingForGood) {
  for (const char *name : {"a", "b", "c"})
    write_file(name);
  // Neither step belongs to the first call, which trashes "a" without asking. The cancelled
  // question leaves "a" in the trash, to be deleted by the last call.
  ModalScript script = {
      press("Cancel", {"Are you sure that you want to\npermanently delete \"a\"?"}),
      press("Delete", {"Are you sure that you want to permanently\ndelete the 3 selected files?"})};

  lorvan_application_unlink_files(application, nullptr, files({"a"}).get());
  finish();
  lorvan_application_unlink_files(application, nullptr, files({"trash:///0-a"}).get());
  finish();
  EXPECT_EQ(list_folder(".local/share/Trash/files"), Strings{"a"});

  // A single item already in the trash turns the request into a permanent deletion: "b" and "c" do
  // not pass through the trash but vanish along with "a".
  lorvan_application_unlink_files(application, nullptr, files({"b", "trash:///0-a", "c"}).get());
  finish();
  EXPECT_EQ(list_folder(".local/share/Trash/files"), Strings{});
  EXPECT_FALSE(exists("a") || exists("b") || exists("c"));
}

TEST_F(Operations, EmptiesTheTrashOnlyWhenConfirmed) {
  write_trashed("old", "/old");
  // Cancel has to come first, since it leaves the one item for the second round to remove.
  for (auto [button, left] : {std::pair{"Cancel", 1u}, {"Empty Trash", 0u}}) {
    ModalScript script = {press(button, {"Remove all files and folders from the Trash?"})};
    lorvan_application_empty_trash(application, nullptr);
    finish();
    EXPECT_EQ(list_folder(".local/share/Trash/files").size(), left);
  }
}

TEST_F(Operations, RestoresAllOrNothingWhenAFolderIsMissing) {
  // The folder of "near" exists and that of "far" does not. Cancelling the question about "x/y"
  // must therefore hold back "near" as well, and both files are still in the trash for the second
  // attempt.
  auto trashed =
      files({write_trashed("near", home_path("near")), write_trashed("far", home_path("x/y/far"))});
  std::string question = "Create the folder \"" + home_path("x/y") + "\"?";
  ModalScript script = {press("Cancel", {question}), press("Create Folder", {question})};

  lorvan_application_restore_files(application, nullptr, trashed, nullptr);
  finish();
  EXPECT_FALSE(exists("near") || exists("x"));

  lorvan_application_restore_files(application, nullptr, trashed, nullptr);
  finish();
  EXPECT_EQ(read_file("near") + read_file("x/y/far"), "nearfar");
  struct stat status;
  stat(home_path("x/y").c_str(), &status);
  // The mask drops the file type, which st_mode holds beside the permission bits.
  EXPECT_EQ(status.st_mode & 0777, 0755u);
}

TEST_F(Operations, SaysWhichFileCannotBeRestored) {
  // A plain file stands where the folder would have to be, so agreeing to create the folder leads
  // to the error, which names the item.
  write_file("blocker");
  auto trashed = files({write_trashed("item", home_path("blocker/item"))});
  ModalScript script = {press("Create Folder"), press("Close", {"Failed to restore \"item\"."})};
  lorvan_application_restore_files(application, nullptr, trashed, nullptr);
  EXPECT_FALSE(lorvan_application_has_windows(application));
}

TEST_F(Operations, DestroyingTheProgressDialogDuringAQuestionCancelsTheJob) {
  for (const char *name : {"a", "b"}) {
    write_file(name, "new");
    write_file(join_path("target", name), "old");
  }
  Ref<LorvanVfsJob> job;
  bool finished = false;
  ModalScript script = {[&](GtkDialog *question) {
    GtkWidget *progress = GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(question)));
    EXPECT_TRUE(gtk_widget_get_visible(progress));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(progress)), "Copying files...");
    // Retained because the dialog is destroyed below while the test still waits for the job. The
    // signal is connected before that, so the end cannot be missed.
    job = retain(lorvan_progress_dialog_get_job(LORVAN_PROGRESS_DIALOG(progress)));
    connect_for_life(job, "finished", [&] { finished = true; });
    gtk_widget_destroy(progress);
  }};
  copy({"a", "b"}, "target");
  ASSERT_EVENTUALLY(finished);
  // Both files are old: the job was cancelled as a whole, and did not merely skip "a" and go on to
  // "b".
  EXPECT_EQ(read_file("target/a") + read_file("target/b"), "oldold");
}

TEST_F(Operations, OutlivesTheWindowThatStartedIt) {
  write_file("a", "new");
  write_file("target/a", "old");
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  lorvan_application_take_window(application, GTK_WINDOW(window));
  ModalScript script = {press("Replace")};
  copy({"a"}, "target", window);
  // The job is still under way when its window goes. gtk_main returns only when something quits
  // it, and the file is read right after, so the quit has to come after the replacement.
  gtk_widget_destroy(window);
  gtk_main();
  EXPECT_EQ(read_file("target/a"), "new");
}

TEST_F(Operations, KeepsChangedAcceleratorsForTheNextRun) {
  gtk_accel_map_add_entry("<Actions>/Test/act", 'a', GDK_CONTROL_MASK);
  gtk_accel_map_change_entry("<Actions>/Test/act", 'b', GDK_CONTROL_MASK, TRUE);
  // Letting go of the application is what keeps the accelerators. The change to 'c' falls between
  // two applications, so finding 'b' afterwards shows that it was read back and not just left in
  // the map.
  application = nullptr;
  gtk_accel_map_change_entry("<Actions>/Test/act", 'c', GDK_CONTROL_MASK, TRUE);
  application = lorvan_application_get();
  GtkAccelKey key;
  gtk_accel_map_lookup_entry("<Actions>/Test/act", &key);
  EXPECT_EQ(key.accel_key, guint('b'));
}

// A job's errors and questions name a file with its controls written out, as every message does: "Docs"
// U+202E "fdp.xyz" would read "Docszyx.pdf".
TEST_F(Operations, AJobsMessagesShowANameInItsOwnOrder) {
  write_file("blocker");
  write_file("Invoice\u202efdp.txt", "kept");
  auto folder =
      LorvanVfsPathList::of(lorvan_vfs_path_new(home_path("blocker/Docs\u202efdp.xyz").c_str(), nullptr));
  auto existing =
      LorvanVfsPathList::of(lorvan_vfs_path_new(home_path("Invoice\u202efdp.txt").c_str(), nullptr));
  // The doubled backslash expects the six characters of the escape as visible text. The files
  // themselves keep the real control character in their names, as the last check confirms.
  ModalScript script = {
      press("Close", {"Failed to create directory \"Docs\\u202Efdp.xyz\".", "Not a directory."}),
      press("No", {"The file \"Invoice\\u202Efdp.txt\" already exists."})};
  lorvan_application_mkdir(application, nullptr, folder.get(), nullptr);
  finish();
  lorvan_application_creat(application, nullptr, existing.get(), nullptr);
  finish();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(read_file("Invoice\u202efdp.txt"), "kept");
}
