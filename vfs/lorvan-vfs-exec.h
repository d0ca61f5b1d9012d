// Turns the command line of a desktop entry into arguments, and starts programs on a screen.
#pragma once

#include "vfs/lorvan-vfs-path.h"

// Expands the field codes, and with `expand_environment` also "$NAME" and backslashes. Whatever quotes
// surround a code, its value arrives as data. The four pointers in the middle may be null.
std::optional<Strings> lorvan_vfs_exec_parse(const char *command_line, bool expand_environment,
                                             GList *path_list, const char *icon, const char *name,
                                             const char *desktop_file, bool terminal, GError **error);

// Starts a program or an internal command with the screen's DISPLAY. A null `envp` is the process's own.
// `child_pid` is set only with G_SPAWN_DO_NOT_REAP_CHILD, and the caller then waits for the child.
bool lorvan_vfs_exec_on_screen(GdkScreen *screen, const char *working_directory, const Strings &argv,
                               const Strings *envp, GSpawnFlags flags, GError **error,
                               GPid *child_pid = nullptr);

// Runs the formatted command line and waits. When it fails, its error output becomes the message.
bool lorvan_vfs_exec_sync(const char *command_fmt, GError **error, ...) G_GNUC_PRINTF(1, 3);

// The local name of the folder of the first path, where a program that is given these paths is started.
std::optional<std::string> _lorvan_vfs_exec_working_directory(GList *path_list);
