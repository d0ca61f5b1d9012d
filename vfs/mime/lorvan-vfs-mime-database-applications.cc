// The half of the MIME database that knows which applications open a type.

#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "util/vusk-files.h"
#include "util/vusk-rc.h"
#include "util/zov-filename.h"
#include "util/zov-replace-file.h"
#include "vfs/lorvan-vfs-internal-command.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/mime/lorvan-vfs-mime-database-private.h"

constexpr guint kCleanerInterval = 5 * 60 * 1000;

using AssociationFile = LorvanVfsMimeAssociationFile;
using Store = LorvanVfsMimeDesktopStore;

// Gives the parser a way to turn each type in a list into its canonical name, so that a row
// written under an alias is found by the name that an info carries. The function goes through an
// "_unlocked" lookup, so it may run only while the mutex is held.
static std::function<std::string(const std::string &)> canonical_type(LorvanVfsMimeDatabase *self) {
  return [self](const std::string &type) {
    return lorvan_vfs_mime_info_get_name(
        _lorvan_vfs_mime_database_get_info_unlocked(self, type.c_str()).get());
  };
}

// A file that cannot be read is parsed as empty text, so its table ends up without rows instead of
// keeping old ones. Needs the mutex, because of canonical_type().
static void read_associations(LorvanVfsMimeDatabase *self, AssociationFile &file) {
  Owned<char> text;
  g_file_get_contents(file.path.c_str(), out(text), nullptr, nullptr);
  file.table = lorvan_vfs_mime_associations_parse(text ? text.get() : "", canonical_type(self));
}

// The text as it is now, which may hold what another program wrote since it was last read.
static std::optional<std::string> current_text(const AssociationFile &file, GError **error) {
  Owned<char> text;
  Owned<GError> failure;
  if (g_file_get_contents(file.path.c_str(), out(text), nullptr, out(failure)))
    return std::string(text.get());
  // A missing file counts as empty, since the first default that is chosen creates it. Any other
  // failure stops the caller, which would otherwise replace a list that it could not read.
  if (g_error_matches(failure.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT))
    return std::string();
  g_propagate_error(error, failure.release());
  return std::nullopt;
}

// Runs when a watch reports a change, and takes the mutex that read_associations() needs. A change
// of mimeinfo.cache also empties the map of loaded applications, as their desktop entries may have
// changed with it. Applications already handed out live on through their own references.
static void _lorvan_vfs_mime_database_associations_changed(LorvanVfsMimeDatabase *self, AssociationFile &file,
                                                           bool applications_changed) {
  std::lock_guard lock(priv(self).mutex);
  if (applications_changed)
    priv(self).applications.clear();
  read_associations(self, file);
}

// The watch is set before the first read, so a write that falls between the two still leads to
// another read. It captures `file` by reference, so `file` must keep its address for as long as
// the watch lives. Without a path there is no watch, but the file is still read once.
static void follow(LorvanVfsMimeDatabase *self, AssociationFile &file, std::string filename, bool is_cache) {
  file.path = std::move(filename);
  if (auto path = lorvan_vfs_path_new(file.path.c_str(), nullptr)) {
    file.watch = Watch::file(path, [self, &file, is_cache](LorvanVfsMonitorEvent, LorvanVfsPath *) {
      _lorvan_vfs_mime_database_associations_changed(self, file, is_cache);
    });
  }
  read_associations(self, file);
}

// True keeps the timer going. Whether the cleaner started is not looked at; the next turn simply
// tries again.
static bool start_cleaner() {
  lorvan_vfs_internal_spawn_async(nullptr, {"varnholt-vfs-mime-cleaner-1"}, nullptr, GSpawnFlags(0), nullptr,
                                  nullptr);
  return true;
}

// A filled list of stores is also the mark that loading is done. The list of directories has at
// least the user's own, so a later call returns at once and sets up no second timer or watches.
// Needs the mutex.
static void _lorvan_vfs_mime_database_load_applications(LorvanVfsMimeDatabase *self) {
  auto &database = priv(self);
  if (!database.stores.empty())
    return;
  Strings directories = _lorvan_vfs_mime_database_data_dirs();
  // Sized once, since the watches point into it.
  database.stores.resize(directories.size());
  for (size_t i = 0; i < directories.size(); ++i) {
    follow(self, database.stores[i].defaults, join_path(directories[i], "applications/defaults.list"), false);
    follow(self, database.stores[i].cache, join_path(directories[i], "applications/mimeinfo.cache"), true);
  }
  database.cleaner_timer.every(kCleanerInterval, G_PRIORITY_LOW, start_cleaner);
}

// Only entries that load are remembered. An id without a usable entry is tried again at each
// lookup, so it is found once its entry appears.
static Ref<LorvanVfsMimeApplication> _lorvan_vfs_mime_database_get_application_unlocked(
    LorvanVfsMimeDatabase *self, const std::string &desktop_id) {
  auto &applications = priv(self).applications;
  if (auto known = applications.find(desktop_id); known != applications.end())
    return known->second;
  auto application = lorvan_vfs_mime_application_new_from_desktop_id(desktop_id.c_str());
  if (application)
    applications[desktop_id] = application;
  return application;
}

