/*
 * Starts programs that may be commands built into this executable, and runs shell lines under a
 * time limit. Both rest on one table lookup: a command found there is run by starting this same
 * executable again with the internal option before the command's name. The spawn variants end in
 * lorvan_vfs_internal_spawn(), which leaves the child to GLib. lorvan_vfs_run_shell_command()
 * keeps the child for itself: it waits through wait_for_child() and kills the whole process group
 * when the time is up.
 */
#include "vfs/lorvan-vfs-internal-command.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cstring>

#include "vfs/extra-resource.h"

// An exit status holds 0 to 255, so 1000 stands apart from what a process can report; handed to
// exit() it would show up as 1000 - 3 * 256 = 232.
constexpr int kUnknownCommandStatus = 1000;
constexpr char kInternalCommandOption[] = "--internal-command";

const LorvanVfsInternalCommand *lorvan_vfs_internal_command_lookup(const char *name) {
  for (const LorvanVfsInternalCommand &command : lorvan_vfs_internal_commands()) {
    if (g_strcmp0(command.name, name) == 0)
      return &command;
  }
  return nullptr;
}

bool lorvan_vfs_is_internal_command(const char *name) {
  return lorvan_vfs_internal_command_lookup(name) != nullptr;
}

int lorvan_vfs_internal_command_run(const char *name, int argc, char **argv) {
  const LorvanVfsInternalCommand *command = lorvan_vfs_internal_command_lookup(name);
  return command ? command->main(argc, argv) : kUnknownCommandStatus;
}

bool lorvan_vfs_internal_spawn(bool synchronous, const char *working_directory, const Strings &argv,
                               const Strings *envp, GSpawnFlags flags, GPid *child_pid, GError **error) {
  g_return_val_if_fail(!argv.empty(), false);
  Strings command = argv;
  // {"NAME", "x"} becomes {own path, "--internal-command", "NAME", "x"}, so the new process still
  // finds the name in front of its arguments.
  if (lorvan_vfs_is_internal_command(argv.front().c_str()))
    command.insert(command.begin(), {extra_resource_get_self_path(), kInternalCommandOption});

  // Neither vector owns its strings: they belong to command and *envp, which must stay unchanged
  // until the spawn returns.
  std::vector<char *> arguments = c_strings(command);
  std::vector<char *> variables = envp ? c_strings(*envp) : std::vector<char *>();
  char **environment = envp ? variables.data() : nullptr;
  // The wait status is not asked for, so true means that the program could be run, whatever it
  // returned. child_pid is not written here.
  if (synchronous)
    return g_spawn_sync(working_directory, arguments.data(), environment, flags, nullptr, nullptr, nullptr,
                        nullptr, nullptr, error);
  return g_spawn_async(working_directory, arguments.data(), environment, flags, nullptr, nullptr, child_pid,
                       error);
}

bool lorvan_vfs_internal_spawn_sync(const Strings &argv, GSpawnFlags flags) {
  return lorvan_vfs_internal_spawn(true, nullptr, argv, nullptr, flags, nullptr, nullptr);
}

bool lorvan_vfs_internal_spawn_async(const char *working_directory, const Strings &argv, const Strings *envp,
                                     GSpawnFlags flags, GPid *child_pid, GError **error) {
  return lorvan_vfs_internal_spawn(false, working_directory, argv, envp, flags, child_pid, error);
}

bool lorvan_vfs_internal_spawn_on_screen(GdkScreen *, const char *working_directory, const Strings &argv,
                                         const Strings *envp, GSpawnFlags flags, GPid *child_pid,
                                         GError **error) {
  return lorvan_vfs_internal_spawn_async(working_directory, argv, envp, flags, child_pid, error);
}

// Splits at the first space and knows nothing of quotes or tabs; a line that begins with a space
// gives an empty word.
static std::string first_word(const char *command_line) {
  return std::string(command_line, strcspn(command_line, " "));
}

