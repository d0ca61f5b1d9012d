// The texts of the status bar, and the folder's total size that one of them tells.
#include <cstring>

#include "app/core/lorvan-list-model-private.h"
#include "util/zov-filename.h"
#include "util/zov-pixbuf.h"
#include "vfs/lorvan-vfs-util.h"

// Few enough for the window to stay lively on a slow disk.
constexpr int kReadsPerSlice = 128;

// Stores the total and notifies "num-files" only when it differs, so a long pass clears the old
// total with one notification and stays silent until its sum is ready.
static void publish_total(LorvanListModel *self, std::optional<gint64> size) {
  if (std::exchange(priv(self).total.known, size) != size)
    g_object_notify(G_OBJECT(self), "num-files");
}

// Whether the pass has reached the last row.
static bool add_up_slice(LorvanListModel *self) {
  // Resumes at a position rather than at a kept row, since rows may be removed between two slices.
  // A position past the last row gives the end row, which finishes the pass.
  ListTotal &total = priv(self).total;
  Row *row = g_sequence_get_iter_at_pos(priv(self).rows.get(), total.position);
  for (int reads = 0; !g_sequence_iter_is_end(row); row = g_sequence_iter_next(row), ++total.position) {
    LorvanFile *file = file_of(row);
    // Files whose status is known do not count towards the limit. The 129th one without a status
    // ends the slice before the position moves on, so the next slice starts with that file.
    if (!lorvan_file_has_status(file) && ++reads > kReadsPerSlice)
      return false;
    total.sum += lorvan_file_get_size(file);
  }
  return true;
}

static void continue_pass(LorvanListModel *self);

static void schedule_slice(LorvanListModel *self) {
  priv(self).total.slices.when_idle(G_PRIORITY_LOW, [self] { continue_pass(self); });
}

static void start_pass(LorvanListModel *self) {
  ListTotal &total = priv(self).total;
  total.position = 0;
  total.sum = 0;
  total.outdated = false;
  schedule_slice(self);
}

// The old total stands for as long as one slice can replace it, which spares the text a flicker.
static void continue_pass(LorvanListModel *self) {
  ListTotal &total = priv(self).total;
  if (!add_up_slice(self)) {
    // Scheduled before the notification, so that a handler that shows another folder cancels this
    // slice through forget_total(). Scheduled afterwards, it would outlive the cancel.
    schedule_slice(self);
    publish_total(self, std::nullopt);
  } else if (total.outdated) {
    // Something changed after the pass had begun to read, so its sum is dropped unpublished and it
    // starts over.
    start_pass(self);
  } else {
    publish_total(self, total.sum);
  }
}

// A pass that is under way goes on, since the sizes it reads are kept for the next one.
void lorvan_list_model_outdate_total(LorvanListModel *self) {
  ListTotal &total = priv(self).total;
  // At position 0 nothing has been added up yet, so the waiting pass will see the change anyway.
  // Further on, the sum may hold old sizes or the rows may have shifted, and the pass has to be
  // repeated.
  if (total.slices)
    total.outdated = total.position > 0;
  else if (total.wanted)
    start_pass(self);
}

// Works without a notification, as set_folder() sends "num-files" itself afterwards. The position
// and the sum may stay as they are, since start_pass() resets them.
void lorvan_list_model_forget_total(LorvanListModel *self) {
  ListTotal &total = priv(self).total;
  total.slices.cancel();
  total.wanted = false;
  total.known.reset();
}

// The first request starts the pass and gets nothing; the notification from publish_total() is the
// cue to ask again. It needs a folder, which describe_folder() has checked by then.
static std::optional<gint64> request_total(LorvanListModel *self) {
  auto &model = priv(self);
  if (lorvan_folder_has_raw_index(model.folder))
    return std::nullopt;
  if (!std::exchange(model.total.wanted, true))
    start_pass(self);
  return model.total.known;
}

static std::string describe_folder(LorvanListModel *self) {
  LorvanFolder *folder = priv(self).folder;
  int count = lorvan_list_model_get_num_files(self);
  LorvanVfsFileSize free_space;
  if (!folder || !lorvan_vfs_info_get_free_space(
                     lorvan_file_get_info_fast(lorvan_folder_get_directory(folder)), &free_space))
    return strprintf(ngettext("%d item", "%d items", count), count);

  std::string free_text = lorvan_vfs_humanize_size(free_space);
  // With no rows the total is not asked for, so no pass starts.
  auto total = count > 0 ? request_total(self) : std::nullopt;
  if (!total)
    return strprintf(ngettext("%d item, Free space: %s", "%d items, Free space: %s", count), count,
                     free_text.c_str());
  return strprintf(ngettext("%d item (%s), Free space: %s", "%d items (%s), Free space: %s", count), count,
                   lorvan_vfs_humanize_size(*total).c_str(), free_text.c_str());
}

static std::string describe_files(GList *files) {
  gint64 sum = 0;
  for (LorvanFile *file : items<LorvanFile>(files))
    sum += lorvan_file_get_size(file);
  int count = g_list_length(files);
  // Two empty files give "2 items selected", without a size.
  if (sum <= 0)
    return strprintf(ngettext("%d item selected", "%d items selected", count), count);
  return strprintf(ngettext("%d item selected (%s)", "%d items selected (%s)", count), count,
                   lorvan_vfs_humanize_size(sum).c_str());
}

static std::string name_and_kind(LorvanFile *file) {
  LorvanVfsMimeInfo *type = lorvan_file_get_mime_info(file);
  if (strcmp(lorvan_vfs_mime_info_get_name(type), "inode/symlink") == 0)
    return strprintf(_("\"%s\" broken link"), lorvan_file_get_shown_name(file).c_str());

  std::string size = lorvan_file_get_size_string(file);
  const char *format = lorvan_file_is_symlink(file) ? _("\"%s\" (%s) link to %s") : _("\"%s\" (%s) %s");
  return strprintf(format, lorvan_file_get_shown_name(file).c_str(), size.c_str(),
                   lorvan_vfs_mime_info_get_comment(type));
}

static std::string describe_file(LorvanFile *file) {
  std::string text = name_and_kind(file);
  if (auto original = lorvan_file_get_original_path(file)) {
    return strprintf("%s, %s %s", text.c_str(), _("Original Path:"), zov_filename_display(*original).c_str());
  }

  int width, height;
  if (lorvan_file_is_regular(file) && !lorvan_file_is_trashed(file) &&
      zov_gdk_pixbuf_get_file_info(lorvan_vfs_path_dup_string(lorvan_file_get_path(file)).c_str(), &width,
                                   &height))
    return strprintf("%s, %s %dx%d", text.c_str(), _("Image Size:"), width, height);
  return text;
}

std::string lorvan_list_model_get_statusbar_text(LorvanListModel *model, GList *selected_files) {
  // A null list is an empty selection. Looking at next tells one file from several without
  // counting the list.
  if (!selected_files)
    return describe_folder(model);
  return selected_files->next ? describe_files(selected_files)
                              : describe_file(LORVAN_FILE(selected_files->data));
}
