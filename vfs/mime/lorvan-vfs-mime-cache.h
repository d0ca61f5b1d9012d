// The MIME provider that answers straight from a mapped "mime.cache" of format 1.0.
#pragma once

#include "vfs/mime/lorvan-vfs-mime-provider.h"

ZOV_DECLARE_TYPE(LorvanVfsMimeCache, lorvan_vfs_mime_cache, LORVAN_VFS, MIME_CACHE, LorvanVfsMimeProvider)

// Null when the folder has no cache, or one of another format. What is damaged in a cache counts as absent.
Ref<LorvanVfsMimeProvider> lorvan_vfs_mime_cache_new(const char *directory);
