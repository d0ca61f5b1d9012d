/*
 * Makes a link file by running the desktop entry editor or, where that program is not found, by
 * writing the entry itself. The second way first picks an unused name in the folder, then fills in
 * the entry and saves it.
 */
#include "app/views/lorvan-web-link.h"

#include <sys/stat.h>

#include <cerrno>

#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-exec.h"

constexpr char kEditor[] = "zov-desktop-item-edit";
constexpr int kNumberedNames = 100;

static std::optional<std::string> find_free_name(const std::string &folder, const std::string &title) {
  // A slash would be read as a folder, so the title "a/b" gives "a_b.desktop", while the Name
  // entry keeps the slash. If that is taken, "a_b0.desktop" to "a_b99.desktop" are tried.
  std::string stem = folder + "/" + zov_str_replace(title.c_str(), "/", "_");
  for (int number = -1; number < kNumberedNames; ++number) {
    std::string name = stem + (number < 0 ? "" : std::to_string(number)) + ".desktop";

    // A dangling link takes its name too: writing through it would make a file somewhere else.
    if (struct stat status; lstat(name.c_str(), &status) != 0)
      return name;
  }
  return std::nullopt;
}

static bool write_link(const std::string &folder, const std::string &url, const std::string &title,
                       GError **error) {
  auto name = find_free_name(folder, title);
  Owned<VuskRc> rc = name ? vusk_rc_open_file(name->c_str(), false) : nullptr;
  if (!rc) {
    // Having no free name is reported as EEXIST. Otherwise errno still holds the reason for the
    // failed open, so no other call may come in between.
    int reason = name ? errno : EEXIST;
    g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(reason), g_strerror(reason));
    return false;
  }

  const std::pair<const char *, const char *> entries[] = {
      {"Version", "1.0"},      {"Encoding", "UTF-8"},         {"Type", "Link"},
      {"Name", title.c_str()}, {"Icon", "gnome-fs-bookmark"}, {"URL", url.c_str()},
  };
  vusk_rc_set_group(rc.get(), "Desktop Entry");
  for (auto [key, value] : entries)
    vusk_rc_write_entry(rc.get(), key, value);

  bool saved = vusk_rc_save(rc.get(), error);
  vusk_rc_rollback(rc.get());
  return saved;
}

bool lorvan_web_link_create(GdkScreen *screen, const std::string &folder, const std::string &url,
                            const std::string &title, GError **error) {
  // Without a title the file would be the hidden ".desktop", and the link would show no name.
  const std::string &name = title.empty() ? url : title;
  // A failed start of the editor is returned as the error; it does not lead to write_link.
  auto editor = zov_find_program(kEditor);
  if (!editor)
    return write_link(folder, url, name, error);
  Strings arguments = {*editor, "--type=Link", "--url", url, "--name", name, "--create-new", folder};
  return lorvan_vfs_exec_on_screen(screen, folder.c_str(), arguments, nullptr, G_SPAWN_DEFAULT, error);
}
