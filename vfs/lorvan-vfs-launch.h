// Opens files with applications, and other URIs with the user's preferred programs. Main thread only; a
// null screen is the default one.
#pragma once

#include "vfs/lorvan-vfs-info.h"

struct LorvanVfsMimeHandler;

// Once for all paths if the handler takes several, else once for each until one fails.
bool lorvan_vfs_mime_handler_exec(LorvanVfsMimeHandler *mime_handler, GdkScreen *screen, GList *path_list,
                                  GError **error);
bool lorvan_vfs_mime_handler_exec_with_env(LorvanVfsMimeHandler *mime_handler, GdkScreen *screen,
                                           GList *path_list, const Strings *envp, GError **error);

// Scoped, so that "no application" cannot be taken for true.
enum class LorvanVfsOpenResult {
  kFailed,
  kOpened,
  kNoApplication,
  // An untrusted launcher (lorvan_vfs_info_get_untrusted_command): nothing ran and no error is set, since
  // only the caller can ask the user about it.
  kUntrustedLauncher,
};

// Runs an executable file but an untrusted launcher, and opens any other with its default application.
// `info` may be null.
LorvanVfsOpenResult lorvan_vfs_mime_handler_default_exec(const char *identifier, const LorvanVfsInfo *info,
                                                         GdkScreen *screen, GError **error);

// Gets why a program that was started ended in failure, on the main thread.
using LorvanVfsFailureFunc = std::function<void(GError *error)>;

// `scheme` may also be a category such as "WebBrowser"; null stands for the URI's own. A preferred
// program may start and only then find that it cannot show the URI, as one that looks for a browser does:
// when `ended_in_failure` is given, it hears of such a program's unsuccessful end.
bool lorvan_vfs_mime_open_URI_as(const char *URI, GdkScreen *screen, const char *scheme,
                                 GError **error = nullptr, const LorvanVfsFailureFunc &ended_in_failure = {});
bool lorvan_vfs_mime_open_URI(const char *URI, GdkScreen *screen, GError **error = nullptr);

// The scheme by which the functions above open a URI without one given: "file" for a local name.
std::string _lorvan_vfs_uri_get_scheme(const char *URI);

// The program for a protocol, or for "WebBrowser", "MailReader" or "TerminalEmulator".
std::optional<std::string> lorvan_vfs_get_default_protocol_handler(const char *protocol);

// The terminal emulator and its option for running a command; empty when there is none.
Strings _lorvan_vfs_terminal_argv();
