/*
 * Turns a desktop entry, read from a file or handed over as a struct of strings, into an
 * application with its command, flags, MIME types and further actions. A desktop id is first
 * resolved to a path; read_application then tests that the program is there and the entry complete
 * before it builds anything, and make_application is the step that both sources share. Reading
 * goes through one VuskRc handle whose current group is state, so the keys of the main group have
 * to be read before read_actions moves it on.
 */
#include "vfs/mime/lorvan-vfs-mime-application.h"

#include <algorithm>

#include "util/vusk-environment.h"
#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs-internal-command.h"

// The flags that depend on the field codes of a command line, and so differ between an application
// and its actions.
constexpr LorvanVfsMimeHandlerFlags kCommandFlags =
    LORVAN_VFS_MIME_HANDLER_SUPPORTS_MULTI | LORVAN_VFS_MIME_HANDLER_SUPPORTS_URIS;

// Two keys may share a flag, and one true key is enough to set it: Hidden=false with
// NoDisplay=true still hides the entry.
constexpr std::pair<const char *, LorvanVfsMimeHandlerFlags> kFlagKeys[] = {
    {"Terminal", LORVAN_VFS_MIME_HANDLER_REQUIRES_TERMINAL},
    {"Hidden", LORVAN_VFS_MIME_HANDLER_HIDDEN},
    {"NoDisplay", LORVAN_VFS_MIME_HANDLER_HIDDEN},
    {"StartupNotify", LORVAN_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY},
    {"X-KDE-StartupNotify", LORVAN_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY},
};

struct LorvanVfsMimeApplicationPrivate {
  List<Ref<LorvanVfsMimeAction>> actions;
  std::string desktop_id;
  Owned<char *> mime_types;
};

ZOV_DEFINE_TYPE(LorvanVfsMimeApplication, lorvan_vfs_mime_application, lorvan_vfs_mime_handler_get_type())

static void lorvan_vfs_mime_application_class_init(LorvanVfsMimeApplicationClass *) {}

static void lorvan_vfs_mime_application_init(LorvanVfsMimeApplication *) {}

// Takes the first word after shell unquoting: "'/opt/my app/run' %f" gives "/opt/my app/run". A
// successful parse has at least one word, since GLib reports an empty line as an error, so the
// first can be read without a check.
std::optional<std::string> _lorvan_vfs_mime_application_get_program(const char *command) {
  Owned<char *> words;
  if (!g_shell_parse_argv(command, nullptr, out(words), nullptr))
    return std::nullopt;
  // A desktop entry writes a literal percent sign as "%%", which has to be undone before the word
  // can name a file.
  return vusk_substitute_environment(zov_str_replace(*words, "%%", "%"));
}

// None covers a line that does not parse as well, so it means that nothing is known to be missing,
// not that the program was found.
std::optional<std::string> _lorvan_vfs_mime_application_missing_program(const char *command) {
  auto program = _lorvan_vfs_mime_application_get_program(command);
  if (!program || lorvan_vfs_is_internal_command(program->c_str()) ||
      g_file_test(program->c_str(), G_FILE_TEST_EXISTS) || zov_find_program(*program))
    return std::nullopt;
  return program;
}

// all_of holds for an empty string, so "" counts as blank just as "  " does.
static bool has_command(const char *command) {
  return command &&
         !std::ranges::all_of(std::string_view(command), [](char c) { return g_ascii_isspace(c); });
}

// Checking the encoding here keeps a badly written entry away from the precondition in
// _lorvan_vfs_mime_action_new, which would log a critical message for what is merely bad data.
static bool is_complete(const char *name, const char *command) {
  return has_command(command) && name && g_utf8_validate(name, -1, nullptr);
}

// "%U" gives both flags, "%F" only the one for several files, "%u" only the one for URIs, and "%f"
// neither.
static LorvanVfsMimeHandlerFlags command_flags(const char *command) {
  LorvanVfsMimeHandlerFlags flags{};
  if (_lorvan_vfs_mime_handler_has_field_code(command, "FU"))
    flags |= LORVAN_VFS_MIME_HANDLER_SUPPORTS_MULTI;
  if (_lorvan_vfs_mime_handler_has_field_code(command, "uU"))
    flags |= LORVAN_VFS_MIME_HANDLER_SUPPORTS_URIS;
  return flags;
}

// "text/plain;;print/x;" comes down to text/plain alone. When nothing is left the result is null,
// not an empty array.
static Owned<char *> usable_types(const char *list) {
  Strings types = split(list ? list : "", ";");
  std::erase_if(types, [](const std::string &type) {
    return type.empty() || type == "x-directory/gnome-default-handler" || type.starts_with("print/");
  });
  return own(types.empty() ? nullptr : g_strdupv(c_strings(types).data()));
}

