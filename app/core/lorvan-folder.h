// The files of one directory, kept current. There is one folder per directory; it emits "destroy" when the
// directory is gone.
//
//   "files-added" (GList *), "files-removed" (GList *), "error" (GError *)
//   "loading"    always false, but notified after every listing
#pragma once

#include "app/core/lorvan-file.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanFolder, lorvan_folder, LORVAN, FOLDER, GtkObject)

struct LorvanFolderClass {
  GtkObjectClass parent_class;
  void (*error)(LorvanFolder *folder, const GError *error);
  void (*files_added)(LorvanFolder *folder, GList *files);
  void (*files_removed)(LorvanFolder *folder, GList *files);
};

// A new folder is listed before this returns.
Ref<LorvanFolder> lorvan_folder_get_for_file(LorvanFile *directory);

LorvanFile *lorvan_folder_get_directory(const LorvanFolder *folder);

// The newest first, so the reverse of the order in which they were listed.
GList *lorvan_folder_get_files(const LorvanFolder *folder);
bool lorvan_folder_contains(const LorvanFolder *folder, const LorvanFile *file);
bool lorvan_folder_get_loading(const LorvanFolder *folder);

// Whether a raw index names the files, which is a request not to go through them on disk.
bool lorvan_folder_has_raw_index(const LorvanFolder *folder);

// Why the last listing failed, or null. The first one ends before anybody can connect to "error".
const GError *lorvan_folder_get_error(const LorvanFolder *folder);

void lorvan_folder_reload(LorvanFolder *folder);
