/*
 * Sets up the parts of the file-system layer on the first init and takes them down in reverse on
 * the last matching shutdown, with a counter for nested users. In between, the global pointers
 * each own a reference. The listing functions send a path either to the trash or to the local file
 * system, and pass the infos to a receiver or collect them in a list.
 */
#include "vfs/lorvan-vfs.h"

#include <csignal>

#include "util/vusk-i18n.h"
#include "vfs/extra-resource.h"
#include "vfs/jobs/lorvan-vfs-job.h"
#include "vfs/jobs/lorvan-vfs-trash.h"
#include "vfs/lorvan-vfs-local.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

// Bounds the idle threads that GLib keeps for reuse by its thread pools, not the number that may
// run.
constexpr int kMaxIdleThreads = 4;

LorvanVfsMonitor *_lorvan_vfs_monitor;
LorvanVfsMimeDatabase *_lorvan_vfs_mime_database;
LorvanVfsMimeInfo *lorvan_vfs_mime_inode_directory;
LorvanVfsMimeInfo *lorvan_vfs_mime_application_x_desktop;
LorvanVfsMimeInfo *lorvan_vfs_mime_application_x_executable;
LorvanVfsMimeInfo *lorvan_vfs_mime_application_x_shellscript;
LorvanVfsMimeInfo *lorvan_vfs_mime_application_octet_stream;

// Init fills and shutdown clears the globals from this one table, so a type missing here would
// stay null.
constexpr std::pair<LorvanVfsMimeInfo **, const char *> kWellKnownTypes[] = {
    {&lorvan_vfs_mime_inode_directory, "inode/directory"},
    {&lorvan_vfs_mime_application_x_desktop, "application/x-desktop"},
    {&lorvan_vfs_mime_application_x_executable, "application/x-executable"},
    {&lorvan_vfs_mime_application_x_shellscript, "application/x-shellscript"},
    {&lorvan_vfs_mime_application_octet_stream, "application/octet-stream"},
};

static std::atomic<int> init_count;

static void let_the_write_fail(int) {}

// Beyond the user's limit on file sizes a write then fails with EFBIG, and the job reports it like any
// other failed write, where the signal would end the whole program in the middle of a copy. A handler,
// unlike ignoring the signal, does not pass on to the programs that are started from here.
static void catch_file_size_signal() {
  struct sigaction current;
  // Replaces nothing but the default action: a handler or an ignore that the program has set
  // stays.
  if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
    return;
  struct sigaction action = {};
  action.sa_handler = let_the_write_fail;
  // Other system calls that the signal interrupts are restarted where possible instead of failing
  // with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

void lorvan_vfs_init() {
  // The first call sees 0 and goes on; a nested one sees 1 and returns, but still needs its own
  // shutdown.
  if (init_count++ != 0)
    return;
  vusk_textdomain(GETTEXT_PACKAGE, extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_LOCALEDIR), "UTF-8");
  _lorvan_vfs_path_init();
  // release() leaves the reference with the global until shutdown adopts it.
  _lorvan_vfs_monitor = make_object<LorvanVfsMonitor>(lorvan_vfs_monitor_get_type()).release();
  _lorvan_vfs_mime_database =
      make_object<LorvanVfsMimeDatabase>(lorvan_vfs_mime_database_get_type()).release();
  for (auto [info, name] : kWellKnownTypes)
    *info = lorvan_vfs_mime_database_get_info(_lorvan_vfs_mime_database, name).release();
  _lorvan_vfs_trash_init();
  _lorvan_vfs_job_init();
  g_thread_pool_set_max_unused_threads(kMaxIdleThreads);
  catch_file_size_signal();
}

void lorvan_vfs_shutdown() {
  if (--init_count != 0)
    return;
  // Undoes the setup from the last part to the first. The text domain, the thread limit and the
  // signal handler stay as they are.
  _lorvan_vfs_job_shutdown();
  _lorvan_vfs_trash_shutdown();
  // Each global is null before its reference is dropped, so it never points to a freed object.
  for (auto [info, name] : kWellKnownTypes)
    adopt(std::exchange(*info, nullptr));
  adopt(std::exchange(_lorvan_vfs_mime_database, nullptr));
  adopt(std::exchange(_lorvan_vfs_monitor, nullptr));
  _lorvan_vfs_path_shutdown();
}

void _lorvan_vfs_io_listdir_each(LorvanVfsPath *path, GError **error, bool quick,
                                 const LorvanVfsInfoReceiver &receive) {
  if (!lorvan_vfs_path_is_trash(path))
    return _lorvan_vfs_local_listdir(path, error, quick, receive);
  // `quick` has no effect on the trash.
  for (LorvanVfsInfo *info : _lorvan_vfs_trash_listdir(path, error))
    receive(retain(info));
}

LorvanVfsInfoList _lorvan_vfs_io_listdir(LorvanVfsPath *path, GError **error, bool quick) {
  LorvanVfsInfoList infos;
  // The walk returns nothing, so `error` is what tells a failure from an empty folder; infos
  // received before a failure stay in the list.
  _lorvan_vfs_io_listdir_each(path, error, quick,
                              [&infos](Ref<LorvanVfsInfo> info) { infos.push_back(std::move(info)); });
  return infos;
}

LorvanVfsInfoList _lorvan_vfs_listdir_infos_fast(LorvanVfsPath *path, GError **error) {
  return _lorvan_vfs_io_listdir(path, error, true);
}