// The command must not be null, as a std::string is built from it; callers test that with
// is_complete.
static Ref<LorvanVfsMimeApplication> make_application(const char *desktop_id,
                                                      const LorvanVfsVirtualDesktopFile &entry,
                                                      LorvanVfsMimeHandlerFlags flags) {
  // Without a field code the chosen files would not reach the program, so "viewer" becomes "viewer
  // %f". The callers work out the flags before this, which still agrees, because "%f" stands for
  // no flag.
  std::string command = entry.command;
  if (!_lorvan_vfs_mime_handler_has_field_code(command, "fFuU"))
    command += " %f";
  auto application = make_object<LorvanVfsMimeApplication>(lorvan_vfs_mime_application_get_type(), "command",
                                                           command.c_str(), "flags", flags, "icon",
                                                           entry.icon, "name", entry.name);
  priv(application).desktop_id = desktop_id;
  priv(application).mime_types = usable_types(entry.mime_types);
  return application;
}

const char *_lorvan_vfs_mime_application_read_command(const VuskRc *rc, bool *own) {
  for (const char *key : {"X-Varnholt-Command-Exec", "X-Varnholt-Env-Exec", "Exec"}) {
    const char *command = vusk_rc_read_entry_untranslated(rc, key);
    if (has_command(command)) {
      // `own` is written only when a command is found; on a null result it keeps the value it had.
      if (own)
        *own = !g_str_equal(key, "Exec");
      return command;
    }
  }
  return nullptr;
}

static LorvanVfsMimeHandlerFlags read_flags(VuskRc *rc) {
  LorvanVfsMimeHandlerFlags flags{};
  for (auto [key, flag] : kFlagKeys) {
    if (vusk_rc_read_bool_entry(rc, key, false))
      flags |= flag;
  }
  return flags;
}

// Leaves the handle in another group.
static List<Ref<LorvanVfsMimeAction>> read_actions(VuskRc *rc, const char *application_icon,
                                                   LorvanVfsMimeHandlerFlags application_flags) {
  // What is left to inherit is whether the application is hidden or needs a terminal. With
  // Terminal=true and "run %U", an action "run --new" gets the terminal flag but not those for
  // several files or URIs.
  auto inherited = application_flags & ~(kCommandFlags | LORVAN_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY);
  List<Ref<LorvanVfsMimeAction>> actions;
  for (const std::string &id : vusk_rc_read_list_entry(rc, "Actions", ";").value_or(Strings())) {
    std::string group = "Desktop Action " + id;
    // An id in the list whose group does not exist is passed over, and the others are still read.
    if (!vusk_rc_has_group(rc, group.c_str()))
      continue;
    vusk_rc_set_group(rc, group.c_str());
    const char *name = vusk_rc_read_entry(rc, "Name");
    const char *command = vusk_rc_read_entry_untranslated(rc, "Exec");
    const char *icon = vusk_rc_read_entry_untranslated(rc, "Icon", application_icon);
    // An incomplete action is dropped by itself; the application stays.
    if (is_complete(name, command))
      actions.push_back(_lorvan_vfs_mime_action_new(command, name, icon, inherited | command_flags(command)));
  }
  return actions;
}

static Ref<LorvanVfsMimeApplication> read_application(const char *path, const char *desktop_id, bool warn) {
  auto file = vusk_rc_open_file(path, true);
  VuskRc *rc = file.get();
  if (!rc)
    return nullptr;
  vusk_rc_set_group(rc, "Desktop Entry");
  LorvanVfsVirtualDesktopFile entry = {
      vusk_rc_read_entry(rc, "Name"), vusk_rc_read_entry_untranslated(rc, "Icon"),
      _lorvan_vfs_mime_application_read_command(rc), vusk_rc_read_entry_untranslated(rc, "MimeType")};

  // TryExec, where given, decides whether the program is there; otherwise the command itself does.
  // With neither, there is nothing to look up, and the completeness test below refuses the entry.
  const char *probe = vusk_rc_read_entry_untranslated(rc, "TryExec", entry.command);
  if (auto missing = probe ? _lorvan_vfs_mime_application_missing_program(probe) : std::nullopt) {
    if (warn)
      g_warning("Desktop file \"%s\" points to inexistent executable name \"%s\". Desktop file ignored.",
                path, missing->c_str());
    return nullptr;
  }
  if (!is_complete(entry.name, entry.command))
    return nullptr;

  LorvanVfsMimeHandlerFlags flags = read_flags(rc) | command_flags(entry.command);
  auto application = make_application(desktop_id, entry, flags);
  priv(application).actions = read_actions(rc, entry.icon, flags);
  return application;
}

