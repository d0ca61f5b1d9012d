/*
 * Works through a queue of renames, one per idle callback, inside a main loop that the run starts
 * for itself. For each rename that succeeds, carry_out hands back its inverse, which goes to the
 * front of the finished ones. When the user asks to revert, that list simply becomes the queue and
 * runs through the same steps. A run ends through lorvan_renamer_progress_cancel, whether the
 * queue is empty, the user gives up or the widget is destroyed.
 */
#include "app/renamer/lorvan-renamer-progress.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>

#include "app/actions/lorvan-dialogs.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-util.h"

// Positive, since GTK's own response ids are negative.
enum { kResponseRevert = 1, kResponseSkip };

namespace {

// A device and an inode.
using Identity = std::pair<dev_t, ino_t>;

struct Rename {
  LorvanRenamerPair pair;
  std::optional<Identity> identity;  // of the file that is meant; none when that was gone already

  // For the way back: the bytes that the name had on disk, which its display name may not spell.
  std::string disk_name;
};

}  // namespace

// The loop is set while a run lasts, and that is how a run is recognised.
struct LorvanRenamerProgressPrivate {
  GtkProgressBar *bar = nullptr;
  std::deque<Rename> pending;
  std::deque<Rename> finished;  // what undoes each, the newest first
  bool reverting = false;
  Ref<GMainLoop> loop;
  Source idle;
};

ZOV_DEFINE_TYPE(LorvanRenamerProgress, lorvan_renamer_progress, GTK_TYPE_ALIGNMENT)

static void show_count(LorvanRenamerProgress *self) {
  auto &progress = priv(self);
  // The rename in hand has been taken from the queue and is in neither list, hence the 1. With 2
  // of 5 done and 2 still waiting, the bar shows 3/5. A skipped file drops out of the total: if
  // the first of 5 is skipped, the next shows 1/4.
  int done = progress.finished.size() + 1;
  int total = done + progress.pending.size();
  gtk_progress_bar_set_text(progress.bar, strprintf("%d/%d", done, total).c_str());
  gtk_progress_bar_set_fraction(progress.bar, double(done) / total);
}

static std::string filename_of(LorvanFile *file) {
  return lorvan_vfs_path_dup_string(lorvan_file_get_path(file));
}

static const char *disk_name_of(LorvanFile *file) {
  return lorvan_vfs_path_get_name(lorvan_file_get_path(file));
}

// A desktop entry is renamed on the inside, also through a link.
static std::optional<Identity> identify(LorvanFile *file) {
  int flags = _lorvan_vfs_info_is_desktop_entry(lorvan_file_get_info(file)) ? 0 : AT_SYMLINK_NOFOLLOW;
  struct stat status;
  // Any failure counts as gone, also when a folder on the way may not be searched.
  if (fstatat(AT_FDCWD, filename_of(file).c_str(), &status, flags) != 0)
    return std::nullopt;
  return Identity{status.st_dev, status.st_ino};
}

static int depth_of(const Rename &rename) {
  // The path itself and all its ancestors are counted, so a file has a depth one greater than its
  // folder.
  int depth = 0;
  for (auto *path = lorvan_file_get_path(rename.pair.file); path; path = lorvan_vfs_path_get_parent(path))
    ++depth;
  return depth;
}

// The contents of a folder go before it, while their paths still lead to them. Siblings keep their order.
static std::deque<Rename> plan_renames(GList *pairs) {
  std::deque<Rename> renames;
  // The identities are taken before the first rename, as later ones may put other files at these
  // paths.
  for (auto *pair : items<LorvanRenamerPair>(pairs))
    renames.push_back({*pair, identify(pair->file)});
  std::ranges::stable_sort(renames, std::greater(), depth_of);
  return renames;
}

static bool take_back(const Rename &undo, GError **error) {
  LorvanFile *file = undo.pair.file;
  // A different name on disk means that the file itself was renamed, and the old bytes are put
  // back. If it is the same, the rename changed the name inside the file.
  if (undo.disk_name != disk_name_of(file))
    return lorvan_file_rename_on_disk(file, undo.disk_name.c_str(), error);

  // A desktop entry, although under a name like a document's it is no longer taken for one.
  if (!lorvan_vfs_desktop_file_set_key(filename_of(file).c_str(), G_KEY_FILE_DESKTOP_KEY_NAME,
                                       undo.pair.name.c_str(), error))
    return false;
  // The key was written straight to the disk, so the file object has yet to learn of it.
  lorvan_file_reload(file);
  return true;
}

// Gives what undoes it.
static std::optional<Rename> carry_out(const Rename &rename, bool reverting, GError **error) {
  LorvanFile *file = rename.pair.file;

  // An earlier rename may have put another file at this path.
  if (identify(file) != rename.identity) {
    // Two missing identities compare equal, so a file that was gone from the beginning does not
    // end up here but goes on to the rename itself.
    lorvan_vfs_set_error_from_errno(error, ENOENT);
    return std::nullopt;
  }

  // Both names have to be noted before the rename replaces them.
  Rename undo = {.pair = {rename.pair.file, lorvan_file_get_display_name(file)},
                 .disk_name = disk_name_of(file)};
  if (reverting ? !take_back(rename, error) : !lorvan_file_rename(file, rename.pair.name.c_str(), error))
    return std::nullopt;
  // Identified again, since the way back starts from the file as the rename has left it.
  undo.identity = identify(file);
  return undo;
}

