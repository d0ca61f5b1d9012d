// The MIME provider that reads the text files: "globs", "aliases", "subclasses" and "magic".
#pragma once

#include "vfs/mime/lorvan-vfs-mime-provider.h"

ZOV_DECLARE_TYPE(LorvanVfsMimeLegacy, lorvan_vfs_mime_legacy, LORVAN_VFS, MIME_LEGACY, LorvanVfsMimeProvider)

// Null when the folder has no "globs".
Ref<LorvanVfsMimeProvider> lorvan_vfs_mime_legacy_new(const char *directory);
