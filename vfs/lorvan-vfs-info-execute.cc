// Running the file that a record describes: a program, or a desktop entry.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs-disguise.h"
#include "vfs/lorvan-vfs-exec.h"
#include "vfs/lorvan-vfs-info.h"
#include "vfs/lorvan-vfs-launch.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/mime/lorvan-vfs-mime-application.h"

constexpr int kMaxLinkDepth = 16;

namespace {

struct Launch {
  std::string filename;
  GdkScreen *screen;
  GList *path_list;
  const char *working_directory;
  // For a launcher that ran only once the user agreed: the command that the user saw.
  const char *approved_command = nullptr;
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

// The same command that the applications' list would run: the program's own keys come first, and a blank
// one counts as none.
static const char *command_of(const VuskRc *entry, bool *own) {
  return _lorvan_vfs_mime_application_read_command(entry, own);
}

static bool run_application(const Launch &launch, const VuskRc *entry, GError **error) {
  bool own_command = false;
  const char *command = command_of(entry, &own_command);
  if (!command)
    return fail(error, _("No Exec field specified"));

  auto argv = lorvan_vfs_exec_parse(command, own_command, launch.path_list,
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

static bool changed_since_shown(const std::string &filename, GError **error) {
  auto name = own(g_filename_display_basename(filename.c_str()));
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_PERM, _("The launcher \"%s\" has changed since it was shown"),
              name.get());
  return false;
}

// The file may have been rewritten while the user read the question: only what was agreed to may run.
static bool has_approved_command(const VuskRc *entry, const std::string &filename, const char *approved,
                                 GError **error) {
  return (zov_str_equal(vusk_rc_read_entry_untranslated(entry, "Type", "Application"), "Application") &&
          zov_str_equal(command_of(entry, nullptr), approved)) ||
         changed_since_shown(filename, error);
}

// What runs is what was agreed to, from the one reading of the file that was checked.
static bool run_desktop_entry(const Launch &launch, const VuskRc *entry, GError **error) {
  std::string_view type = vusk_rc_read_entry_untranslated(entry, "Type", "Application");
  if (launch.approved_command &&
      !has_approved_command(entry, launch.filename, launch.approved_command, error))
    return false;
  if (type == "Application")
    return run_application(launch, entry, error);
  if (type == "Link")
    return follow_link(launch, entry, error);
  return fail(error, _("Invalid desktop file"));
}

// Installed is what lies, also through links, in the "applications" folder of a data directory. The file is
// found by the name of its descriptor, whatever has taken its own name meanwhile.
static bool is_installed(const std::string &held_name) {
  namespace fs = std::filesystem;
  std::error_code failed;
  fs::path file = fs::canonical(held_name, failed);
  if (failed)
    return false;
  for (const std::string &data : extra_resource_dirs(VUSK_RESOURCE_DATA)) {
    fs::path folder = fs::canonical(fs::path(data) / "applications", failed);
    if (failed)
      continue;
    auto [end, inside] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (end == folder.end() && inside != file.end())
      return true;
  }
  return false;
}

namespace {

// A desktop entry read from a descriptor that stays open, so that what is read from the file, what is
// checked of it and what is done with it concern the same file, whatever takes its name meanwhile.
struct HeldEntry {
  Fd descriptor;
  struct stat status;
  Owned<VuskRc> entry;  // null for what is no regular file, or too long for a launcher

  // A name of the file that was opened, which the system resolves to it alone.
  std::string name() const { return strprintf("/proc/self/fd/%d", descriptor.get()); }
};

}  // namespace

// Null with errno set when the file cannot be opened.
static std::optional<HeldEntry> hold_desktop_entry(const std::string &filename) {
  // A FIFO that has taken the file's place would block the opening, and then the reading.
  HeldEntry held{Fd(open(filename.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)), {}, nullptr};
  if (!held.descriptor || fstat(held.descriptor.get(), &held.status) != 0)
    return std::nullopt;
  if (!S_ISREG(held.status.st_mode))
    return held;
  std::string contents;
  char buffer[16384];
  for (ssize_t count; (count = read(held.descriptor.get(), buffer, sizeof buffer)) != 0;) {
    if (count > 0)
      contents.append(buffer, count);
    else if (errno != EINTR)
      return std::nullopt;
    if (contents.size() > kLargestDesktopEntry)
      return held;
  }
  held.entry = vusk_rc_open_text(contents);
  vusk_rc_set_group(held.entry.get(), G_KEY_FILE_DESKTOP_GROUP);
  return held;
}

Owned<VuskRc> _lorvan_vfs_read_desktop_entry(const std::string &filename) {
  auto held = hold_desktop_entry(filename);
  return held ? std::move(held->entry) : nullptr;
}

static GQuark posing_error_quark() {
  return g_quark_from_static_string("lorvan-vfs-posing-launcher");
}

bool lorvan_vfs_info_error_is_posing(const GError *error) {
  return error && error->domain == posing_error_quark();
}

// The listing held back what poses, but another file may have taken the name of what it listed since: so the
// very reading that is to run is judged, by the name it would be shown by.
static bool poses_as_document(const HeldEntry &held, const LorvanVfsInfo *info) {
  auto file_name = own(g_filename_display_name(lorvan_vfs_path_get_name(info->path)));
  return _lorvan_vfs_launcher_poses_as_document(held.entry.get(), file_name.get());
}

static bool refuse_posing(const LorvanVfsInfo *info, GError **error) {
  g_set_error(error, posing_error_quark(), 0, _("The launcher \"%s\" shows the name of a document"),
              lorvan_vfs_path_dup_display_name(info->path).c_str());
  return false;
}

static std::optional<LorvanVfsUntrustedLauncher> untrusted_launcher(const HeldEntry &held) {
  if (access(held.name().c_str(), X_OK) == 0)
    return std::nullopt;
  std::string_view type = vusk_rc_read_entry_untranslated(held.entry.get(), "Type", "Application");
  const char *command = command_of(held.entry.get(), nullptr);
  if (type != "Application" || !command || is_installed(held.name()))
    return std::nullopt;
  return LorvanVfsUntrustedLauncher{command, held.status.st_dev, held.status.st_ino};
}

// Nothing also for a launcher that cannot be read, which does not run either.
static std::optional<LorvanVfsUntrustedLauncher> untrusted_launcher(const LorvanVfsInfo *info,
                                                                    const std::string &filename) {
  if (!_lorvan_vfs_info_is_desktop_entry(info))
    return std::nullopt;
  auto held = hold_desktop_entry(filename);
  // One that poses is not asked about: it does not run.
  if (!held || !held->entry || poses_as_document(*held, info))
    return std::nullopt;
  return untrusted_launcher(*held);
}

static std::optional<std::string> untrusted_command(const LorvanVfsInfo *info, const std::string &filename) {
  auto launcher = untrusted_launcher(info, filename);
  return launcher ? std::optional(launcher->command) : std::nullopt;
}

bool _lorvan_vfs_refuse_untrusted_launcher(LorvanVfsPath *path, GError **error) {
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_PERM, _("The launcher \"%s\" is not marked executable"),
              lorvan_vfs_path_dup_display_name(path).c_str());
  return false;
}

static std::optional<std::string> local_name(const LorvanVfsInfo *info, GError **error) {
  return _lorvan_vfs_path_translate_dup_string(info->path, LORVAN_VFS_PATH_SCHEME_FILE, error);
}

// Without an approved command, an untrusted launcher is refused.
static bool execute(const LorvanVfsInfo *info, GdkScreen *screen, GList *path_list,
                    const char *working_directory, const char *approved_command, GError **error) {
  auto filename = local_name(info, error);
  if (!filename)
    return false;
  Launch launch{*filename, screen, path_list, working_directory, approved_command};
  if (!_lorvan_vfs_info_is_desktop_entry(info))
    return run_program(launch, error);
  // The file is read once: what is judged is what runs, and a file that cannot be read runs nothing.
  auto held = hold_desktop_entry(*filename);
  if (!held || !held->entry)
    return fail(error, _("Failed to parse file"));
  if (poses_as_document(*held, info))
    return refuse_posing(info, error);
  if (!approved_command && untrusted_launcher(*held))
    return _lorvan_vfs_refuse_untrusted_launcher(info->path, error);
  return run_desktop_entry(launch, held->entry.get(), error);
}

bool lorvan_vfs_info_execute(const LorvanVfsInfo *info, GdkScreen *screen, GList *path_list,
                             const char *working_directory, GError **error) {
  g_return_val_if_fail(info != NULL, false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  g_return_val_if_fail(screen == NULL || GDK_IS_SCREEN(screen), false);
  g_return_val_if_fail(working_directory == NULL || g_path_is_absolute(working_directory), false);
  return execute(info, screen, path_list, working_directory, nullptr, error);
}

bool lorvan_vfs_info_execute_approved(const LorvanVfsInfo *info, GdkScreen *screen, GList *path_list,
                                      const char *working_directory, const char *command, GError **error) {
  g_return_val_if_fail(info != NULL, false);
  g_return_val_if_fail(command != NULL, false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  g_return_val_if_fail(screen == NULL || GDK_IS_SCREEN(screen), false);
  g_return_val_if_fail(working_directory == NULL || g_path_is_absolute(working_directory), false);
  return execute(info, screen, path_list, working_directory, command, error);
}

std::optional<std::string> lorvan_vfs_info_get_untrusted_command(const LorvanVfsInfo *info) {
  g_return_val_if_fail(info != NULL, std::nullopt);
  auto filename = local_name(info, nullptr);
  return filename ? untrusted_command(info, *filename) : std::nullopt;
}

std::optional<LorvanVfsUntrustedLauncher> lorvan_vfs_info_get_untrusted_launcher(const LorvanVfsInfo *info) {
  g_return_val_if_fail(info != NULL, std::nullopt);
  auto filename = local_name(info, nullptr);
  return filename ? untrusted_launcher(info, *filename) : std::nullopt;
}

std::optional<std::string> lorvan_vfs_info_get_linked_file(const LorvanVfsInfo *info) {
  g_return_val_if_fail(info != NULL, std::nullopt);
  auto filename = local_name(info, nullptr);
  if (!filename || !_lorvan_vfs_info_is_desktop_entry(info))
    return std::nullopt;
  auto held = hold_desktop_entry(*filename);
  if (!held || !held->entry)
    return std::nullopt;
  const VuskRc *entry = held->entry.get();
  const char *url = vusk_rc_read_entry_untranslated(entry, "URL");
  if (!zov_str_equal(vusk_rc_read_entry_untranslated(entry, "Type", "Application"), "Link") || !url ||
      _lorvan_vfs_uri_get_scheme(url) != "file")
    return std::nullopt;
  return url;
}

bool lorvan_vfs_info_mark_executable(const LorvanVfsInfo *info, const LorvanVfsUntrustedLauncher &shown,
                                     GError **error) {
  g_return_val_if_fail(info != NULL, false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  auto filename = local_name(info, error);
  if (!filename)
    return false;
  // Marked, the launcher runs from then on without a question, so it must be the file that was shown, with
  // the command that was shown. Another may have been put in its place since, under its name, also while
  // this runs: so the file is checked and marked through one descriptor.
  auto held = hold_desktop_entry(*filename);
  if (held) {
    bool same_file = held->status.st_dev == shown.device && held->status.st_ino == shown.inode;
    if (!same_file || !held->entry)
      return changed_since_shown(*filename, error);
    if (!has_approved_command(held->entry.get(), *filename, shown.command.c_str(), error))
      return false;
    mode_t readers = held->status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    if (fchmod(held->descriptor.get(), (held->status.st_mode & ALLPERMS) | readers >> 2) == 0)
      return true;
  }
  int error_number = errno;
  lorvan_vfs_set_error_printf_errno(error, error_number, _("Failed to make \"%s\" executable"),
                                    lorvan_vfs_path_dup_display_name(info->path).c_str());
  return false;
}