static int ask_how_to_go_on(LorvanRenamerProgress *self, const LorvanRenamerPair &pair, const GError *error) {
  auto &progress = priv(self);
  // A revert cannot itself be reverted. If the last of three files fails after two successes, all
  // three buttons appear; if a single file fails, there is nothing to skip to and just the close
  // button is left.
  bool can_revert = !progress.reverting && !progress.finished.empty();
  bool can_skip = can_revert || !progress.pending.empty();

  std::string detail = strprintf("%s.", error->message);
  if (can_revert)
    detail =
        _("You can either choose to skip this file and continue to rename the remaining files, or revert the "
          "previously renamed files to their previous names, or cancel the operation without reverting "
          "previous changes.");
  else if (can_skip)
    detail = _("Do you want to skip this file and continue to rename the remaining files?");

  std::string failure =
      strprintf(_("Failed to rename \"%s\" to \"%s\"."), lorvan_file_get_shown_name(pair.file).c_str(),
                zov_str_cap_shown(pair.name).c_str());
  GtkDialog *dialog = GTK_DIALOG(lorvan_dialogs_new_message(GTK_MESSAGE_ERROR, failure, detail));
  gtk_dialog_add_button(dialog, can_skip ? GTK_STOCK_CANCEL : GTK_STOCK_CLOSE, GTK_RESPONSE_CANCEL);
  if (can_revert)
    gtk_dialog_add_button(dialog, _("_Revert Changes"), kResponseRevert);
  if (can_skip)
    gtk_dialog_add_button(dialog, _("_Skip This File"), kResponseSkip);
  gtk_dialog_set_default_response(dialog, can_skip ? int(kResponseSkip) : GTK_RESPONSE_CANCEL);
  return lorvan_dialogs_run_once(self, GTK_WIDGET(dialog));
}

static void rename_next(LorvanRenamerProgress *self) {
  auto &progress = priv(self);
  Rename rename = std::move(progress.pending.front());
  progress.pending.pop_front();
  show_count(self);

  Owned<GError> error;
  if (auto undo = carry_out(rename, progress.reverting, out(error))) {
    // Newest first matters: if a became b and then c became a, c has to leave the name a before b
    // can have it back.
    progress.finished.push_front(std::move(*undo));
    return;
  }
  int response = ask_how_to_go_on(self, rename.pair, error.get());
  if (response == kResponseRevert) {
    // The renames still waiting are dropped in favour of the inverses. The finished list starts
    // empty again, so after two renames the bar counts 1/2 and 2/2 on the way back.
    progress.reverting = true;
    progress.pending = std::exchange(progress.finished, {});
  } else if (response != kResponseSkip) {
    // Cancel, and closing the dialog by other means, ends the run and leaves the finished renames
    // in place.
    progress.pending.clear();
  }
}

static bool step(LorvanRenamerProgress *self) {
  if (!priv(self).pending.empty())
    rename_next(self);
  // Tested after the rename, so the run ends in the same callback as its last file, and an empty
  // list ends it in the first one.
  if (priv(self).pending.empty())
    lorvan_renamer_progress_cancel(self);
  return true;
}

static void destroy(LorvanRenamerProgress *self) {
  // Without this, lorvan_renamer_progress_run would go on waiting in its loop for a widget that is
  // gone.
  lorvan_renamer_progress_cancel(self);
  GTK_OBJECT_CLASS(lorvan_renamer_progress_parent_class)->destroy(GTK_OBJECT(self));
}

static void lorvan_renamer_progress_class_init(LorvanRenamerProgressClass *klass) {
  GTK_OBJECT_CLASS(klass)->destroy = slot<destroy>;
}

static void lorvan_renamer_progress_init(LorvanRenamerProgress *self) {
  // The bar takes the full width but keeps its own height, centred vertically.
  gtk_alignment_set(GTK_ALIGNMENT(self), 0.5f, 0.5f, 1.0f, 0.0f);
  GtkWidget *bar = gtk_progress_bar_new();
  gtk_container_add(GTK_CONTAINER(self), bar);
  gtk_widget_show(bar);
  priv(self).bar = GTK_PROGRESS_BAR(bar);
}

GtkWidget *lorvan_renamer_progress_new() {
  return gtk_widget_new(lorvan_renamer_progress_get_type(), nullptr);
}

void lorvan_renamer_progress_run(LorvanRenamerProgress *progress, GList *pairs) {
  g_return_if_fail(!lorvan_renamer_progress_running(progress));

  // The window may be closed while the loop runs.
  auto keep_alive = retain(progress);
  auto &run = priv(progress);
  run.reverting = false;
  run.pending = plan_renames(pairs);

  run.loop = adopt(g_main_loop_new(nullptr, FALSE));
  // The low priority lets events and redrawing go first, so the bar is seen to move between two
  // renames.
  run.idle.while_idle(G_PRIORITY_LOW, [progress] { return step(progress); });
  // Blocks until cancelled, while the rest of the program goes on handling events.
  g_main_loop_run(run.loop);
  run.loop.reset();
  // After a cancelled run there may be renames left, and they hold references to their files.
  run.pending.clear();
  run.finished.clear();
}

void lorvan_renamer_progress_cancel(LorvanRenamerProgress *progress) {
  priv(progress).idle.cancel();
  // There is no loop when the widget is destroyed without a run in progress.
  if (priv(progress).loop)
    g_main_loop_quit(priv(progress).loop);
}

bool lorvan_renamer_progress_running(LorvanRenamerProgress *progress) {
  return bool(priv(progress).loop);
}
