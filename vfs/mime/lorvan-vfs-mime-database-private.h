// What the two halves of the MIME database share: detection, and the associations with applications.
// A function whose name ends in "_unlocked" is called with the mutex held.
#pragma once

#include <mutex>
#include <unordered_map>

#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/mime/lorvan-vfs-mime-associations.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"
#include "vfs/mime/lorvan-vfs-mime-provider.h"
#include "vfs/mime/lorvan-vfs-mime-text-file.h"

// Followed by a file's extension, names the type of a file that nothing else is known about.
constexpr std::string_view kExtensionTypePrefix = "application/x-extension-";

// The "mime" folder of a data directory.
struct LorvanVfsMimeFolder {
  std::string path;
  Ref<LorvanVfsMimeProvider> provider;
  const LorvanVfsMimeProviderClass *operations;
  LorvanVfsMimeTextFile generic_icons_file;
};

// A defaults.list or a mimeinfo.cache, kept as it is on disk.
struct LorvanVfsMimeAssociationFile {
  std::string path;
  LorvanVfsMimeAssociations table;
  Watch watch;
};

// The "applications" folder of a data directory.
struct LorvanVfsMimeDesktopStore {
  LorvanVfsMimeAssociationFile defaults;
  LorvanVfsMimeAssociationFile cache;
};

struct LorvanVfsMimeDatabasePrivate {
  ~LorvanVfsMimeDatabasePrivate();

  std::mutex mutex;

  std::unordered_map<std::string_view, Ref<LorvanVfsMimeInfo>> infos;  // by their own names
  std::unordered_map<std::string, Ref<LorvanVfsMimeInfo>> extensions;
  Ref<LorvanVfsMimeInfo> octet_stream;
  Ref<LorvanVfsMimeInfo> text_plain;

  std::vector<LorvanVfsMimeFolder> folders;  // those with a provider, the user's first
  std::string stop_characters;
  std::optional<std::unordered_map<std::string_view, const char *>> generic_icons;  // read on first need
  gulong theme_hook = 0;

  std::vector<LorvanVfsMimeDesktopStore> stores;  // read on first need, the user's first
  std::unordered_map<std::string, Ref<LorvanVfsMimeApplication>> applications;
  Source cleaner_timer;
};

// The user's data directory, then the installation's, then the system's.
Strings _lorvan_vfs_mime_database_data_dirs();

Ref<LorvanVfsMimeInfo> _lorvan_vfs_mime_database_get_info_unlocked(LorvanVfsMimeDatabase *database,
                                                                   const char *mime_type);
List<Ref<LorvanVfsMimeInfo>> _lorvan_vfs_mime_database_get_infos_for_info_unlocked(
    LorvanVfsMimeDatabase *database, LorvanVfsMimeInfo *info);

// The standard icon of the family that a type belongs to, where its media type does not tell; or null.
const char *_lorvan_vfs_mime_database_get_generic_icon(LorvanVfsMimeDatabase *database,
                                                       LorvanVfsMimeInfo *info);
