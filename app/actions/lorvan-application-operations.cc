// The file operations: each becomes a job with a progress dialog.
#include "app/actions/lorvan-application-private.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-progress-dialog.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-util.h"
#include "util/vusk-files.h"
#include "util/zov-filename.h"
#include "util/zov-icon-names.h"
#include "vfs/jobs/lorvan-vfs-jobs.h"
#include "vfs/lorvan-vfs-util.h"

constexpr guint kShowDialogsDelay = 750;  // a job that ends sooner is never seen
constexpr mode_t kRestoredFolderMode = 0755;

namespace {

// N_() only marks a title for the translators. launch() puts it through _() when it makes the
// dialog, since these constants are fixed at compile time, before a locale is chosen.
struct Operation {
  const char *icon_name;
  const char *title;
};

using JobStarter = std::function<Ref<LorvanVfsJob>(GError **error)>;
using Transfer = Ref<LorvanVfsJob> (*)(GList *sources, GList *targets, GError **error);

}  // namespace

constexpr Operation kCopy = {"stock_folder-copy", N_("Copying files...")};
constexpr Operation kLink = {"stock_link", N_("Creating symbolic links...")};
constexpr Operation kMove = {"stock_folder-move", N_("Moving files...")};
constexpr Operation kTrash = {"gnome-fs-trash-full", N_("Moving files into the trash...")};
constexpr Operation kDelete = {"stock_delete", N_("Deleting files...")};
constexpr Operation kCreateFiles = {"stock_new", N_("Creating files...")};
constexpr Operation kCreateFolders = {"stock_folder", N_("Creating directories...")};
constexpr Operation kEmptyTrash = {"gnome-fs-trash-empty", N_("Emptying the Trash...")};
constexpr Operation kRestore = {"stock_folder-move", N_("Restoring files...")};

// Walks the windows that are open when the timer fires. A dialog destroyed before then has left
// the list, and showing one that is already visible changes nothing.
static void show_progress_dialogs(LorvanApplication *self) {
  for (const auto &toplevel : priv(self).windows) {
    if (LORVAN_IS_PROGRESS_DIALOG(toplevel.window))
      gtk_widget_show(toplevel.window);
  }
}

// Starts the job and hands its dialog, not yet shown, to the application. `start` is called before
// launch() returns and is not kept, so callers may capture their own locals by reference. When it
// gives no job, the error is shown and no dialog is made.
static void launch(LorvanApplication *self, gpointer parent, const Operation &operation, GClosure *new_files,
                   const JobStarter &start) {
  // This may run the main loop, which must not happen between the job's start and the connections to it.
  GtkWindow *toplevel = nullptr;
  GdkScreen *screen = lorvan_util_parse_parent(parent, &toplevel);

  Owned<GError> error;
  auto job = start(out(error));
  if (!job) {
    lorvan_dialogs_show_error(parent, error.get(), _("Failed to launch operation"));
    return;
  }
  // The owner may have invalidated the closure while the main loop ran above. An invalid closure
  // would never be called, so it is passed over like a null one.
  if (new_files && !new_files->is_invalid)
    g_signal_connect_closure(job, "new-files", new_files, FALSE);

  GtkWidget *dialog = lorvan_progress_dialog_new_with_job(job);
  g_object_set(dialog, "title", _(operation.title), "screen", screen, "transient-for", toplevel, nullptr);
  // The name is for the dialog's heading. Set afterwards, it would displace the window's own icons.
  gtk_window_set_icon_name(GTK_WINDOW(dialog), zov_icon_name(operation.icon_name));
  zov_window_set_icon_name(GTK_WINDOW(dialog), operation.icon_name);
  // Any response destroys the dialog. That in turn takes it off the application's list, through
  // the handler that lorvan_application_take_window() connects.
  connect_for_life(dialog, "response", [dialog] { gtk_widget_destroy(dialog); });
  // This has to follow the setting of "transient-for": a window without a transient parent would
  // be put into a window group of its own.
  lorvan_application_take_window(self, GTK_WINDOW(dialog));

  // One timer serves all the dialogs, and a pending one is not restarted. A job launched 500 ms
  // after the first therefore has its dialog shown after another 250 ms, not after 750.
  Source &timer = priv(self).show_dialogs_timer;
  if (!timer)
    timer.after(kShowDialogsDelay, G_PRIORITY_DEFAULT, [self] { show_progress_dialogs(self); });
}

