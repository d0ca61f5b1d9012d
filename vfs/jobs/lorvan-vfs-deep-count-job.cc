/*
 * Walks a folder tree depth first and adds up sizes and entries in the job's private struct. The
 * job's execute hands the path, or each entry of the trash, to count_top_entry; from there
 * walk_folder and count_entry call each other down the tree. Totals go out through report, which
 * waits for the handlers in the main loop, so reports during the walk are spaced by time. A
 * failure at the top ends the job with an error, while an unreadable folder further down is just
 * counted.
 */
#include "vfs/jobs/lorvan-vfs-deep-count-job.h"

#include <sys/stat.h>

#include <set>

#include "vfs/jobs/lorvan-vfs-job-private.h"
#include "vfs/jobs/lorvan-vfs-ops.h"
#include "vfs/lorvan-vfs-util.h"

constexpr guint kEntriesPerClockReading = 128;
// In microseconds, the unit of g_get_monotonic_time: 250 times 1000.
constexpr gint64 kReportInterval = 250 * G_TIME_SPAN_MILLISECOND;

struct LorvanVfsDeepCountJobPrivate {
  Ref<LorvanVfsPath> path;
  bool follow_links = false;
  gint64 last_time = 0;
  guint64 total_size = 0;
  guint file_count = 0;
  guint directory_count = 0;
  guint unreadable_directory_count = 0;

  // The folders that the walk is inside of. A link back to one of them is not followed.
  std::set<std::pair<dev_t, ino_t>> open_folders;
};

static guint status_ready_signal;

ZOV_DEFINE_FLAGS(LorvanVfsDeepCountFlags, lorvan_vfs_deep_count_flags,
                 ZOV_VALUE(LORVAN_VFS_DEEP_COUNT_FLAGS_NONE, "none"),
                 ZOV_VALUE(LORVAN_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS, "follow-symlinks"))

ZOV_DEFINE_TYPE(LorvanVfsDeepCountJob, lorvan_vfs_deep_count_job, lorvan_vfs_job_get_type())

static bool walk_folder(LorvanVfsDeepCountJob *self, const std::string &folder, const struct stat &status);

static void report(LorvanVfsDeepCountJob *self) {
  auto &count = priv(self);
  _lorvan_vfs_job_emit(&self->parent, status_ready_signal, 0, count.total_size, count.file_count,
                       count.directory_count, count.unreadable_directory_count);
}

static void report_now_and_then(LorvanVfsDeepCountJob *self) {
  auto &count = priv(self);
  // The clock is read only when the sum of the counts is a multiple of 128, which spares a reading
  // per entry. A folder is counted after its walk, so on the way down the sum can stay the same
  // over several entries.
  if ((count.file_count + count.directory_count + count.unreadable_directory_count) %
          kEntriesPerClockReading !=
      0)
    return;
  if (gint64 now = g_get_monotonic_time(); now - count.last_time >= kReportInterval) {
    count.last_time = now;
    report(self);
  }
}

// Of a link's far end, or of the link itself when it has none.
static bool read_status(const std::string &filename, struct stat &status) {
  return stat(filename.c_str(), &status) == 0 || lstat(filename.c_str(), &status) == 0;
}

static bool is_to_be_walked(LorvanVfsDeepCountJob *self, const std::string &filename,
                            const struct stat &status) {
  // The status is of a link's far end, so a link to a folder passes the mode test and has to be
  // told apart by name below. What is refused here counts as a file.
  if (!S_ISDIR(status.st_mode) || priv(self).open_folders.contains({status.st_dev, status.st_ino}))
    return false;
  return priv(self).follow_links || !g_file_test(filename.c_str(), G_FILE_TEST_IS_SYMLINK);
}

static void count_entry(LorvanVfsDeepCountJob *self, const std::string &filename) {
  auto &count = priv(self);
  struct stat status;
  // An entry deleted since the folder was listed has no status and is left out of the counts.
  if (!read_status(filename, status))
    return;
  count.total_size += status.st_size;
  if (!is_to_be_walked(self, filename, status))
    ++count.file_count;
  else if (walk_folder(self, filename, status))
    ++count.directory_count;
  else
    ++count.unreadable_directory_count;
}

