// The operations on a file that need the application, a dialog or the clipboard.
#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-show-chooser.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-util.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-launch.h"

namespace {

enum LauncherAnswer { kMarkExecutable = 1, kLaunchAnyway };

}  // namespace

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
  auto where = own(g_filename_display_name(lorvan_vfs_path_dup_string(path).c_str()));
  std::string question =
      strprintf(_("Run the untrusted launcher \"%s\"?"), lorvan_vfs_path_dup_display_name(path).c_str());
  std::string detail = strprintf(_("The launcher \"%s\" is not marked executable, and it is not an installed "
                                   "application. Launching it runs this command:\n\n%s\n\nLaunch it only if "
                                   "you trust where the file came from."),
                                 where.get(), command_as_shown(command).c_str());
  GtkWidget *dialog = lorvan_dialogs_new_message(GTK_MESSAGE_WARNING, question, detail);
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("Mark _Executable"),
                         kMarkExecutable, _("_Launch Anyway"), kLaunchAnyway, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  return lorvan_dialogs_run_once(parent, dialog);
}

LorvanFileRunResult lorvan_file_run(LorvanFile *file, gpointer parent, GList *paths, GError **error) {
  auto held = retain(file);
  GdkScreen *screen = lorvan_util_parse_parent(parent);
  auto command = lorvan_vfs_info_get_untrusted_command(lorvan_file_get_info(file));
  if (!command)
    return lorvan_file_execute(file, screen, paths, error) ? LorvanFileRunResult::kRan
                                                           : LorvanFileRunResult::kFailed;

  int answer = ask_about_launcher(parent, file, *command);
  if (answer != kMarkExecutable && answer != kLaunchAnyway)
    return LorvanFileRunResult::kDeclined;
  // The dialog gave the file time to change: only the command that it showed may be marked or run. What the
  // user asked to mark runs only once it is marked, so that a launcher that stays untrusted runs only by
  // Launch Anyway.
  LorvanVfsInfo *info = lorvan_file_get_info(file);
  if (answer == kMarkExecutable) {
    Owned<GError> failure;
    if (!lorvan_vfs_info_mark_executable(info, command->c_str(), out(failure))) {
      lorvan_dialogs_show_error(parent, failure.get(),
                                _("The launcher \"%s\" could not be made executable, and did not run"),
                                lorvan_vfs_path_dup_display_name(lorvan_file_get_path(file)).c_str());
      return LorvanFileRunResult::kNotMarked;
    }
  }
  if (!lorvan_vfs_info_execute_approved(info, screen, paths, nullptr, command->c_str(), error))
    return LorvanFileRunResult::kFailed;
  return LorvanFileRunResult::kRan;
}

bool lorvan_file_launch(LorvanFile *file, gpointer parent, GError **error) {
  GdkScreen *screen = lorvan_util_parse_parent(parent);
  if (lorvan_file_is_directory(file)) {
    lorvan_application_open_folder_window(lorvan_application_get().get(), file, screen);
    return true;
  }

  // Without a complete record the layer reads its own, and says why that fails.
  LorvanVfsInfo *info = lorvan_file_get_info(file);
  if (info->flags & LORVAN_VFS_FILE_FLAGS_QUICK)
    info = nullptr;
  else if (info->flags & LORVAN_VFS_FILE_FLAGS_EXECUTABLE)
    return lorvan_file_run(file, parent, nullptr, error) != LorvanFileRunResult::kFailed;
  auto result = lorvan_vfs_mime_handler_default_exec(lorvan_file_get_uri(file).c_str(), info, screen, error);
  if (result == LorvanVfsOpenResult::kNoApplication)
    lorvan_show_chooser_dialog(parent, file, true);
  return result != LorvanVfsOpenResult::kFailed;
}