// The trash gives its items names of its own; outside it they get back the ones they had.
static std::string name_in_target(LorvanVfsPath *source) {
  if (lorvan_vfs_path_is_trash(source)) {
    auto file = lorvan_file_get_for_path(source, nullptr);
    // Without a file or a recorded path, the name falls back to the one the source has in the
    // trash.
    if (auto original = file ? lorvan_file_get_original_path(file) : std::nullopt) {
      std::string name = take_string(g_path_get_basename(original->c_str()));
      // g_path_get_basename() gives "." for an empty path and "/" for the root, and a path may end
      // in "..". None of these names an entry within the target folder.
      if (name != "." && name != ".." && name.find('/') == std::string::npos)
        return name;
    }
  }
  return lorvan_vfs_path_get_name(source);
}

// Makes a starter that works out one target in `folder` for each source. It captures bare
// pointers, so the list and the folder must live until launch() has called it, which is before
// launch() returns.
static JobStarter transfer_into(Transfer transfer, GList *sources, LorvanVfsPath *folder) {
  return [=](GError **error) -> Ref<LorvanVfsJob> {
    LorvanVfsPathList targets;
    for (LorvanVfsPath *source : items<LorvanVfsPath>(sources)) {
      // The root has no name to take along into another folder. One such source refuses the whole
      // operation with EINVAL, before a job exists.
      if (lorvan_vfs_path_is_root(source)) {
        lorvan_vfs_set_error_from_errno(error, EINVAL);
        return nullptr;
      }
      // Sources and targets are matched by position, so exactly one target is added per source, in
      // the same order.
      targets.push_back(lorvan_vfs_path_relative(folder, name_in_target(source).c_str()));
    }
    return transfer(sources, targets, error);
  };
}

// The caller chooses the full target paths here, the first for the first source and so on. Nothing
// is derived from the names of the sources.
void lorvan_application_copy_to(LorvanApplication *self, gpointer parent, GList *source_paths,
                                GList *target_paths, GClosure *new_files) {
  launch(self, parent, kCopy, new_files,
         [=](GError **error) { return lorvan_vfs_copy_files(source_paths, target_paths, error); });
}

void lorvan_application_copy_into(LorvanApplication *self, gpointer parent, GList *source_paths,
                                  LorvanVfsPath *target_folder, GClosure *new_files) {
  launch(self, parent, kCopy, new_files, transfer_into(lorvan_vfs_copy_files, source_paths, target_folder));
}

void lorvan_application_link_into(LorvanApplication *self, gpointer parent, GList *source_paths,
                                  LorvanVfsPath *target_folder, GClosure *new_files) {
  launch(self, parent, kLink, new_files, transfer_into(lorvan_vfs_link_files, source_paths, target_folder));
}

void lorvan_application_move_into(LorvanApplication *self, gpointer parent, GList *source_paths,
                                  LorvanVfsPath *target_folder, GClosure *new_files) {
  // Only the top of the trash counts as trashing. A move into a folder further down gets the
  // ordinary title and icon, while the transfer itself is the same for both.
  bool trashing = lorvan_vfs_path_is_trash(target_folder) && lorvan_vfs_path_is_root(target_folder);
  launch(self, parent, trashing ? kTrash : kMove, new_files,
         transfer_into(lorvan_vfs_move_files, source_paths, target_folder));
}

void lorvan_application_creat(LorvanApplication *self, gpointer parent, GList *paths, GClosure *new_files) {
  launch(self, parent, kCreateFiles, new_files,
         [paths](GError **error) { return lorvan_vfs_create_files(paths, error); });
}

void lorvan_application_mkdir(LorvanApplication *self, gpointer parent, GList *paths, GClosure *new_files) {
  launch(self, parent, kCreateFolders, new_files,
         [paths](GError **error) { return lorvan_vfs_make_directories(paths, error); });
}

// Looks at the event that GTK is handling now, so it has to be asked before a dialog runs the main
// loop. Without a current event the answer is false.
static bool shift_is_held() {
  GdkModifierType state;
  return gtk_get_current_event_state(&state) && (state & GDK_SHIFT_MASK);
}

// Reads the caller's list, which works because the text is complete before the question opens.
static std::string deletion_question(GList *files) {
  guint count = g_list_length(files);
  if (count == 1)
    return strprintf(_("Are you sure that you want to\npermanently delete \"%s\"?"),
                     lorvan_file_get_shown_name(LORVAN_FILE(files->data)).c_str());
  // A count of 1 has returned above, but ngettext() still needs the singular text to look up the
  // translation.
  return strprintf(
      ngettext("Are you sure that you want to permanently\ndelete the selected file?",
               "Are you sure that you want to permanently\ndelete the %u selected files?", count),
      count);
}

