// Tells the MIME type of a file, and which applications open a type. Lookups may come from any thread.
#pragma once

#include "vfs/mime/lorvan-vfs-mime-application.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"

ZOV_DECLARE_TYPE(LorvanVfsMimeDatabase, lorvan_vfs_mime_database, LORVAN_VFS, MIME_DATABASE, GObject)

// The one that lorvan_vfs_init() made.
Ref<LorvanVfsMimeDatabase> lorvan_vfs_mime_database_get_default();

// These answer "application/octet-stream" when nothing better is known.
Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info(LorvanVfsMimeDatabase *database,
                                                         const char *mime_type);
Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_name(LorvanVfsMimeDatabase *database,
                                                                  const char *name);
Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_data(LorvanVfsMimeDatabase *database,
                                                                  gconstpointer data, gsize length);

// The same by the patterns of the form "*.suffix" alone.
Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_suffix(LorvanVfsMimeDatabase *database,
                                                                    const char *name);

// `name` is the file's display name, or null to take it from `path`. The quick form goes by the last
// extension where that tells, and never touches the file.
Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_file_po(LorvanVfsMimeDatabase *database,
                                                                     const char *path, const char *name,
                                                                     bool quick);
Ref<LorvanVfsMimeInfo> lorvan_vfs_mime_database_get_info_for_file(LorvanVfsMimeDatabase *database,
                                                                  const char *path, const char *name);

// The type itself, its direct parents, "text/plain" for a text, and "application/octet-stream".
List<Ref<LorvanVfsMimeInfo>> lorvan_vfs_mime_database_get_infos_for_info(LorvanVfsMimeDatabase *database,
                                                                         LorvanVfsMimeInfo *info);

// The applications of the type and its parents, the chosen defaults first.
List<Ref<LorvanVfsMimeApplication>> lorvan_vfs_mime_database_get_applications(LorvanVfsMimeDatabase *database,
                                                                              LorvanVfsMimeInfo *info);

// Null when no application opens the type.
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_database_get_default_application(
    LorvanVfsMimeDatabase *database, LorvanVfsMimeInfo *info);

bool lorvan_vfs_mime_database_set_default_application(LorvanVfsMimeDatabase *database,
                                                      LorvanVfsMimeInfo *info,
                                                      LorvanVfsMimeApplication *application, GError **error);

// Writes a desktop entry of the user's own for a command. Only such an entry can be removed again.
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_database_add_application(LorvanVfsMimeDatabase *database,
                                                                       LorvanVfsMimeInfo *info,
                                                                       const char *name, const char *exec,
                                                                       GError **error);
bool lorvan_vfs_mime_database_remove_application(LorvanVfsMimeDatabase *database,
                                                 LorvanVfsMimeApplication *application, GError **error);