// A struct takes precedence: when `mdf` is given the file is not opened, and `path` has only to be
// absolute or null.
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_new_from_file_virtual(
    const char *path, const char *desktop_id, const LorvanVfsVirtualDesktopFile *mdf) {
  g_return_val_if_fail((!path) || g_path_is_absolute(path), nullptr);
  g_return_val_if_fail(desktop_id != NULL && *desktop_id != '\0', nullptr);
  g_return_val_if_fail(path || mdf, nullptr);
  if (!mdf)
    return read_application(path, desktop_id, /*warn=*/true);
  if (!is_complete(mdf->name, mdf->command))
    return nullptr;
  // The struct has no keys for terminal, hidden or startup notification, so those flags stay
  // unset.
  bool takes_several = _lorvan_vfs_mime_handler_has_field_code(mdf->command, "FU");
  return make_application(
      desktop_id, *mdf, takes_several ? LORVAN_VFS_MIME_HANDLER_SUPPORTS_MULTI : LorvanVfsMimeHandlerFlags());
}

Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_new_from_file(const char *path,
                                                                        const char *desktop_id) {
  return lorvan_vfs_mime_application_new_from_file_virtual(path, desktop_id, nullptr);
}

// `desktop_id` must not be null, since it ends up assigned to a std::string.
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_try_file(const char *path, const char *desktop_id) {
  return read_application(path, desktop_id, /*warn=*/false);
}

std::optional<std::string> _lorvan_vfs_mime_application_find_file(const char *desktop_id) {
  // Any "-" of an id may stand for a vendor's sub-folder.
  std::string name = std::string("applications/") + desktop_id;
  // Dashes turn into slashes from the left, one a round, until a file is found or none is left.
  // "foo-bar-baz.desktop" is looked for as itself, then as "foo/bar-baz.desktop", then as
  // "foo/bar/baz.desktop"; "foo-bar/baz.desktop" is not tried.
  while (true) {
    auto file = extra_resource_lookup(VUSK_RESOURCE_DATA, name.c_str());
    size_t dash = name.find('-');
    if (file || dash == std::string::npos)
      return file;
    name[dash] = '/';
  }
}

// The application keeps the id it was asked for, even when the file was found in a sub-folder.
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_new_from_desktop_id(const char *desktop_id) {
  g_return_val_if_fail(desktop_id != NULL, nullptr);
  auto file = _lorvan_vfs_mime_application_find_file(desktop_id);
  return file ? lorvan_vfs_mime_application_new_from_file(file->c_str(), desktop_id) : nullptr;
}

// The string belongs to the application and must not be used after it is gone. The same goes for
// the type list below.
const char *lorvan_vfs_mime_application_get_desktop_id(const LorvanVfsMimeApplication *mime_application) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_APPLICATION(mime_application), nullptr);
  return priv(mime_application).desktop_id.c_str();
}

const char *const *lorvan_vfs_mime_application_get_mime_types(
    const LorvanVfsMimeApplication *mime_application) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_APPLICATION(mime_application), nullptr);
  return priv(mime_application).mime_types.get();
}

// The caller gets a list of its own and may change it without altering the application's.
List<Ref<LorvanVfsMimeAction>> lorvan_vfs_mime_application_get_actions(
    const LorvanVfsMimeApplication *mime_application) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_APPLICATION(mime_application), List<Ref<LorvanVfsMimeAction>>());
  return List<Ref<LorvanVfsMimeAction>>::copy(priv(mime_application).actions);
}

// Rests on the text of the id alone, so whatever creates such an entry has to put "-usercreated"
// into its id, as in "viewer-usercreated-1.desktop".
bool lorvan_vfs_mime_application_is_usercreated(const LorvanVfsMimeApplication *mime_application) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_APPLICATION(mime_application), false);
  return priv(mime_application).desktop_id.find("-usercreated") != std::string::npos;
}

// Null stands for an empty id, so hashing and comparing accept it, and two nulls are equal. Both
// must go through this function, or equal applications could get different hashes.
static const char *id_of(gconstpointer application) {
  return application ? priv(static_cast<const LorvanVfsMimeApplication *>(application)).desktop_id.c_str()
                     : "";
}

guint lorvan_vfs_mime_application_hash(gconstpointer mime_application) {
  return g_str_hash(id_of(mime_application));
}

gboolean lorvan_vfs_mime_application_equal(gconstpointer a, gconstpointer b) {
  return g_str_equal(id_of(a), id_of(b));
}