// The desktop ids for a type and its parents: all chosen defaults, then all that merely can open it.
static Strings desktop_ids_for(LorvanVfsMimeDatabase *self, LorvanVfsMimeInfo *info) {
  _lorvan_vfs_mime_database_load_applications(self);
  auto types = _lorvan_vfs_mime_database_get_infos_for_info_unlocked(self, info);
  Strings ids;
  // The nesting sets the order: first the kind of file, then the type, then the folder. For a type
  // with the parent "text/plain", a default listed for "text/plain" comes before an application
  // that mimeinfo.cache lists for the type itself. Within one type the user's folder goes first.
  // An id may turn up more than once.
  for (AssociationFile Store::*file : {&Store::defaults, &Store::cache}) {
    for (LorvanVfsMimeInfo *type : types) {
      for (const Store &store : priv(self).stores) {
        const auto &table = (store.*file).table;
        if (auto row = table.find(lorvan_vfs_mime_info_get_name(type)); row != table.end())
          ids.insert(ids.end(), row->second.begin(), row->second.end());
      }
    }
  }
  return ids;
}

static std::string_view command_of(LorvanVfsMimeApplication *application) {
  return lorvan_vfs_mime_handler_get_command(LORVAN_VFS_MIME_HANDLER(application));
}

List<Ref<LorvanVfsMimeApplication>> lorvan_vfs_mime_database_get_applications(LorvanVfsMimeDatabase *database,
                                                                              LorvanVfsMimeInfo *info) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), List<Ref<LorvanVfsMimeApplication>>());
  std::lock_guard lock(priv(database).mutex);
  List<Ref<LorvanVfsMimeApplication>> applications;
  for (const std::string &id : desktop_ids_for(database, info)) {
    auto application = _lorvan_vfs_mime_database_get_application_unlocked(database, id);
    auto is_same = [&](auto *listed) { return command_of(listed) == command_of(application); };
    // Applications with equal commands count as one, and the earlier stays, which keeps the order
    // of preference. If two ids both run "viewer %f", only the first is listed. An id that does
    // not load is dropped before its command is asked for.
    if (application && std::none_of(applications.begin(), applications.end(), is_same))
      applications.push_back(application);
  }
  return applications;
}

Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_database_get_default_application(
    LorvanVfsMimeDatabase *database, LorvanVfsMimeInfo *info) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), nullptr);
  std::lock_guard lock(priv(database).mutex);
  // The first id that loads wins. A default whose entry is gone gives way to the next id, and
  // where no default is chosen the first application from mimeinfo.cache is taken.
  for (const std::string &id : desktop_ids_for(database, info)) {
    if (auto application = _lorvan_vfs_mime_database_get_application_unlocked(database, id))
      return application;
  }
  return nullptr;
}

bool lorvan_vfs_mime_database_set_default_application(LorvanVfsMimeDatabase *database,
                                                      LorvanVfsMimeInfo *info,
                                                      LorvanVfsMimeApplication *application, GError **error) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);

  // A type's name can come from a file's name or attribute, and the list has no way to escape it.
  const char *type = lorvan_vfs_mime_info_get_name(info);
  // Written as it stands, "a/b=c" would read back as the type "a/b" with "c" among its
  // applications, and a line break would start a row of its own.
  if (strpbrk(type, "=\n\r")) {
    lorvan_vfs_set_error_from_errno(error, EINVAL);
    return false;
  }

  // Held from reading the list until it is replaced, so that two threads cannot each write a list
  // that lacks the other's choice.
  std::lock_guard lock(priv(database).mutex);
  _lorvan_vfs_mime_database_load_applications(database);
  AssociationFile &defaults = priv(database).stores.front().defaults;
  if (!vusk_mkdirhier(zov_filename_folder(defaults.path).c_str(), 0700, error))
    return false;

  auto text = current_text(defaults, error);
  if (!text)
    return false;
  // Parsed again from the text just read, so that the ids written back include those that another
  // program added in the meantime.
  defaults.table = lorvan_vfs_mime_associations_parse(*text, canonical_type(database));
  std::string id = lorvan_vfs_mime_application_get_desktop_id(application);
  Strings &ids = defaults.table[type];
  // Taken out before it goes to the front, so that it is listed once: choosing "c" from "a", "b",
  // "c" gives "c", "a", "b". A type without a row starts from an empty list.
  std::erase(ids, id);
  ids.insert(ids.begin(), id);

  auto failure = zov_try_replace_file(
      defaults.path, lorvan_vfs_mime_associations_set(*text, type, ids, canonical_type(database)));
  if (failure)
    lorvan_vfs_set_error_from_errno(error, failure->error_number);
  return !failure;
}

