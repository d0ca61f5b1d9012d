/*
 * Opens URIs by one of two routes, chosen by scheme in lorvan_vfs_mime_open_URI_as(). A "file" URI
 * goes to lorvan_vfs_mime_handler_default_exec(), which runs the file itself or hands it to the
 * default application for its MIME type. Any other scheme is turned into a preferred program, from
 * helpers.rc or else from the first installed one in a built-in list, and that program is started
 * with the URI, inside a terminal if it is a text mode one. Failures travel up as false or a
 * LorvanVfsOpenResult, with the reason in the GError where there is one.
 */
#include "vfs/lorvan-vfs-launch.h"

#include <algorithm>
#include <cstring>

#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-exec.h"
#include "vfs/lorvan-vfs-mailto.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

using Pair = std::pair<std::string_view, const char *>;

// A scheme that is missing here serves as its own category, which is also how "WebBrowser" itself
// can be passed in place of a scheme.
constexpr Pair kCategoryOfProtocol[] = {
    {"http", "WebBrowser"},   {"https", "WebBrowser"},  {"ftp", "WebBrowser"},
    {"gopher", "WebBrowser"}, {"mailto", "MailReader"},
};

// Order is preference: first_installed() takes the first name that it finds.
constexpr const char *kWebBrowsers[] = {
    "sensible-browser", "firefox",   "iceweasel", "mozilla", "seamonkey", "epiphany", "chromium",
    "konqueror",        "galeon",    "chrome",    "opera",   "netscape",  "safari",   "dillo",
    "midori",           "encompass", "links",     "lynx",    "w3m"};

constexpr const char *kTerminalEmulators[] = {
    "x-terminal-emulator", "xterm", "urxvt",          "gnome-terminal", "konsole",
    "lxterminal",          "rxvt",  "vusk4-terminal", "Eterm",          "aterm"};

// Every other terminal takes "-e".
constexpr Pair kTerminalCommands[] = {
    {"vusk4-terminal", "vusk4-terminal -x"},
    {"gnome-terminal", "gnome-terminal -x"},
    {"eterm", "Eterm --exec"},
    {"Eterm", "Eterm --exec"},
};

// Compared with the whole program name, as chosen by the user or taken from a list.
constexpr std::string_view kTextModePrograms[] = {"mutt", "w3m", "lynx", "links"};

// The result may be the fallback pointer itself, so the fallback must live as long as the result
// is used.
static const char *look_up(const auto &table, std::string_view key, const char *fallback) {
  auto row = std::ranges::find(table, key, &Pair::first);
  return row == std::end(table) ? fallback : row->second;
}

// Applications

static bool _lorvan_vfs_mime_handler_execute_once(LorvanVfsMimeHandler *handler, GdkScreen *screen,
                                                  GList *path_list, const Strings *envp, GError **error) {
  bool terminal = lorvan_vfs_mime_handler_get_flags(handler) & LORVAN_VFS_MIME_HANDLER_REQUIRES_TERMINAL;
  auto argv = lorvan_vfs_exec_parse(lorvan_vfs_mime_handler_get_command(handler), true, path_list,
                                    lorvan_vfs_mime_handler_get_icon(handler),
                                    lorvan_vfs_mime_handler_get_name(handler), nullptr, terminal, error);
  // A command that cannot be parsed leaves argv empty, and nothing is started.
  return argv && lorvan_vfs_exec_on_screen(screen, c_str(_lorvan_vfs_exec_working_directory(path_list)),
                                           *argv, envp, G_SPAWN_SEARCH_PATH, error);
}

bool lorvan_vfs_mime_handler_exec_with_env(LorvanVfsMimeHandler *mime_handler, GdkScreen *screen,
                                           GList *path_list, const Strings *envp, GError **error) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_HANDLER(mime_handler), false);
  g_return_val_if_fail(screen == NULL || GDK_IS_SCREEN(screen), false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);

  // Without paths the application is still started, once. A handler that takes several files gets
  // the whole list in a single command line.
  if (!path_list ||
      (lorvan_vfs_mime_handler_get_flags(mime_handler) & LORVAN_VFS_MIME_HANDLER_SUPPORTS_MULTI))
    return _lorvan_vfs_mime_handler_execute_once(mime_handler, screen, path_list, envp, error);
  for (LorvanVfsPath *path : items<LorvanVfsPath>(path_list)) {
    auto one = List<LorvanVfsPath *>::of(path);
    // Stopping at the first failure also means that error is set at most once. Applications
    // already started for earlier paths keep running.
    if (!_lorvan_vfs_mime_handler_execute_once(mime_handler, screen, one, envp, error))
      return false;
  }
  return true;
}

