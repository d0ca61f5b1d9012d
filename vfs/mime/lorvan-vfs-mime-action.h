// One of the further actions that an application offers, such as "New Window".
#pragma once

#include "vfs/mime/lorvan-vfs-mime-handler.h"

ZOV_DECLARE_TYPE(LorvanVfsMimeAction, lorvan_vfs_mime_action, LORVAN_VFS, MIME_ACTION, LorvanVfsMimeHandler)

Ref<LorvanVfsMimeAction> _lorvan_vfs_mime_action_new(const char *command, const char *name, const char *icon,
                                                     LorvanVfsMimeHandlerFlags flags);
