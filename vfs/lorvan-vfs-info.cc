/*
 * Creates, counts, changes and compares the records of files, and passes work on the files
 * themselves to the trash or the local back end, depending on the path. A new record holds one
 * reference and only what follows from its path; the setters add the rest and release what they
 * replace. The display name may be the path's own string instead of a copy, which is told by the
 * pointer alone, so the order in which name and path change matters. Copying and matching share
 * one list of plain fields.
 */
#include "vfs/lorvan-vfs-info.h"

#include <algorithm>
#include <cstring>

#include "vfs/jobs/lorvan-vfs-trash.h"
#include "vfs/lorvan-vfs-local.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"

// Copying the boxed value only adds a reference: both holders see the same record.
G_DEFINE_BOXED_TYPE(LorvanVfsInfo, lorvan_vfs_info, lorvan_vfs_info_ref, lorvan_vfs_info_unref)

static bool borrows_display_name(const LorvanVfsInfo *info) {
  // Compares addresses, not text: an equal string at another address is the record's own and has
  // to be freed. The path must still be alive here.
  return info->display_name == lorvan_vfs_path_get_name(info->path);
}

// Takes ownership of `taken`, and frees the old name unless it belongs to the path.
static void replace_display_name(LorvanVfsInfo *info, const char *taken) {
  if (!borrows_display_name(info))
    own(const_cast<char *>(info->display_name));
  info->display_name = taken;
}

static bool is_plain_ascii(std::string_view name) {
  return std::ranges::all_of(name, [](guchar byte) { return byte >= ' ' && byte <= 127; });
}

// ".profile" and "notes~" are hidden; a lone "." or "~" is too short to be.
bool _lorvan_vfs_name_is_hidden(std::string_view name) {
  return name.size() >= 2 && (name.front() == '.' || name.back() == '~');
}

Ref<LorvanVfsInfo> _lorvan_vfs_info_new(LorvanVfsPath *path) {
  const char *name = lorvan_vfs_path_get_name(path);
  // The borrowed name stays valid because the record holds a reference to its path. A name with
  // control or non-ASCII bytes gets an allocated UTF-8 version instead. Fields not listed start as
  // zero or null.
  return adopt(new LorvanVfsInfo{
      .flags = _lorvan_vfs_name_is_hidden(name) ? LORVAN_VFS_FILE_FLAGS_HIDDEN : LORVAN_VFS_FILE_FLAGS_NONE,
      .ref_count = 1,
      .path = lorvan_vfs_path_ref(path),
      .display_name = is_plain_ascii(name) ? name : g_filename_display_name(name),
  });
}

LorvanVfsInfo *lorvan_vfs_info_ref(LorvanVfsInfo *info) {
  g_atomic_int_inc(&info->ref_count);
  return info;
}

void lorvan_vfs_info_unref(LorvanVfsInfo *info) {
  if (!g_atomic_int_dec_and_test(&info->ref_count))
    return;
  // This has to come before the path is released, since it asks the path whether the name is
  // borrowed.
  replace_display_name(info, nullptr);
  _lorvan_vfs_info_set_icon(info, nullptr);
  _lorvan_vfs_info_set_mime_info(info, nullptr);
  lorvan_vfs_path_unref(info->path);
  delete info;
}

void lorvan_vfs_info_list_free(GList *info_list) {
  // The temporary list takes over the nodes and their references, and drops both at the end of the
  // statement.
  LorvanVfsInfoList::adopt(info_list);
}

void _lorvan_vfs_info_set_path(LorvanVfsInfo *info, LorvanVfsPath *path) {
  // A borrowed name would dangle once the old path is released, so it becomes a copy first.
  if (borrows_display_name(info))
    info->display_name = g_strdup(info->display_name);
  lorvan_vfs_path_unref(std::exchange(info->path, lorvan_vfs_path_ref(path)));
}

void _lorvan_vfs_info_set_display_name(LorvanVfsInfo *info, const char *display_name) {
  // The copy is made before the old name is freed, so the record's current name may be passed in.
  replace_display_name(info, g_strdup(display_name));
}

void _lorvan_vfs_info_set_icon(LorvanVfsInfo *info, const char *custom_icon) {
  // A null icon clears the field, as g_strdup() gives null for null.
  own(std::exchange(info->custom_icon, g_strdup(custom_icon)));
}

void _lorvan_vfs_info_set_mime_info(LorvanVfsInfo *info, LorvanVfsMimeInfo *mime_info) {
  // The new reference is taken before the old one is dropped, so setting the same MIME info again
  // cannot free it in between.
  adopt(std::exchange(info->mime_info, retain(mime_info).release()));
}

bool _lorvan_vfs_info_is_desktop_entry(const LorvanVfsInfo *info) {
  // The type is recognised by its address, so the MIME info must have been set before this is
  // asked.
  return info->mime_info == lorvan_vfs_mime_application_x_desktop &&
         strcmp(lorvan_vfs_path_get_name(info->path), ".directory") != 0;
}

