// The half of the application that opens windows.
#include "app/actions/lorvan-application-private.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-launcher.h"
#include "app/actions/lorvan-show-renamer.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-util.h"
#include "app/window/lorvan-window.h"
#include "util/zov-string.h"

// The application also keeps toplevels of other kinds, which are left out here.
List<GtkWidget *> lorvan_application_get_windows(LorvanApplication *self) {
  List<GtkWidget *> windows;
  for (const auto &toplevel : priv(self).windows) {
    if (LORVAN_IS_WINDOW(toplevel.window))
      windows.push_back(toplevel.window);
  }
  return windows;
}

GtkWidget *lorvan_application_open_window(LorvanApplication *self, LorvanFile *directory, GdkScreen *screen) {
  std::string role = strprintf("Lorvan-%u-%u", guint(time(nullptr)), g_random_int());
  // The pointer is weak because changing the folder may destroy the window. It is then null, both
  // in the checks below and for the caller, who also gets null when the window is destroyed here
  // for want of a folder.
  Weak window = gtk_widget_new(lorvan_window_get_type(), "role", role.c_str(), "screen",
                               screen ? screen : gdk_screen_get_default(), nullptr);
  lorvan_application_take_window(self, GTK_WINDOW(window.get()));
  lorvan_window_set_current_directory(LORVAN_WINDOW(window), directory);

  // A window that refused its folder has nothing to show.
  if (window && lorvan_window_get_current_directory(LORVAN_WINDOW(window)))
    gtk_widget_show(window);
  else if (window)
    gtk_widget_destroy(window);
  return window;
}

GtkWidget *lorvan_application_open_folder_window(LorvanApplication *self, LorvanFile *directory,
                                                 GdkScreen *screen) {
  // The first window opens in this process whatever the preference says, unless it runs as a
  // daemon. Otherwise "in-new-process" hands the folder to a launcher, and the null returned means
  // that no window was made here, not that opening failed.
  bool occupied = lorvan_application_has_windows(self) || priv(self).daemon;
  if (!occupied || !get_property<bool>(priv(self).preferences, "in-new-process"))
    return lorvan_application_open_window(self, directory, screen);
  lorvan_launcher_open_file(lorvan_launcher_new(true, screen).get(), directory, false);
  return nullptr;
}

static Ref<LorvanFile> resolve_name(const char *working_directory, const std::string &name, GError **error) {
  if (g_path_is_absolute(name.c_str()))
    return lorvan_file_get_for_uri(name.c_str(), error);
  std::string local = join_path(working_directory, name);
  // A name without a scheme is taken relative to the working directory: "a.txt" in "/tmp" becomes
  // "/tmp/a.txt".
  if (!lorvan_util_has_uri_scheme(name.c_str()))
    return lorvan_file_get_for_uri(local.c_str(), error);

  // "notes:1" only looks like a URI.
  if (auto file = lorvan_file_get_for_uri(name.c_str(), error))
    return file;
  // The second attempt reports no error of its own. If it fails too, the caller sees why the name
  // failed as a URI; if it succeeds, that first error is cleared, so a file never comes back
  // together with an error.
  auto file = lorvan_file_get_for_uri(local.c_str(), nullptr);
  if (file)
    g_clear_error(error);
  return file;
}

bool lorvan_application_process_filenames(LorvanApplication *, const char *working_directory,
                                          const Strings &names, GdkScreen *screen, GError **error) {
  // All names are resolved before the first file is launched, so one bad name among three means
  // that none of them opens. That failure is both shown and returned.
  List<Ref<LorvanFile>> files;
  Owned<GError> failure;
  for (const std::string &name : names) {
    auto file = resolve_name(working_directory, name, out(failure));
    if (!file) {
      std::string shown = zov_str_cap_shown(take_string(g_filename_display_name(name.c_str())));
      lorvan_dialogs_show_error(screen, failure.get(), _("Failed to open \"%s\""), shown.c_str());
      g_set_error(error, failure->domain, failure->code, _("Failed to open \"%s\": %s"), shown.c_str(),
                  failure->message);
      return false;
    }
    files.push_back(file);
  }

  for (LorvanFile *file : files) {
    // A failed launch is shown and stops the remaining files, but the result stays true and error
    // is not set: false is kept for names that could not be resolved.
    if (!lorvan_file_launch(file, screen, out(failure))) {
      lorvan_dialogs_show_error(screen, failure.get(), _("Failed to open \"%s\""),
                                lorvan_file_get_shown_name(file).c_str());
      break;
    }
  }
  return true;
}

bool lorvan_application_bulk_rename(LorvanApplication *, const char *working_directory, const Strings &names,
                                    bool standalone, GdkScreen *screen, bool may_spawn, GError **error) {
  auto directory = lorvan_file_get_for_uri(working_directory, error);
  if (!directory)
    return false;
  // One name that cannot be resolved ends the call before the dialog appears, so a partial list is
  // not offered for renaming. Errors are returned and not shown here, unlike in
  // lorvan_application_process_filenames.
  List<Ref<LorvanFile>> files;
  for (const std::string &name : names) {
    auto file = resolve_name(working_directory, name, error);
    if (!file)
      return false;
    files.push_back(file);
  }
  lorvan_show_renamer_dialog(screen ? screen : gdk_screen_get_default(), directory, files, standalone,
                             may_spawn);
  return true;
}
