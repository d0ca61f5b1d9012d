// Users and groups, read from the system's databases when first asked for, and their cache.
// Main thread only.
#pragma once

#include "vfs/lorvan-vfs-types.h"

ZOV_DECLARE_TYPE(LorvanVfsGroup, lorvan_vfs_group, LORVAN_VFS, GROUP, GObject)
ZOV_DECLARE_TYPE(LorvanVfsUser, lorvan_vfs_user, LORVAN_VFS, USER, GObject)
ZOV_DECLARE_TYPE(LorvanVfsUserManager, lorvan_vfs_user_manager, LORVAN_VFS, USER_MANAGER, GObject)

// A group or a user that the databases lack is named by its number.
LorvanVfsGroupId lorvan_vfs_group_get_id(LorvanVfsGroup *group);
const char *lorvan_vfs_group_get_name(LorvanVfsGroup *group);

LorvanVfsUserId lorvan_vfs_user_get_id(LorvanVfsUser *user);
const char *lorvan_vfs_user_get_name(LorvanVfsUser *user);
bool lorvan_vfs_user_is_me(LorvanVfsUser *user);

// Either may be null.
const char *lorvan_vfs_user_get_real_name(LorvanVfsUser *user);
LorvanVfsGroup *lorvan_vfs_user_get_primary_group(LorvanVfsUser *user);

// The primary group and, for the process's own user, the supplementary ones.
GList *lorvan_vfs_user_get_groups(LorvanVfsUser *user);

// The cache lasts as long as someone holds the manager.
Ref<LorvanVfsUserManager> lorvan_vfs_user_manager_get_default();
Ref<LorvanVfsGroup> lorvan_vfs_user_manager_get_group_by_id(LorvanVfsUserManager *manager,
                                                            LorvanVfsGroupId id);
Ref<LorvanVfsUser> lorvan_vfs_user_manager_get_user_by_id(LorvanVfsUserManager *manager, LorvanVfsUserId id);
List<Ref<LorvanVfsGroup>> lorvan_vfs_user_manager_get_all_groups(LorvanVfsUserManager *manager);

// Empties the cache, as the manager does by itself every ten minutes.
void _lorvan_vfs_user_manager_flush(LorvanVfsUserManager *manager);