bool lorvan_vfs_mime_handler_exec(LorvanVfsMimeHandler *mime_handler, GdkScreen *screen, GList *path_list,
                                  GError **error) {
  return lorvan_vfs_mime_handler_exec_with_env(mime_handler, screen, path_list, nullptr, error);
}

static LorvanVfsOpenResult result_of(bool opened) {
  return opened ? LorvanVfsOpenResult::kOpened : LorvanVfsOpenResult::kFailed;
}

LorvanVfsOpenResult lorvan_vfs_mime_handler_default_exec(const char *identifier, const LorvanVfsInfo *info,
                                                         GdkScreen *screen, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, LorvanVfsOpenResult::kFailed);
  g_return_val_if_fail(NULL == screen || GDK_IS_SCREEN(screen), LorvanVfsOpenResult::kFailed);

  auto path = lorvan_vfs_path_new(identifier, error);
  if (!path)
    return LorvanVfsOpenResult::kFailed;
  // The second call has an info, so this goes one level deep at most.
  if (!info) {
    auto read = _lorvan_vfs_info_new_for_path(path, error);
    return read ? lorvan_vfs_mime_handler_default_exec(identifier, read, screen, error)
                : LorvanVfsOpenResult::kFailed;
  }

  if (info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE) {
    // Asked before anything runs. The caller learns of the launcher through the result, not
    // through error.
    if (lorvan_vfs_info_get_untrusted_command(info))
      return LorvanVfsOpenResult::kUntrustedLauncher;
    return result_of(lorvan_vfs_info_execute(info, screen, nullptr, nullptr, error));
  }
  auto application =
      lorvan_vfs_mime_database_get_default_application(_lorvan_vfs_mime_database, info->mime_info);
  // error is left unset here, so that the caller can word the message itself.
  if (!application)
    return LorvanVfsOpenResult::kNoApplication;
  auto paths = LorvanVfsPathList::of(path);
  return result_of(lorvan_vfs_mime_handler_exec(LORVAN_VFS_MIME_HANDLER(application), screen, paths, error));
}

// Preferred programs

static std::optional<std::string> first_installed(const auto &programs) {
  for (const auto &program : programs) {
    if (zov_find_program(program))
      return program;
  }
  return std::nullopt;
}

// The user's choice for the exact protocol wins over the one for its category: for "https",
// helpers.rc is searched for "https", then for "WebBrowser", and only then are the known browsers
// tried. A protocol without a category, such as "irc", has no built-in list and gives nothing
// unless helpers.rc names a program.
std::optional<std::string> lorvan_vfs_get_default_protocol_handler(const char *protocol) {
  g_return_val_if_fail(protocol != NULL, std::nullopt);
  const char *category = look_up(kCategoryOfProtocol, protocol, protocol);
  if (auto helpers = vusk_rc_open_config(VUSK_RESOURCE_CONFIG, "vusk4/helpers.rc", true)) {
    for (const char *key : {protocol, category}) {
      // Returning copies the text into a string while the open config still holds it.
      if (const char *chosen = vusk_rc_read_entry(helpers.get(), key))
        return chosen;
    }
  }

  if (g_str_equal(category, "WebBrowser"))
    return first_installed(kWebBrowsers);
  if (g_str_equal(category, "MailReader"))
    return first_installed(lorvan_vfs_mailto_known_programs());
  if (g_str_equal(category, "TerminalEmulator"))
    return first_installed(kTerminalEmulators);
  return std::nullopt;
}

Strings _lorvan_vfs_terminal_argv() {
  auto terminal = lorvan_vfs_get_default_protocol_handler("TerminalEmulator");
  if (!terminal)
    return {};
  // "xterm" has no row and becomes "xterm -e", while "gnome-terminal" becomes "gnome-terminal -x".
  // The temporary behind c_str() lives until the end of this statement, by which time command has
  // its own copy.
  std::string command = look_up(kTerminalCommands, *terminal, (*terminal + " -e").c_str());
  size_t space = command.find(' ');
  auto program = zov_find_program(command.substr(0, space));
  // Everything after the first space stays one argument, so a row may hold one option and no more.
  // The command to run is appended by the caller.
  return program ? Strings{*program, command.substr(space + 1)} : Strings();
}

static std::optional<std::string> _lorvan_vfs_find_program(const std::string &name) {
  if (auto program = zov_find_program(name))
    return program;
  // A name that is not installed as it stands is tried without its role: "firefox-browser" is
  // looked for again as "firefox".
  for (std::string_view role : {"-browser", "-mailer", "-navigator"}) {
    if (name.ends_with(role))
      return zov_find_program(name.substr(0, name.size() - role.size()));
  }
  return std::nullopt;
}

