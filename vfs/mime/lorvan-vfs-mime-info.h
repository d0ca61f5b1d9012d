// A MIME type with its description and its icon. The MIME database hands out one record per type, so
// records can be compared by address.
#pragma once

#include "util/kit.h"

struct LorvanVfsMimeInfo;

GType lorvan_vfs_mime_info_get_type();

// Both may be called from any thread; unref takes null.
LorvanVfsMimeInfo *lorvan_vfs_mime_info_ref(LorvanVfsMimeInfo *info);
void lorvan_vfs_mime_info_unref(LorvanVfsMimeInfo *info);
ZOV_COUNTED_BY(LorvanVfsMimeInfo, lorvan_vfs_mime_info_ref, lorvan_vfs_mime_info_unref)

void lorvan_vfs_mime_info_list_free(GList *info_list);

// "text/plain", "text" and "plain".
const char *lorvan_vfs_mime_info_get_name(const LorvanVfsMimeInfo *info);
std::string lorvan_vfs_mime_info_get_media(const LorvanVfsMimeInfo *info);
std::string lorvan_vfs_mime_info_get_subtype(const LorvanVfsMimeInfo *info);

// The description in the user's language.
const char *lorvan_vfs_mime_info_get_comment(LorvanVfsMimeInfo *info);

// Main thread only. The answer is remembered until an icon theme changes.
const char *lorvan_vfs_mime_info_lookup_icon_name(LorvanVfsMimeInfo *info, GtkIconTheme *icon_theme);

guint lorvan_vfs_mime_info_hash(gconstpointer info);
gboolean lorvan_vfs_mime_info_equal(gconstpointer a, gconstpointer b);

// For the MIME database.
Ref<LorvanVfsMimeInfo> _lorvan_vfs_mime_info_new(std::string_view name);
void _lorvan_vfs_mime_info_invalidate_icon_name(LorvanVfsMimeInfo *info);
