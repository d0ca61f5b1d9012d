// The widgets' own access to the user's thumbnail cache. Main thread only.
#pragma once

#include <ctime>

#include "util/kit.h"

constexpr int kNormalThumbnailSize = 128;
constexpr int kLargeThumbnailSize = 256;

// Refuses a thumbnail that was not made for this URI and, unless `mtime` is -1, for this time.
Ref<GdkPixbuf> _zov_thumbnail_load_checked(const char *thumbnail_path, const char *uri, time_t mtime,
                                           GError **error);

// However old it is.
Ref<GdkPixbuf> _zov_thumbnail_lookup_for_uri(const char *uri, int size, GError **error);

Ref<GdkPixbuf> _zov_thumbnail_lookup_or_create_for_path(const char *path, int size, GError **error);

// Made, where none is at hand, as an icon file is decoded by zov_gdk_pixbuf_new_for_icon_file(): so an image
// too large to be an icon has none, and one refused before gives no error until it changes.
Ref<GdkPixbuf> _zov_thumbnail_lookup_or_create_for_icon_file(const char *path, int size, GError **error);
