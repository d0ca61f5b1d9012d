// The back end of trash:// paths: the user's trash folder in the freedesktop.org layout. An item directly
// below the root is named "INDEX-NAME", by the number of its trash folder and its name in that folder's
// "files". Any thread may call these.
#pragma once

#include "vfs/lorvan-vfs-info.h"
#include "vfs/lorvan-vfs-path.h"

void _lorvan_vfs_trash_init();
void _lorvan_vfs_trash_shutdown();

// Announces changes made from outside, now and from then on every few seconds. Always true.
bool _lorvan_vfs_trash_rescan();

// For after a volume was mounted.
void _lorvan_vfs_trash_rescan_mounts();

// The folder that a trash belongs to, and the trash folder itself.
std::optional<std::string> _lorvan_vfs_trash_get_top_dir(guint index, GError **error);
std::optional<std::string> _lorvan_vfs_trash_get_trash_dir(guint index, GError **error);

struct LorvanVfsTrashLocation {
  guint index;
  std::string name;
  std::string rest;  // the names below the item; empty for the item itself
};

std::optional<LorvanVfsTrashLocation> _lorvan_vfs_trash_path_parse(LorvanVfsPath *path, GError **error);
Ref<LorvanVfsPath> _lorvan_vfs_trash_path_new(guint index, const char *name, const char *relative);

// Where the file really is. The root is nowhere, and fails.
std::optional<std::string> _lorvan_vfs_trash_path_resolve(LorvanVfsPath *path, GError **error);

// Either result may be left out.
bool _lorvan_vfs_trash_read_info(LorvanVfsPath *path, std::string *original_path, std::string *deletion_date,
                                 GError **error);

Ref<LorvanVfsInfo> _lorvan_vfs_trash_get_info(LorvanVfsPath *path, bool fast, GError **error);
std::optional<std::string> _lorvan_vfs_trash_get_metadata(LorvanVfsPath *path, LorvanVfsInfoMetadata kind,
                                                          GError **error);

// Both give an empty list on failure. `directories` may be null; it borrows from the result.
List<Ref<LorvanVfsPath>> _lorvan_vfs_trash_scan(LorvanVfsPath *path, bool follow_links,
                                                List<LorvanVfsPath *> *directories, GError **error);
List<Ref<LorvanVfsInfo>> _lorvan_vfs_trash_listdir(LorvanVfsPath *path, GError **error);

// Whether the path lies directly below the trash root.
bool _lorvan_vfs_trash_is_item(const LorvanVfsPath *path);

// The record of an item that _lorvan_vfs_trash_path_parse() found.
std::optional<std::string> _lorvan_vfs_trash_info_filename(const LorvanVfsTrashLocation &item,
                                                           GError **error);

// Tells the monitor that an item has come or gone.
void _lorvan_vfs_trash_changed();
