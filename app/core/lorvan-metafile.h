// Small settings per path that outlive the program: a file's emblems, a folder's view.
#pragma once

#include "vfs/lorvan-vfs-path.h"

// The numbers are stored in the database.
enum LorvanMetafileKey {
  LORVAN_METAFILE_KEY_EMBLEMS,     // names joined by ";"; default ""
  LORVAN_METAFILE_KEY_VIEW_TYPE,   // a type name; default "void"
  LORVAN_METAFILE_KEY_ICON_SIZE,   // pixels; default "32"
  LORVAN_METAFILE_KEY_GEOMETRY,    // "XxY,WIDTHxHEIGHT"; default ""
  LORVAN_METAFILE_KEY_VIEW_FLAGS,  // default "3"
};

enum LorvanMetafileScope : unsigned {
  LORVAN_METAFILE_SCOPE_SELF = 1 << 0,
  LORVAN_METAFILE_SCOPE_CHILDREN = 1 << 1,
  LORVAN_METAFILE_SCOPE_DESCENDANTS = 1 << 2,  // grandchildren and all below them
};
ZOV_FLAG_OPERATORS(LorvanMetafileScope)

ZOV_DECLARE_TYPE(LorvanMetafile, lorvan_metafile, LORVAN, METAFILE, GObject)

Ref<LorvanMetafile> lorvan_metafile_get_default();

// The path's own value, else the nearest that an ancestor hands down. Emblems are never handed down.
std::string lorvan_metafile_fetch(LorvanMetafile *metafile, LorvanVfsPath *path, LorvanMetafileKey key,
                                  const char *default_value);

// Storing the default removes the value.
void lorvan_metafile_store(LorvanMetafile *metafile, LorvanVfsPath *path, LorvanMetafileKey key,
                           const char *value, const char *default_value, LorvanMetafileScope scopes);
