/*
 * Runs the test body in a forked child whose environment and home point into a fresh temporary
 * folder, while the parent waits and cleans up. Both folder names are set before the fork, so
 * parent and child agree on them. The file helpers resolve relative names through home_path(). The
 * other functions change the process itself: its user, mounts, file size limit or locale.
 */
#include "tests/support/sandbox.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/wait.h"

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

static std::string sandbox;
static std::string other_device;

static std::string make_temporary_folder(std::string parent) {
  std::string name = parent + "/varnholt-test-XXXXXX";
  if (!mkdtemp(name.data()))
    g_error("Cannot make a folder in %s: %s", parent.c_str(), g_strerror(errno));
  // mkdtemp() makes the folder with mode 0700; this lets other users enter it too.
  chmod(name.c_str(), 0755);
  return name;
}

static void enter_sandbox() {
  for (const char *name : {"DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS",
                           "XDG_RUNTIME_DIR", "VUSK4HOME", "VARNHOLT_PREFIX", "LANGUAGE", "GTK_MODULES",
                           "GTK2_RC_FILES", "DBUS_SESSION_BUS_ADDRESS", "TMP"})
    unsetenv(name);
  setenv("HOME", make_folder(sandbox + "/home").c_str(), 1);
  setenv("TMPDIR", make_folder(sandbox + "/tmp").c_str(), 1);
  setenv("XDG_DATA_DIRS", "/usr/share", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("TZ", "UTC", 1);
  setenv("GIO_USE_VFS", "local", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  umask(022);
  fs::current_path(home_path());
}

static void remove_tree(const std::string &name) {
  // Tests leave folders that even their owner cannot enter.
  std::string command =
      "rm -rf '" + name + "' 2>/dev/null || { chmod -R u+rwx '" + name + "'; rm -rf '" + name + "'; }";
  if (system(command.c_str()) != 0)
    fprintf(stderr, "%s was left behind\n", name.c_str());
}

int run_in_sandbox(const std::function<int()> &body) {
  sandbox = make_temporary_folder("/tmp");
  other_device = make_temporary_folder("/dev/shm");
  pid_t child = fork();
  if (child == 0) {
    // The child leads a process group numbered by its own pid. Programs it starts belong to that
    // group unless they leave it, so kill(-child) below reaches them even after the child has
    // ended.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    enter_sandbox();
    // exit() keeps the child from running on into the parent's half, which would remove the
    // folders, and still runs the exit handlers.
    exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  kill(-child, SIGTERM);
  remove_tree(sandbox);
  remove_tree(other_device);
  if (WIFSIGNALED(status))
    fprintf(stderr, "Ended by a signal: %s\n", strsignal(WTERMSIG(status)));
  return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}

std::string home_path(const std::string &name) {
  // A whole name comes back unchanged, so what one helper returns can be passed to another: "a"
  // becomes the sandbox's home/a, and that result stays as it is.
  return name.starts_with('/') ? name : join_path(sandbox + "/home", name);
}

std::string other_device_path(const std::string &name) {
  return join_path(other_device, name);
}

std::string build_path(const std::string &name) {
  return join_path(BUILD_DIR, name);
}

std::string make_folder(const std::string &name) {
  fs::create_directories(home_path(name));
  return home_path(name);
}

static std::string with_parents(const std::string &name) {
  make_folder(fs::path(home_path(name)).parent_path());
  return home_path(name);
}

std::string write_file(const std::string &name, std::string_view contents, mode_t mode) {
  std::string path = with_parents(name);
  std::ofstream file;
  // Set before open(), so that a failure to open, write or close throws instead of leaving a short
  // file unnoticed.
  file.exceptions(std::ios::failbit | std::ios::badbit);
  file.open(path, std::ios::binary);
  file << contents;
  // Closed by hand, so that a failure to flush the buffer still throws. The mode comes afterwards:
  // it is then exact whatever the umask, and a read-only one cannot hinder the writing.
  file.close();
  fs::permissions(path, fs::perms(mode));
  return path;
}

std::string make_link(const std::string &name, const std::string &target) {
  // The target is stored as given and need not exist. A relative one is resolved from the link's
  // own folder, not from the home folder.
  fs::create_symlink(target, with_parents(name));
  return home_path(name);
}

std::string read_file(const std::string &name) {
  Owned<char> contents;
  gsize length = 0;
  if (!g_file_get_contents(home_path(name).c_str(), out(contents), &length, nullptr))
    return "<unreadable>";
  return {contents.get(), length};
}

bool exists(const std::string &name) {
  struct stat status;
  return lstat(home_path(name).c_str(), &status) == 0;
}

Strings list_folder(const std::string &name) {
  Strings names;
  std::error_code ignored;
  // With an error code given, a folder that is missing or cannot be opened yields no entries
  // rather than an exception, so the list is empty.
  for (const auto &entry : fs::directory_iterator(home_path(name), ignored))
    names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

void become_unprivileged() {
  if (geteuid() != 0)
    return;
  // With -h, chown changes the links themselves and not the files they point to, which may lie
  // outside the sandbox.
  std::string command =
      strprintf("chown -hR %u:%u '%s' '%s'", kNobody, kNobody, sandbox.c_str(), other_device.c_str());
  // The user must change last: without root, the process could no longer drop its groups. setuid()
  // called by root also replaces the saved user, so there is no way back.
  if (system(command.c_str()) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
      setuid(kNobody) != 0)
    g_error("Cannot give up root: %s", g_strerror(errno));
  // The change of user closed /proc/self, which the leak checker reads.
  prctl(PR_SET_DUMPABLE, 1);
}

// A mount namespace of its own keeps the test's mounts from the rest of the system, and ends them with it.
static bool enter_own_mount_namespace() {
  // Tried once, and the result kept, failure included. A new namespace starts with the sharing of
  // the old one, so mounts would still spread to the system if they were not made private all the
  // way down.
  static bool entered =
      unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return entered;
}

bool mount_read_only(const std::string &name, bool read_only) {
  static std::set<std::string> mounted;
  if (!enter_own_mount_namespace())
    return false;
  std::string folder = home_path(name);
  // The folder is bound only at the first call; a later one just changes the flags, where another
  // bind would stack a second mount on top.
  if (!mounted.contains(folder)) {
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return false;
    mounted.insert(folder);
  }
  // The kernel ignores MS_RDONLY while it makes a bind mount, so read-only takes this second call,
  // a remount.
  unsigned long flags = MS_REMOUNT | MS_BIND | (read_only ? MS_RDONLY : 0);
  return mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}

bool mount_small_disk(const std::string &folder, size_t size) {
  std::string options = strprintf("size=%zu", size);
  return enter_own_mount_namespace() &&
         mount("none", make_folder(folder).c_str(), "tmpfs", 0, options.c_str()) == 0;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  // By default this signal ends the process. Ignored, it lets the write fail with EFBIG instead.
  // It stays ignored after the limit is lifted.
  signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &before_);
  // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft limit
  // again without privileges.
  rlimit limited{bytes, before_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &before_);
}

bool use_german_locale(int category) {
  std::string locales = make_folder("locales");
  if (run_program({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"}).status != 0)
    return false;
  // Must come before setlocale(), which looks here for the compiled locale. Programs started later
  // inherit it.
  setenv("LOCPATH", locales.c_str(), 1);
  return setlocale(category, "de_DE.UTF-8") != nullptr;
}
