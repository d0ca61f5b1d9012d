/*
 * Moves and copies data into and out of the trash, and creates and deletes the records of trashed
 * items. Move and copy differ only in the Carry function that they hand to transfer, which either
 * has make_item build a new item or translates both paths to local ones and carries directly. A
 * new item reserves its name through its record, then receives its data, and is withdrawn by
 * give_up_item if that fails. The trash list must have been initialised before any of this runs.
 */
#include "vfs/jobs/lorvan-vfs-trash-transfer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "util/vusk-files.h"
#include "util/zov-filename.h"
#include "util/zov-replace-file.h"
#include "vfs/jobs/lorvan-vfs-ops.h"
#include "vfs/lorvan-vfs-util.h"

// Position of the home trash in the list that _lorvan_vfs_trash_init sets up.
constexpr guint kHomeTrash = 0;
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kRecordMode = 0600;
constexpr long kSmallestNameMax = 32;  // a smaller limit is not believed

// Brings the source to a local path, and gives the path that it made.
using Carry = std::function<Ref<LorvanVfsPath>(LorvanVfsPath *source, LorvanVfsPath *target, GError **error)>;

static std::string home_trash_folder(const char *name) {
  return join_path(*_lorvan_vfs_trash_get_trash_dir(kHomeTrash, nullptr), name);
}

static Ref<LorvanVfsPath> real_path(LorvanVfsPath *path, GError **error) {
  return _lorvan_vfs_path_translate(path, LORVAN_VFS_PATH_SCHEME_FILE, error);
}

bool _lorvan_vfs_trash_lies_in(const std::string &folder) {
  return _lorvan_vfs_local_holds(folder, home_trash_folder("files")) ||
         _lorvan_vfs_local_holds(folder, home_trash_folder("info"));
}

// Records

// "NAME", then "NAME$1" and so on, with NAME cut between characters to leave room in the record's name.
static std::string item_name(std::string name, guint attempt, size_t name_max) {
  std::string suffix = attempt == 0 ? "" : strprintf("$%u", attempt);
  // With a limit of 255 and the suffix "$1", room is 255 - 10 - 2 = 243 bytes, so name, suffix and
  // ".trashinfo" just fit. The caller passes at least 32 and a suffix has at most 11 characters,
  // so this cannot wrap below zero.
  size_t room = name_max - strlen(".trashinfo") - suffix.size();
  if (name.size() > room) {
    // Searching back from room + 1 allows a cut at room itself if a character starts there. A
    // three-byte character at bytes 242 to 244 with room 243 moves the cut to 242.
    const char *cut = g_utf8_find_prev_char(name.c_str(), name.c_str() + room + 1);
    name.resize(cut && cut > name.c_str() ? cut - name.c_str() : room);
  }
  return name + suffix;
}

static bool write_record(Fd record, LorvanVfsPath *source) {
  struct stat status;
  tm local;
  char date[64];
  // The deletion date is the new record's own modification time, in local time.
  if (fstat(record.get(), &status) != 0 || !localtime_r(&status.st_mtime, &local) ||
      !strftime(date, sizeof date, "%FT%T", &local))
    return false;
  std::string escaped = lorvan_vfs_path_dup_uri(source).substr(strlen("file://"));
  // Closing counts towards success, because a write error may show up only then.
  return zov_write_all(record.get(),
                       strprintf("[Trash Info]\nPath=%s\nDeletionDate=%s\n", escaped.c_str(), date)) &&
         record.close();
}

std::optional<LorvanVfsTrashLocation> _lorvan_vfs_trash_new_info_file(LorvanVfsPath *source, GError **error) {
  std::string info_dir = home_trash_folder("info");
  std::string files_dir = home_trash_folder("files");
  if (access(info_dir.c_str(), F_OK) != 0 && !vusk_mkdirhier(info_dir.c_str(), kFolderMode, error))
    return std::nullopt;
  // pathconf gives -1 on failure or where there is no limit, and NAME_MAX then applies.
  long name_max = pathconf(info_dir.c_str(), _PC_NAME_MAX);
  if (name_max < kSmallestNameMax || name_max > NAME_MAX)
    name_max = NAME_MAX;

  for (guint attempt = 0;; ++attempt) {
    LorvanVfsTrashLocation item = {kHomeTrash,
                                   item_name(lorvan_vfs_path_get_name(source), attempt, name_max)};

    // Data that has lost its record is still somebody's data.
    struct stat status;
    // lstat makes a dangling link count as a taken name too.
    if (lstat(join_path(files_dir, item.name).c_str(), &status) == 0)
      continue;

    std::string filename = *_lorvan_vfs_trash_info_filename(item, nullptr);
    // O_EXCL makes the reservation atomic: of two processes that try the same name, one gets
    // EEXIST and goes on to the next suffix.
    Fd record(open(filename.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kRecordMode));
    if (!record && errno == EEXIST)
      continue;
    if (record) {
      if (write_record(std::move(record), source))
        return item;
      // A record that could not be written in full would keep the name reserved for nothing.
      unlink(filename.c_str());
    }
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to open \"%s\" for writing"),
                zov_filename_display(filename).c_str());
    return std::nullopt;
  }
}