// A program that is unpacked into a folder of its own expects to be started there.
static std::optional<std::string> own_folder_of(const std::string &program) {
  // "/opt/viewer/viewer" gives "/opt/viewer", while "/usr/bin/viewer" gives nothing and leaves the
  // working directory alone.
  std::string folder = zov_filename_folder(program);
  return folder.ends_with("/bin") ? std::nullopt : std::optional(folder);
}

// Returns false so that a caller can set the error and fail in one statement.
static bool nothing_opens(const char *uri, GError **error) {
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_NOENT, _("No application is installed that opens \"%s\""),
              zov_str_make_valid(uri).c_str());
  return false;
}

// Reports an unsuccessful end later, from the main loop, so the Watch carries its own copies of
// the name and the callback. GLib deletes it through the last argument once the watch is gone. The
// watch reaps the child, so nothing else may wait for it.
static void watch_for_failure(GPid child, const std::string &name,
                              const LorvanVfsFailureFunc &ended_in_failure) {
  struct Watch {
    std::string name;
    LorvanVfsFailureFunc ended_in_failure;
  };
  auto exited = [](GPid pid, int status, gpointer data) {
    g_spawn_close_pid(pid);
    auto *watch = static_cast<Watch *>(data);
    Owned<GError> error;
    if (g_spawn_check_wait_status(status, out(error)))
      return;
    // The name goes in front because the message from GLib speaks just of a child process; domain
    // and code are kept for callers that compare them.
    watch->ended_in_failure(
        own(g_error_new(error->domain, error->code, "%s: %s", watch->name.c_str(), error->message)).get());
  };
  g_child_watch_add_full(G_PRIORITY_DEFAULT, child, exited, new Watch{name, ended_in_failure},
                         [](gpointer data) { delete static_cast<Watch *>(data); });
}

static bool _lorvan_vfs_launch_protocol_handler(GdkScreen *screen, const std::string &name, const char *uri,
                                                GError **error,
                                                const LorvanVfsFailureFunc &ended_in_failure) {
  bool needs_terminal = std::ranges::count(kTextModePrograms, name) > 0;
  Strings argv = needs_terminal ? _lorvan_vfs_terminal_argv() : Strings();
  auto program = _lorvan_vfs_find_program(name);
  // A text mode program without a terminal could not show anything, so it is treated like one that
  // is not installed.
  if (!program || (needs_terminal && argv.empty()))
    return nothing_opens(uri, error);

  // The terminal and its option come first, if needed: {"/usr/bin/xterm", "-e", "/usr/bin/lynx",
  // URI}.
  argv.push_back(*program);
  for (const std::string &argument : lorvan_vfs_mailto_arguments(name, uri).value_or(Strings{uri}))
    argv.push_back(argument);
  GPid child = 0;
  // GLib reaps the child itself by default, and its exit status would then be lost to the watch.
  auto flags = ended_in_failure ? G_SPAWN_DO_NOT_REAP_CHILD : G_SPAWN_DEFAULT;
  if (!lorvan_vfs_exec_on_screen(screen, c_str(own_folder_of(*program)), argv, nullptr, flags, error, &child))
    return false;
  if (ended_in_failure)
    watch_for_failure(child, name, ended_in_failure);
  return true;
}

std::string _lorvan_vfs_uri_get_scheme(const char *uri) {
  size_t length = strcspn(uri, ":/");
  return uri[length] == ':' ? std::string(uri, length) : "file";
}

// ended_in_failure is passed on for preferred programs; an application that opens a local file is
// not watched.
bool lorvan_vfs_mime_open_URI_as(const char *URI, GdkScreen *screen, const char *scheme, GError **error,
                                 const LorvanVfsFailureFunc &ended_in_failure) {
  g_return_val_if_fail(URI != NULL, false);
  std::string protocol = scheme ? scheme : _lorvan_vfs_uri_get_scheme(URI);
  if (protocol != "file") {
    auto program = lorvan_vfs_get_default_protocol_handler(protocol.c_str());
    return program ? _lorvan_vfs_launch_protocol_handler(screen, *program, URI, error, ended_in_failure)
                   : nothing_opens(URI, error);
  }

  LorvanVfsOpenResult result = lorvan_vfs_mime_handler_default_exec(URI, nullptr, screen, error);
  if (result == LorvanVfsOpenResult::kNoApplication)
    return nothing_opens(URI, error);
  // Nobody is here to ask about it.
  if (result == LorvanVfsOpenResult::kUntrustedLauncher)
    return _lorvan_vfs_refuse_untrusted_launcher(lorvan_vfs_path_new(URI, nullptr).get(), error);
  return result == LorvanVfsOpenResult::kOpened;
}

bool lorvan_vfs_mime_open_URI(const char *URI, GdkScreen *screen, GError **error) {
  return lorvan_vfs_mime_open_URI_as(URI, screen, nullptr, error);
}
