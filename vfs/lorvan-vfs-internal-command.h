// Small commands that live in the program's own executable and run as "--internal-command NAME ...", and
// the ways to start a program that may be one of them.
#pragma once

#include <span>

#include "util/kit.h"

struct LorvanVfsInternalCommand {
  const char *name;
  int (*main)(int argc, char **argv);  // argv[0] is the name
};

// The command that decodes the images that files name, for util/zov-icon-decoder.h.
constexpr char kIconDecoderCommand[] = "varnholt-vfs-icon-decoder-1";

// Defined in commands/.
std::span<const LorvanVfsInternalCommand> lorvan_vfs_internal_commands();

const LorvanVfsInternalCommand *lorvan_vfs_internal_command_lookup(const char *name);
bool lorvan_vfs_is_internal_command(const char *name);

// The command's exit status, or 1000 when there is none of that name.
int lorvan_vfs_internal_command_run(const char *name, int argc, char **argv);

// GLib's spawning, where argv[0] may name an internal command. A null `envp` is the process's own.
bool lorvan_vfs_internal_spawn(bool synchronous, const char *working_directory, const Strings &argv,
                               const Strings *envp, GSpawnFlags flags, GPid *child_pid, GError **error);
bool lorvan_vfs_internal_spawn_sync(const Strings &argv, GSpawnFlags flags);
bool lorvan_vfs_internal_spawn_async(const char *working_directory, const Strings &argv, const Strings *envp,
                                     GSpawnFlags flags, GPid *child_pid, GError **error);

// The screen is not looked at: lorvan_vfs_exec_on_screen() is the one that sets DISPLAY.
bool lorvan_vfs_internal_spawn_on_screen(GdkScreen *screen, const char *working_directory,
                                         const Strings &argv, const Strings *envp, GSpawnFlags flags,
                                         GPid *child_pid, GError **error);

enum LorvanVfsCommandKind {
  LORVAN_VFS_COMMAND_INTERNAL,
  LORVAN_VFS_COMMAND_BARE_NAME,
  LORVAN_VFS_COMMAND_PATH,
};

// By the first word of the line.
LorvanVfsCommandKind lorvan_vfs_classify_command(const char *command_line);

// Runs a line through the shell and waits, on any thread. A bare name is looked for in the libexec
// directory, then in the search path. True when the command exits with 0 within `seconds`; one that takes
// longer is killed, with all that it started.
bool lorvan_vfs_run_shell_command(const char *command_line, int niceness, int seconds);
