// The operations on a file that need the application, a dialog or the clipboard.
#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-show-chooser.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-util.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-launch.h"
#include "vfs/lorvan-vfs-util.h"

namespace {

enum LauncherAnswer { kMarkExecutable = 1, kLaunchAnyway };

}  // namespace

// As many links in a row as the file system layer follows.
constexpr int kMaxLinkDepth = 16;

// The command on one line, with each character that would break the line, reorder the text around it or draw
// nothing written out as an escape, so that all of it is seen as it runs. A backslash is doubled, as a
// desktop entry writes it, so that an escape cannot be mistaken for the characters that spell it.
static std::string command_as_shown(const std::string &command) {
  std::string text = zov_str_make_valid(command), shown;
  for (const char *p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    GUnicodeType type = g_unichar_type(c);
    if (c == '\\')
      shown += "\\\\";
    else if (c == '\n')
      shown += "\\n";
    else if (c == '\t')
      shown += "\\t";
    else if (c == '\r')
      shown += "\\r";
    else if (type == G_UNICODE_CONTROL || type == G_UNICODE_LINE_SEPARATOR ||
             type == G_UNICODE_PARAGRAPH_SEPARATOR || zov_unichar_is_default_ignorable(c))
      shown += c <= 0xFFFF ? strprintf("\\u%04X", c) : strprintf("\\U%08X", c);
    else
      shown.append(p, g_utf8_skip[static_cast<guchar>(*p)]);
  }
  return zov_str_cap_shown(shown);
}

// Names the file by its name on disk, since the name that the launcher gives itself may pose as another.
static int ask_about_launcher(gpointer parent, LorvanFile *file, const std::string &command) {
  LorvanVfsPath *path = lorvan_file_get_path(file);
  std::string where = take_string(g_filename_display_name(lorvan_vfs_path_dup_string(path).c_str()));
  std::string question =
      strprintf(_("Run the untrusted launcher \"%s\"?"), lorvan_vfs_path_dup_display_name(path).c_str());
  std::string detail = strprintf(_("The launcher \"%s\" is not marked executable, and it is not an installed "
                                   "application. Launching it runs this command:\n\n%s\n\nLaunch it only if "
                                   "you trust where the file came from."),
                                 where.c_str(), command_as_shown(command).c_str());
  GtkWidget *dialog = lorvan_dialogs_new_message(GTK_MESSAGE_WARNING, question, detail);
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("Mark _Executable"),
                         kMarkExecutable, _("_Launch Anyway"), kLaunchAnyway, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  return lorvan_dialogs_run_once(parent, dialog);
}

static LorvanFileRunResult launch(LorvanFile *file, gpointer parent, int links, GError **error);

// A link to a local file opens that file as the user would open it, so that a launcher that it leads to is
// asked about and a file without an application gets one chosen. A link to a folder opens it with the
// application for folders, as a link to anything else goes to its scheme's program. None hands on the files
// dropped on it.
static std::optional<LorvanFileRunResult> follow_link(LorvanFile *file, gpointer parent, int links,
                                                      GError **error) {
  auto target = lorvan_vfs_info_get_linked_file(lorvan_file_get_info(file));
  if (!target)
    return std::nullopt;
  // A link may lead to another, and so back to itself.
  if (links == kMaxLinkDepth) {
    lorvan_vfs_set_error_from_errno(error, ELOOP);
    return LorvanFileRunResult::kFailed;
  }
  auto linked = lorvan_file_get_for_uri(target->c_str(), error);
  if (!linked)
    return LorvanFileRunResult::kFailed;
  if (lorvan_file_is_directory(linked.get()))
    return lorvan_vfs_mime_open_URI(lorvan_file_get_uri(linked.get()).c_str(),
                                    lorvan_util_parse_parent(parent), error)
               ? LorvanFileRunResult::kRan
               : LorvanFileRunResult::kFailed;
  return launch(linked.get(), parent, links + 1, error);
}

