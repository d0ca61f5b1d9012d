// Running the file that a record describes: a program, or a desktop entry.
#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "vfs/lorvan-vfs-exec.h"
#include "vfs/lorvan-vfs-info.h"
#include "vfs/lorvan-vfs-launch.h"
#include "vfs/lorvan-vfs-util.h"

constexpr int kMaxLinkDepth = 16;

namespace {

struct Launch {
  std::string filename;
  GdkScreen *screen;
  GList *path_list;
  const char *working_directory;
};

}  // namespace

static bool fail(GError **error, const char *message) {
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, message);
  return false;
}

static std::optional<std::string> working_directory_of(const Launch &launch) {
  if (launch.working_directory)
    return launch.working_directory;
  if (launch.path_list)
    return _lorvan_vfs_exec_working_directory(launch.path_list);
  return zov_filename_folder(launch.filename);
}

static bool spawn(const Launch &launch, const std::optional<Strings> &argv, GError **error) {
  return argv && lorvan_vfs_exec_on_screen(launch.screen, c_str(working_directory_of(launch)), *argv, nullptr,
                                           G_SPAWN_SEARCH_PATH, error);
}

static bool run_program(const Launch &launch, GError **error) {
  // The program's own name is no command line: a "%" in it is no field code.
  auto argv = lorvan_vfs_exec_parse("%k %F", false, launch.path_list, nullptr, nullptr,
                                    launch.filename.c_str(), false, error);
  return spawn(launch, argv, error);
}

static bool run_application(const Launch &launch, const VuskRc *entry, GError **error) {
  const char *own_command = vusk_rc_read_entry_untranslated(
      entry, "X-Varnholt-Command-Exec", vusk_rc_read_entry_untranslated(entry, "X-Varnholt-Env-Exec"));
  const char *command = own_command ? own_command : vusk_rc_read_entry_untranslated(entry, "Exec");
  if (!command)
    return fail(error, _("No Exec field specified"));

  auto argv = lorvan_vfs_exec_parse(command, own_command != nullptr, launch.path_list,
                                    vusk_rc_read_entry_untranslated(entry, "Icon"),
                                    vusk_rc_read_entry(entry, "Name"), launch.filename.c_str(),
                                    vusk_rc_read_bool_entry(entry, "Terminal", false), error);
  return spawn(launch, argv, error);
}

static bool follow_link(const Launch &launch, const VuskRc *entry, GError **error) {
  const char *url = vusk_rc_read_entry_untranslated(entry, "URL");
  if (!url)
    return fail(error, _("No URL field specified"));

  // A link may lead to another, and so back to itself.
  static int depth = 0;
  if (depth == kMaxLinkDepth) {
    lorvan_vfs_set_error_from_errno(error, ELOOP);
    return false;
  }
  ++depth;
  bool opened = lorvan_vfs_mime_open_URI(url, launch.screen, error);
  --depth;
  return opened;
}

static bool run_desktop_entry(const Launch &launch, GError **error) {
  auto entry = vusk_rc_open_file(launch.filename.c_str(), true);
  if (!entry)
    return fail(error, _("Failed to parse file"));
  vusk_rc_set_group(entry.get(), G_KEY_FILE_DESKTOP_GROUP);

  std::string_view type = vusk_rc_read_entry_untranslated(entry.get(), "Type", "Application");
  if (type == "Application")
    return run_application(launch, entry.get(), error);
  if (type == "Link")
    return follow_link(launch, entry.get(), error);
  return fail(error, _("Invalid desktop file"));
}

bool lorvan_vfs_info_execute(const LorvanVfsInfo *info, GdkScreen *screen, GList *path_list,
                             const char *working_directory, GError **error) {
  g_return_val_if_fail(info != NULL, false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  g_return_val_if_fail(screen == NULL || GDK_IS_SCREEN(screen), false);
  g_return_val_if_fail(working_directory == NULL || g_path_is_absolute(working_directory), false);

  auto filename = _lorvan_vfs_path_translate_dup_string(info->path, LORVAN_VFS_PATH_SCHEME_FILE, error);
  if (!filename)
    return false;
  Launch launch{*filename, screen, path_list, working_directory};
  return _lorvan_vfs_info_is_desktop_entry(info) ? run_desktop_entry(launch, error)
                                                 : run_program(launch, error);
}