LorvanVfsCommandKind lorvan_vfs_classify_command(const char *command_line) {
  if (lorvan_vfs_is_internal_command(first_word(command_line).c_str()))
    return LORVAN_VFS_COMMAND_INTERNAL;
  // The first character decides: "./a" and "../a" are paths, while "bin/a" and an empty line count
  // as bare names.
  return *command_line == '/' || *command_line == '.' ? LORVAN_VFS_COMMAND_PATH
                                                      : LORVAN_VFS_COMMAND_BARE_NAME;
}

// What must stand before the line for the shell to find its program.
static std::string program_prefix(const char *command_line) {
  LorvanVfsCommandKind kind = lorvan_vfs_classify_command(command_line);
  if (kind == LORVAN_VFS_COMMAND_INTERNAL)
    return take_string(g_shell_quote(extra_resource_get_self_path())) + " " + kInternalCommandOption + " ";

  const char *libexec = extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_LIBEXECDIR);
  // The shell joins a quoted part and what touches it into one word, so '/usr/libexec'/ before
  // "tool -x" still names one program, even if the folder contains spaces.
  if (kind == LORVAN_VFS_COMMAND_BARE_NAME &&
      g_file_test(join_path(libexec, first_word(command_line)).c_str(), G_FILE_TEST_IS_REGULAR))
    return take_string(g_shell_quote(libexec)) + "/";
  return "";
}

// Waits for the child to end, at most `seconds`: its wait status, or none when it has not ended. One that
// cannot be waited for, as when another has reaped it, counts as failed.
static std::optional<int> wait_for_child(GPid child, int seconds) {
  // Encoded the way waitpid() does it, 1 << 8 = 256, because the caller decodes the result as a
  // wait status.
  constexpr int kFailed = W_EXITCODE(EXIT_FAILURE, 0);
  // Widened before multiplying: 3600 seconds are 3,600,000,000 microseconds, too many for an int.
  gint64 deadline = g_get_monotonic_time() + gint64(seconds) * G_USEC_PER_SEC;
  Fd ended(int(syscall(SYS_pidfd_open, child, 0)));
  for (;;) {
    int status = 0;
    // Asked before the deadline is checked, so a child that ended during the last sleep still
    // counts as ended in time.
    pid_t reaped = TEMP_FAILURE_RETRY(waitpid(child, &status, WNOHANG));
    if (reaped != 0)
      return reaped == child ? status : kFailed;
    gint64 left = deadline - g_get_monotonic_time();
    if (left <= 0)
      return std::nullopt;
    // A kernel without process descriptors is asked again every few milliseconds.
    constexpr int kPollMilliseconds = 10;
    // Rounded up, since 500 microseconds would otherwise give a timeout of 0 and make the loop
    // spin. poll()'s result is not needed: the next waitpid() decides.
    int wait = ended ? int(std::min<gint64>(left / 1000 + 1, G_MAXINT)) : kPollMilliseconds;
    struct pollfd readable = {.fd = ended.get(), .events = POLLIN};
    if (ended)
      poll(&readable, 1, wait);
    else
      g_usleep(wait * 1000);
  }
}

bool lorvan_vfs_run_shell_command(const char *command_line, int niceness, int seconds) {
  Strings argv = {"/bin/sh", "-c", program_prefix(command_line) + command_line};
  // In a process group of its own, so that whatever the shell starts ends with it.
  auto set_up = [](gpointer increment) {
    // This runs in the child between fork and exec, so it should make nothing but plain system
    // calls. The group's number becomes the child's own, which is what kill(-child) relies on.
    setpgid(0, 0);
    std::ignore = nice(GPOINTER_TO_INT(increment));
  };
  GPid child = 0;
  if (!g_spawn_async(nullptr, c_strings(argv).data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, set_up,
                     GINT_TO_POINTER(niceness), &child, nullptr))
    return false;
  std::optional<int> status = wait_for_child(child, seconds);
  if (!status) {
    // The child has not been reaped yet, so its number cannot have passed to another process. The
    // blocking wait that follows removes the zombie.
    kill(-child, SIGKILL);
    TEMP_FAILURE_RETRY(waitpid(child, nullptr, 0));
  }
  g_spawn_close_pid(child);
  return status && g_spawn_check_wait_status(*status, nullptr);
}
