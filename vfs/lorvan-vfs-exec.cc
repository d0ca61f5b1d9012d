/*
 * Builds one line of shell syntax from a command with field codes, lets GLib split it into
 * arguments, and spawns programs with an environment made for the chosen screen. The command's own
 * text enters the line as syntax and the values of its codes as data, so that a file name cannot
 * change how the line is split. Parsing starts nothing: the caller hands the resulting list to the
 * spawning function. The path codes and the working directory come from one helper, so they agree
 * on what a path's folder is.
 */
#include "vfs/lorvan-vfs-exec.h"

#include <cstring>

#include "util/vusk-environment.h"
#include "util/zov-shell-line.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-internal-command.h"
#include "vfs/lorvan-vfs-launch.h"

namespace {

// What the field codes stand for.
struct Fields {
  GList *path_list;
  const char *icon;
  const char *name;
  const char *desktop_file;
};

}  // namespace

// A capital code stands for all paths, a small one for the first.
static std::optional<Strings> values_of_paths(char code, GList *path_list, GError **error) {
  char kind = g_ascii_tolower(code);
  Strings values;
  for (LorvanVfsPath *path : items<LorvanVfsPath>(path_list)) {
    if (kind == 'u') {
      values.push_back(lorvan_vfs_path_dup_uri(path));
    } else if (kind == 'n') {
      values.push_back(lorvan_vfs_path_get_name(path));
    } else if (LorvanVfsPath *meant = kind == 'd' ? lorvan_vfs_path_get_parent(path) : path) {
      // A path without a parent adds nothing for 'd' and is no error. One that has no local file
      // name fails the whole expansion, rather than being left out of the list unnoticed.
      auto filename = _lorvan_vfs_path_translate_dup_string(meant, LORVAN_VFS_PATH_SCHEME_FILE, error);
      if (!filename)
        return std::nullopt;
      values.push_back(*filename);
    }
    // Only a small code equals its own kind, so 'f' stops after one path and 'F' goes on. The stop
    // comes even if that path gave no value: 'd' does not move on to the second path.
    if (code == kind)
      break;
  }
  return values;
}

// An unknown code, or one whose value is null, expands to nothing and still succeeds.
static bool expand_field_code(ZovShellLine &line, char code, const Fields &fields, GError **error) {
  if (strchr("fFuUdDnN", code)) {
    auto values = values_of_paths(code, fields.path_list, error);
    if (!values)
      return false;
    line.append_values(*values);
  } else if (code == 'i' && fields.icon) {
    line.append_syntax("--icon ");
    line.append_value(fields.icon);
  } else if (code == 'c' && fields.name) {
    line.append_value(fields.name);
  } else if (code == 'k' && fields.desktop_file) {
    line.append_value(fields.desktop_file);
  } else if (code == '%') {
    line.append_syntax("%");
  }
  return true;
}

// Gives an empty view for empty text, which a backslash at the end of the line relies on.
static std::string_view take_character(std::string_view &text) {
  std::string_view first = text.substr(0, 1);
  text.remove_prefix(first.size());
  return first;
}

std::optional<Strings> lorvan_vfs_exec_parse(const char *command_line, bool expand_environment,
                                             GList *path_list, const char *icon, const char *name,
                                             const char *desktop_file, bool terminal, GError **error) {
  ZovShellLine line(ZovShellLine::kWordSplitter);
  if (Strings emulator = terminal ? _lorvan_vfs_terminal_argv() : Strings(); !emulator.empty()) {
    line.append_value(emulator.front());
    line.append_syntax(" " + emulator.back() + " ");
  }

  Fields fields{path_list, icon, name, desktop_file};
  for (std::string_view rest = command_line; !rest.empty();) {
    std::string_view character = take_character(rest);
    // A "%" that ends the line has no code and is kept as text by the last branch.
    if (character == "%" && !rest.empty()) {
      if (!expand_field_code(line, take_character(rest).front(), fields, error))
        return std::nullopt;
    } else if (character == "$" && expand_environment) {
      line.append_syntax(vusk_take_variable(rest));
    } else if (character == "\\" && expand_environment) {
      // The character after the backslash skips the tests above: "\$HOME" reaches the shell parser
      // as "$HOME", which it does not expand.
      line.append_syntax(take_character(rest));
    } else {
      line.append_syntax(character);
    }
  }

  char **argv;
  // An empty line is an error to GLib, so "%c" without a name fails here.
  if (!g_shell_parse_argv(line.text().c_str(), nullptr, &argv, error))
    return std::nullopt;
  return take_strings(argv);
}

bool lorvan_vfs_exec_on_screen(GdkScreen *screen, const char *working_directory, const Strings &argv,
                               const Strings *envp, GSpawnFlags flags, GError **error, GPid *child_pid) {
  Strings environment = envp ? *envp : take_strings(g_get_environ());
  // The old DISPLAY goes before the new one is added, so that there are not two.
  std::erase_if(environment, [](const std::string &variable) {
    return variable.starts_with("DESKTOP_STARTUP_ID") || variable.starts_with("DISPLAY");
  });
  if (GdkScreen *target = screen ? screen : gdk_screen_get_default())
    environment.push_back("DISPLAY=" + take_string(gdk_screen_make_display_name(target)));
  return lorvan_vfs_internal_spawn_async(working_directory, argv, &environment, flags, child_pid, error);
}

bool lorvan_vfs_exec_sync(const char *command_fmt, GError **error, ...) {
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  g_return_val_if_fail(command_fmt != NULL, false);
  va_list arguments;
  va_start(arguments, error);
  std::string command_line = vstrprintf(command_fmt, arguments);
  va_end(arguments);

  Owned<char> complaint;
  int status;
  if (!g_spawn_command_line_sync(command_line.c_str(), nullptr, out(complaint), &status, error))
    return false;
  if (status == 0)
    return true;

  // Whoever shows the message ends the sentence.
  std::string message = zov_str_make_valid(zov_str_trim(complaint.get()));
  // For a message of nothing but dots the search gives npos, and npos + 1 is 0, so all of it is
  // erased and the fallback text is used.
  message.erase(message.find_last_not_of('.') + 1);
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_FAILED,
                      message.empty() ? _("Unknown error") : message.c_str());
  return false;
}

std::optional<std::string> _lorvan_vfs_exec_working_directory(GList *path_list) {
  // Errors are dropped here: an empty list, a first path without a parent and a folder without a
  // local name all give nothing.
  auto folders = values_of_paths('d', path_list, nullptr);
  if (!folders || folders->empty())
    return std::nullopt;
  return folders->front();
}