static bool walk_folder(LorvanVfsDeepCountJob *self, const std::string &folder, const struct stat &status) {
  auto directory = own(g_dir_open(folder.c_str(), 0, nullptr));
  if (!directory)
    return false;
  // Device and inode identify a folder whatever path led to it. With links followed, a/b/up
  // pointing to a finds a in the set and is not entered. A folder is erased when left, so two
  // links side by side to one folder are both walked. The iterator survives the insertions further
  // down, as std::set guarantees.
  auto opened = priv(self).open_folders.emplace(status.st_dev, status.st_ino).first;
  while (const char *name = g_dir_read_name(directory.get())) {
    // Breaking out, not returning, still erases the folder from the set and keeps it from passing
    // for unreadable.
    if (lorvan_vfs_job_cancelled(&self->parent))
      break;
    report_now_and_then(self);
    count_entry(self, join_path(folder, name));
  }
  priv(self).open_folders.erase(opened);
  return true;
}

// A folder at the top is neither counted nor sized itself.
static bool count_top_entry(LorvanVfsDeepCountJob *self, LorvanVfsPath *path, GError **error) {
  auto filename = _lorvan_vfs_ops_locate(path, error);
  if (!filename)
    return false;
  struct stat status;
  if (!read_status(*filename, status)) {
    lorvan_vfs_set_error_from_current_errno(error);
    return false;
  }
  // The follow_links choice is not consulted here: a top path that is a link to a folder is walked
  // either way.
  if (!S_ISDIR(status.st_mode)) {
    priv(self).total_size += status.st_size;
    ++priv(self).file_count;
  } else if (!walk_folder(self, *filename, status)) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to read folder contents"));
    return false;
  }
  return true;
}

static bool count_all(LorvanVfsDeepCountJob *self, GError **error) {
  auto &count = priv(self);
  if (!lorvan_vfs_path_is_trash(count.path))
    return count_top_entry(self, count.path, error);

  ++count.directory_count;
  auto entries = _lorvan_vfs_ops_scan(
      count.path, nullptr, count.follow_links ? LORVAN_VFS_SCAN_FOLLOW_LINKS : LORVAN_VFS_SCAN_NONE, error);
  if (!entries)
    return false;
  for (LorvanVfsPath *entry : *entries) {
    if (!lorvan_vfs_job_cancelled(&self->parent) && !count_top_entry(self, entry, error))
      return false;
  }
  return true;
}

static void execute(LorvanVfsDeepCountJob *self) {
  Owned<GError> error;
  if (count_all(self, out(error)))
    report(self);
  else
    _lorvan_vfs_job_error(&self->parent, error.get());
}

static void lorvan_vfs_deep_count_job_class_init(LorvanVfsDeepCountJobClass *klass) {
  LORVAN_VFS_JOB_CLASS(klass)->execute = slot<execute>;
  // The types must match what report passes, in order and width, because the values travel as
  // variable arguments.
  status_ready_signal = define_signal(
      klass, "status-ready", {G_TYPE_UINT64, G_TYPE_UINT, G_TYPE_UINT, G_TYPE_UINT},
      {G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS, offsetof(LorvanVfsDeepCountJobClass, status_ready)});
}

static void lorvan_vfs_deep_count_job_init(LorvanVfsDeepCountJob *) {}

Ref<LorvanVfsJob> lorvan_vfs_deep_count_job_new(LorvanVfsPath *path, LorvanVfsDeepCountFlags flags) {
  g_return_val_if_fail(path != NULL, nullptr);
  auto job = make_object<LorvanVfsJob>(lorvan_vfs_deep_count_job_get_type());
  auto &count = priv(LORVAN_VFS_DEEP_COUNT_JOB(job));
  count.path = retain(path);
  count.follow_links = flags & LORVAN_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS;
  return job;
}