static void remove_record(const LorvanVfsTrashLocation &item) {
  if (auto filename = _lorvan_vfs_trash_info_filename(item, nullptr))
    unlink(filename->c_str());
}

bool _lorvan_vfs_trash_remove(LorvanVfsPath *path, GError **error) {
  auto filename = _lorvan_vfs_trash_path_resolve(path, error);
  if (!filename)
    return false;
  // Missing data must not end the call, since a move out of the trash relies on it to delete the
  // record that remains. A folder that still has entries fails here and keeps its record.
  if (remove(filename->c_str()) != 0 && errno != ENOENT) {
    lorvan_vfs_set_error_from_current_errno(error);
    return false;
  }
  if (_lorvan_vfs_trash_is_item(path)) {
    // The parse cannot fail, as resolving the same path has already succeeded.
    remove_record(*_lorvan_vfs_trash_path_parse(path, nullptr));
    _lorvan_vfs_trash_changed();
  }
  return true;
}

// In and out

static void give_up_item(const LorvanVfsTrashLocation &item, LorvanVfsPath *path,
                         const Owned<GError> &failure) {
  // What was in the way is not ours to remove.
  if (is_file_error(failure, G_FILE_ERROR_EXIST) ||
      !_lorvan_vfs_ops_get_size_and_type(path, nullptr, nullptr, nullptr))
    remove_record(item);
  else if (!_lorvan_vfs_trash_remove(path, nullptr))
    g_warning("Failed to remove stale trash handle %s in %u", item.name.c_str(), item.index);
}

static Ref<LorvanVfsPath> make_item(LorvanVfsPath *source, const Carry &carry, GError **error) {
  auto item = _lorvan_vfs_trash_new_info_file(source, error);
  if (!item)
    return nullptr;
  auto path = _lorvan_vfs_trash_path_new(item->index, item->name.c_str(), "");
  auto location = real_path(path, nullptr);

  Owned<GError> failure;
  // The parent is the "files" folder, which may not exist yet: reserving the name creates only
  // "info".
  if (_lorvan_vfs_ops_mkdir(lorvan_vfs_path_get_parent(location), kFolderMode, LORVAN_VFS_OPS_IGNORE_EEXIST,
                            out(failure))) {
    if (carry(source, location, out(failure))) {
      _lorvan_vfs_trash_changed();
      return path;
    }
  }
  give_up_item(*item, path, failure);
  pass_on(failure, error);
  return nullptr;
}

static Ref<LorvanVfsPath> transfer(LorvanVfsPath *source, LorvanVfsPath *target, const Carry &carry,
                                   GError **error) {
  if (lorvan_vfs_path_is_trash(source) && lorvan_vfs_path_is_trash(target)) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO,
                        _("Cannot move or copy files within the trash"));
    return nullptr;
  }
  if (_lorvan_vfs_trash_is_item(target))
    return make_item(source, carry, error);

  auto from = real_path(source, error);
  auto to = from ? real_path(target, error) : nullptr;
  auto made = to ? carry(from, to, error) : nullptr;
  // The name comes from what was made but the parent from the target, so a caller who gave a trash
  // path gets a trash path back, not its local translation.
  return made ? _lorvan_vfs_path_child(lorvan_vfs_path_get_parent(target), lorvan_vfs_path_get_name(made))
              : nullptr;
}

Ref<LorvanVfsPath> _lorvan_vfs_trash_move(LorvanVfsPath *source, LorvanVfsPath *target, GError **error) {
  auto rename = [](LorvanVfsPath *from, LorvanVfsPath *to, GError **failure) {
    return _lorvan_vfs_local_move(from, to, failure) ? retain(to) : nullptr;
  };
  auto made = transfer(source, target, rename, error);
  // For a source deeper inside an item this finds nothing to delete and leaves the item's record
  // alone. A failure is not reported, since the move itself is done.
  if (made && lorvan_vfs_path_is_trash(source))
    _lorvan_vfs_trash_remove(source, nullptr);  // only the record is left
  return made;
}

Ref<LorvanVfsPath> _lorvan_vfs_trash_copy(LorvanVfsPath *source, LorvanVfsPath *target,
                                          const LorvanVfsCopyProgressFunc &progress, GError **error) {
  auto copy = [&](LorvanVfsPath *from, LorvanVfsPath *to, GError **failure) {
    return _lorvan_vfs_ops_copy(from, to, progress, failure);
  };
  return transfer(source, target, copy, error);
}