void lorvan_application_unlink_files(LorvanApplication *self, gpointer parent, GList *files) {
  // The caller's list may change while the question is open.
  LorvanVfsPathList paths = lorvan_file_list_to_path_list(files);
  if (paths.empty())
    return;

  // A single trashed file sends the whole selection to the question: with one file in the trash
  // and two outside it, all three are deleted if the user agrees.
  if (!shift_is_held() && std::none_of(paths.begin(), paths.end(), lorvan_vfs_path_is_trash)) {
    // The trash path is a temporary that lives until this call returns. By then launch() has run
    // the starter that uses it.
    lorvan_application_move_into(self, parent, paths, lorvan_vfs_path_get_for_trash().get(), nullptr);
  } else if (lorvan_dialogs_confirm(parent, deletion_question(files).c_str(),
                                    _("If you delete a file, it is permanently lost."), GTK_STOCK_DELETE)) {
    launch(self, parent, kDelete, nullptr,
           [&](GError **error) { return lorvan_vfs_unlink_files(paths, error); });
  }
}

void lorvan_application_empty_trash(LorvanApplication *self, gpointer parent) {
  if (!lorvan_dialogs_confirm(parent, _("Remove all files and folders from the Trash?"),
                              _("If you choose to empty the Trash, all items in it will be permanently lost. "
                                "Please note that you can also delete them separately."),
                              _("_Empty Trash")))
    return;
  // The list holds one path, that of the trash itself, so its items need not be read here.
  auto trash = LorvanVfsPathList::of(lorvan_vfs_path_get_for_trash());
  launch(self, parent, kEmptyTrash, nullptr,
         [&](GError **error) { return lorvan_vfs_unlink_files(trash, error); });
}

// False without an error when the user would rather not have the folder back.
static bool ensure_folder(gpointer parent, const std::string &folder, LorvanFile *file, GError **error) {
  if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR))
    return true;
  std::string name = zov_filename_display(folder);
  std::string question = strprintf(_("Create the folder \"%s\"?"), name.c_str());
  std::string detail =
      strprintf(_("The folder \"%s\" does not exist anymore, but it is required to restore the file \"%s\" "
                  "from the trash. Do you want to create the folder again?"),
                name.c_str(), lorvan_file_get_shown_name(file).c_str());
  // A refusal stops the evaluation before any folder is made and leaves `error` unset. Only a
  // failure to create the folder can set it, and the caller tells the two apart by that.
  return lorvan_dialogs_confirm(parent, question.c_str(), detail.c_str(), _("C_reate Folder")) &&
         vusk_mkdirhier(folder.c_str(), kRestoredFolderMode, error);
}

// Where a trashed file goes back to, in a folder that exists.
static Ref<LorvanVfsPath> prepare_restore(gpointer parent, LorvanFile *file, GError **error) {
  auto original = lorvan_file_get_original_path(file);
  Ref<LorvanVfsPath> path;
  // A recorded path that cannot be parsed returns with the parser's error. A missing one goes on
  // to the message below.
  if (original && !(path = lorvan_vfs_path_new(original->c_str(), error)))
    return nullptr;
  // The root is refused along with a missing path, because the parent folder is needed next.
  if (!path || lorvan_vfs_path_is_root(path)) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
                _("Failed to determine the original path for \"%s\""),
                lorvan_file_get_shown_name(file).c_str());
    return nullptr;
  }
  std::string folder = lorvan_vfs_path_dup_string(lorvan_vfs_path_get_parent(path));
  return ensure_folder(parent, folder, file, error) ? path : nullptr;
}

void lorvan_application_restore_files(LorvanApplication *self, gpointer parent, GList *trashed_files,
                                      GClosure *new_files) {
  // The caller may drop either while a question is open.
  auto files = List<Ref<LorvanFile>>::copy(trashed_files);
  auto closure = retain(new_files);

  LorvanVfsPathList sources, targets;
  // The questions for all files are settled before the one job starts. If the third file fails or
  // its folder is declined, the first two stay in the trash as well, though a folder already
  // created for them remains.
  for (LorvanFile *file : files) {
    Owned<GError> error;
    auto target = prepare_restore(parent, file, out(error));
    if (error)
      lorvan_dialogs_show_error(parent, error.get(), _("Failed to restore \"%s\""),
                                lorvan_file_get_shown_name(file).c_str());
    // A null target without an error means that the user declined, so the restore ends without a
    // message.
    if (!target)
      return;
    // Both lists grow together, which keeps each source at the same position as its target.
    sources.push_back(retain(lorvan_file_get_path(file)));
    targets.push_back(target);
  }
  if (!sources.empty())
    launch(self, parent, kRestore, closure,
           [&](GError **error) { return lorvan_vfs_move_files(sources, targets, error); });
}
