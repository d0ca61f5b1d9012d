// Small helpers of the file-system layer: file names, sizes, errors and desktop-entry keys.
#pragma once

#include "vfs/lorvan-vfs-types.h"

// Resolves ".", ".." and repeated "/" as text, without a look at the disk. A trailing "/" is kept.
std::string lorvan_vfs_canonicalize_filename(const char *filename);

// Replaces a leading "~" or "~user".
std::optional<std::string> lorvan_vfs_expand_filename(const char *filename, GError **error);

// "1.5 kB"
std::string lorvan_vfs_humanize_size(LorvanVfsFileSize size);

// G_FILE_ERRORs with the system's text; the third puts "FORMAT: " before it.
void lorvan_vfs_set_error_from_errno(GError **error, int error_number);
void lorvan_vfs_set_error_from_current_errno(GError **error);
void lorvan_vfs_set_error_printf_errno(GError **error, int error_number, const char *format, ...)
    G_GNUC_PRINTF(3, 4);
void lorvan_vfs_set_error_not_supported(GError **error);

// Fails as not supported when one of the paths is in the trash.
bool lorvan_vfs_check_only_local(const GList *path_list, GError **error);

// Decodes %XX in the first `length` bytes, or in all when that is negative. An escape may not stand for
// NUL, for one of `illegal_characters`, or with `reject_ascii` for printable ASCII.
std::optional<std::string> lorvan_vfs_unescape_uri_part(const char *text, gssize length,
                                                        const char *illegal_characters, bool reject_ascii,
                                                        GError **error);

// Sets the variant of the key for the user's language if the entry has one, else the plain key.
bool lorvan_vfs_desktop_file_set_key(const char *filename, const char *key, const char *value,
                                     GError **error);

// rename() that fails with EEXIST when anything has the new name, even a dangling link. False with errno set.
bool lorvan_vfs_rename_without_replacing(const char *old_name, const char *new_name);

// The same in steps, as where the file system cannot do it in one.
bool _lorvan_vfs_rename_without_replacing_in_steps(const char *old_name, const char *new_name);