static std::optional<std::string> user_applications_folder(GError **error) {
  auto folder = vusk_resource_save_location(VUSK_RESOURCE_DATA, "applications/", true);
  // The lookup takes no GError, so its failure is reported as ENOTDIR whatever the cause.
  if (!folder)
    lorvan_vfs_set_error_from_errno(error, ENOTDIR);
  return folder;
}

// A desktop id has to stay inside its folder, and to survive in a list of ids.
static std::string desktop_id_for(std::string name, unsigned attempt) {
  // Bytes above 127 pass, so a name in UTF-8 keeps its letters. "My Viewer; v2" becomes
  // "My_Viewer__v2-usercreated.desktop", and with attempt 2 "My_Viewer__v2-usercreated-2.desktop".
  auto is_unfit = [](char c) { return g_ascii_iscntrl(c) || strchr("/\\; ", c); };
  std::ranges::replace_if(name, is_unfit, '_');
  return attempt == 0 ? name + "-usercreated.desktop"
                      : strprintf("%s-usercreated-%u.desktop", name.c_str(), attempt);
}

// Writes an entry under the first id that is free, and gives that id.
static std::optional<std::string> create_entry(const std::string &folder, const char *name,
                                               const std::string &text, GError **error) {
  for (unsigned attempt = 0;; ++attempt) {
    std::string id = desktop_id_for(name, attempt);
    std::string path = join_path(folder, id);
    // O_EXCL makes the test for a free id and the creation one step, so an existing entry is never
    // overwritten, even when two programs pick the same id at once. Only EEXIST leads to another
    // attempt; other errors end the loop.
    Fd file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file && errno == EEXIST)
      continue;
    bool created = bool(file);
    // The result of closing counts too, since some file systems report a failed write only then.
    if (created && zov_write_all(file.get(), text) && file.close())
      return id;
    // Comes before unlink(), which may change errno. A file that this call created is removed, so
    // that no half-written entry stays behind.
    lorvan_vfs_set_error_from_current_errno(error);
    if (created)
      unlink(path.c_str());
    return std::nullopt;
  }
}

// The values are escaped because a raw line break in one would begin another key. Nothing here
// quotes arguments, so `exec` has to be a complete Exec line already. NoDisplay keeps the entry
// out of menus.
static std::string entry_text(LorvanVfsMimeInfo *info, const char *name, const char *exec) {
  return strprintf(
      "[Desktop Entry]\n"
      "Encoding=UTF-8\n"
      "Type=Application\n"
      "NoDisplay=true\n"
      "Name=%s\n"
      "Exec=%s\n"
      "MimeType=%s\n",
      vusk_rc_escape_value(name).c_str(), vusk_rc_escape_value(exec).c_str(),
      vusk_rc_escape_value(lorvan_vfs_mime_info_get_name(info)).c_str());
}

Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_database_add_application(LorvanVfsMimeDatabase *database,
                                                                       LorvanVfsMimeInfo *info,
                                                                       const char *name, const char *exec,
                                                                       GError **error) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), nullptr);
  g_return_val_if_fail(info != NULL, nullptr);
  g_return_val_if_fail(g_utf8_validate(name, -1, NULL), nullptr);
  g_return_val_if_fail(exec != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);

  auto folder = user_applications_folder(error);
  // Without a folder nothing is created, and the error already set stays as it is. The mutex is
  // not taken, as this works on files alone; the tables in memory follow once a watch reports a
  // changed mimeinfo.cache.
  auto id = folder ? create_entry(*folder, name, entry_text(info, name, exec), error) : std::nullopt;
  if (!id || !lorvan_vfs_mime_associations_refresh(*folder, error))
    return nullptr;

  std::string path = join_path(*folder, *id);
  auto application = lorvan_vfs_mime_application_new_from_file(path.c_str(), id->c_str());
  if (!application)
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to load application from file %s"),
                zov_filename_display(path).c_str());
  return application;
}

bool lorvan_vfs_mime_database_remove_application(LorvanVfsMimeDatabase *database,
                                                 LorvanVfsMimeApplication *application, GError **error) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_DATABASE(database), false);
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_APPLICATION(application), false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);

  if (!lorvan_vfs_mime_application_is_usercreated(application)) {
    lorvan_vfs_set_error_from_errno(error, EINVAL);
    return false;
  }
  auto folder = user_applications_folder(error);
  if (!folder)
    return false;

  std::string path = join_path(*folder, lorvan_vfs_mime_application_get_desktop_id(application));
  if (unlink(path.c_str()) != 0) {
    // Fetched first, since forming the display name below may change errno.
    const char *reason = g_strerror(errno);
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Failed to remove \"%s\": %s"),
                zov_filename_display(path).c_str(), reason);
    return false;
  }
  if (!lorvan_vfs_mime_associations_refresh(*folder, error))
    return false;

  // Until a watch has led to a new read, the tables may still list the removed id. With the map
  // emptied, that id is loaded afresh instead of being answered from memory, and lookups skip it
  // when that fails.
  std::lock_guard lock(priv(database).mutex);
  priv(database).applications.clear();
  return true;
}