// A launcher that showed the name of a document when it was to run (another took the place of the one that
// was listed, or of the one that the user was asked about) is offered to open with an application, as one
// that is listed so is: it did not run.
static LorvanFileRunResult outcome(LorvanFile *file, gpointer parent, bool ran, Owned<GError> failure,
                                   GError **error) {
  if (ran)
    return LorvanFileRunResult::kRan;
  if (lorvan_vfs_info_error_is_posing(failure.get())) {
    lorvan_show_chooser_dialog(parent, file, true);
    return LorvanFileRunResult::kDeclined;
  }
  g_propagate_error(error, failure.release());
  return LorvanFileRunResult::kFailed;
}

static LorvanFileRunResult run(LorvanFile *file, gpointer parent, GList *paths, int links, GError **error) {
  auto held = retain(file);
  if (auto followed = follow_link(file, parent, links, error))
    return *followed;
  GdkScreen *screen = lorvan_util_parse_parent(parent);
  auto shown = lorvan_vfs_info_get_untrusted_launcher(lorvan_file_get_info(file));
  Owned<GError> failure;
  if (!shown) {
    bool ran = lorvan_file_execute(file, screen, paths, out(failure));
    return outcome(file, parent, ran, std::move(failure), error);
  }

  int answer = ask_about_launcher(parent, file, shown->command);
  if (answer != kMarkExecutable && answer != kLaunchAnyway)
    return LorvanFileRunResult::kDeclined;
  // The dialog gave the file time to change, or another time to take its name: only the file that it showed,
  // with the command that it showed, may be marked, and only that command run. What the user asked to mark
  // runs only once it is marked, so that a launcher that stays untrusted runs only by Launch Anyway.
  LorvanVfsInfo *info = lorvan_file_get_info(file);
  if (answer == kMarkExecutable) {
    if (!lorvan_vfs_info_mark_executable(info, *shown, out(failure))) {
      lorvan_dialogs_show_error(parent, failure.get(),
                                _("The launcher \"%s\" could not be made executable, and did not run"),
                                lorvan_vfs_path_dup_display_name(lorvan_file_get_path(file)).c_str());
      return LorvanFileRunResult::kNotMarked;
    }
  }
  bool ran =
      lorvan_vfs_info_execute_approved(info, screen, paths, nullptr, shown->command.c_str(), out(failure));
  return outcome(file, parent, ran, std::move(failure), error);
}

LorvanFileRunResult lorvan_file_run(LorvanFile *file, gpointer parent, GList *paths, GError **error) {
  return run(file, parent, paths, 0, error);
}

static LorvanFileRunResult launch(LorvanFile *file, gpointer parent, int links, GError **error) {
  GdkScreen *screen = lorvan_util_parse_parent(parent);
  if (lorvan_file_is_directory(file)) {
    lorvan_application_open_folder_window(lorvan_application_get().get(), file, screen);
    return LorvanFileRunResult::kRan;
  }

  // Without a complete record the layer reads its own, and says why that fails.
  LorvanVfsInfo *info = lorvan_file_get_info(file);
  if (info->flags & LORVAN_VFS_FILE_FLAGS_QUICK)
    info = nullptr;
  else if (info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE)
    return run(file, parent, nullptr, links, error);
  auto result = lorvan_vfs_mime_handler_default_exec(lorvan_file_get_uri(file).c_str(), info, screen, error);
  // A launcher that the layer's own reading finds untrusted is asked about as every other is.
  if (result == LorvanVfsOpenResult::kUntrustedLauncher)
    return run(file, parent, nullptr, links, error);
  if (result == LorvanVfsOpenResult::kNoApplication)
    lorvan_show_chooser_dialog(parent, file, true);
  return result == LorvanVfsOpenResult::kFailed ? LorvanFileRunResult::kFailed : LorvanFileRunResult::kRan;
}

bool lorvan_file_launch(LorvanFile *file, gpointer parent, GError **error) {
  return launch(file, parent, 0, error) != LorvanFileRunResult::kFailed;
}