Ref<LorvanVfsInfo> _lorvan_vfs_info_new_for_path_any(LorvanVfsPath *path, bool quick, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  if (lorvan_vfs_path_is_trash(path))
    return _lorvan_vfs_trash_get_info(path, quick, error);
  return _lorvan_vfs_local_get_info(path, lorvan_vfs_path_dup_string(path).c_str(), error, quick);
}

Ref<LorvanVfsInfo> _lorvan_vfs_info_new_for_path(LorvanVfsPath *path, GError **error) {
  return _lorvan_vfs_info_new_for_path_any(path, false, error);
}

Ref<LorvanVfsInfo> _lorvan_vfs_info_new_for_path_fast(LorvanVfsPath *path, GError **error) {
  return _lorvan_vfs_info_new_for_path_any(path, true, error);
}

// The fields that are plain numbers.
static auto facts_of(auto *info) {
  // A tuple of references, so that one list serves both for assigning and for comparing. The count
  // and the owned pointers stay out: assigned like this, two records would free the same data.
  return std::tie(info->type, info->flags, info->mode, info->uid, info->gid, info->size, info->atime,
                  info->mtime, info->ctime, info->device);
}

Ref<LorvanVfsInfo> lorvan_vfs_info_copy(const LorvanVfsInfo *info) {
  g_return_val_if_fail(info != NULL, nullptr);
  auto copy = _lorvan_vfs_info_new(info->path);
  // This also replaces the flags that the new record derived from its name. The owned fields
  // follow through their setters, which give the copy its own strings and reference.
  facts_of(copy.get()) = facts_of(info);
  _lorvan_vfs_info_set_mime_info(copy, info->mime_info);
  _lorvan_vfs_info_set_icon(copy, info->custom_icon);
  _lorvan_vfs_info_set_display_name(copy, info->display_name);
  return copy;
}

bool lorvan_vfs_info_matches(const LorvanVfsInfo *a, const LorvanVfsInfo *b) {
  g_return_val_if_fail(a != NULL, false);
  g_return_val_if_fail(b != NULL, false);
  if (!lorvan_vfs_path_equal(a->path, b->path))
    return false;
  if ((a->flags | b->flags) & LORVAN_VFS_FILE_FLAGS_QUICK)
    return true;
  // The access time counts too, so a file that was merely read in between may no longer match.
  return facts_of(a) == facts_of(b) && a->mime_info == b->mime_info &&
         strcmp(a->display_name, b->display_name) == 0;
}

bool lorvan_vfs_info_get_free_space(const LorvanVfsInfo *info, LorvanVfsFileSize *free_space) {
  g_return_val_if_fail(info != NULL, false);
  // A path that has no local equivalent gives false without a reason, and leaves `free_space`
  // unwritten.
  auto local = _lorvan_vfs_path_translate(info->path, LORVAN_VFS_PATH_SCHEME_FILE, nullptr);
  return local && _lorvan_vfs_local_get_free_space(local, free_space);
}

std::optional<std::string> lorvan_vfs_info_get_metadata(const LorvanVfsInfo *info, LorvanVfsInfoMetadata kind,
                                                        GError **error) {
  g_return_val_if_fail(info != NULL, std::nullopt);
  if (lorvan_vfs_path_is_trash(info->path))
    return _lorvan_vfs_trash_get_metadata(info->path, kind, error);
  return _lorvan_vfs_local_get_metadata(info->path, kind, error);
}

std::optional<std::string> lorvan_vfs_info_get_link_target(const LorvanVfsInfo *info, GError **error) {
  return lorvan_vfs_info_get_metadata(info, LORVAN_VFS_INFO_METADATA_FILE_LINK_TARGET, error);
}

const char *lorvan_vfs_info_get_custom_icon(const LorvanVfsInfo *info) {
  return info->custom_icon;
}

bool lorvan_vfs_info_set_custom_icon(LorvanVfsInfo *info, const char *custom_icon, GError **error) {
  g_return_val_if_fail(info != NULL, false);
  g_return_val_if_fail(custom_icon != NULL, false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  auto filename = _lorvan_vfs_path_translate_dup_string(info->path, LORVAN_VFS_PATH_SCHEME_FILE, error);
  if (!filename || !lorvan_vfs_desktop_file_set_key(filename->c_str(), "Icon", custom_icon, error))
    return false;
  // The record changes only after the file has been written, so a failure leaves the old icon in
  // both places the caller can see.
  _lorvan_vfs_info_set_icon(info, custom_icon);
  return true;
}

bool lorvan_vfs_info_rename(LorvanVfsInfo *info, const char *name, GError **error) {
  g_return_val_if_fail(info != NULL, false);
  g_return_val_if_fail(g_utf8_validate(name, -1, NULL), false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);
  // An empty name is valid UTF-8 and passes the check above. With a slash, as in "a/b", the name
  // would point into another folder. Both can come from a user's typing, so they give an error to
  // show instead of a failed precondition.
  if (*name == '\0' || strchr(name, '/')) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid file name"));
    return false;
  }
  if (lorvan_vfs_path_is_trash(info->path)) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Only local files may be renamed"));
    return false;
  }
  return _lorvan_vfs_local_rename(info, name, error);
}
