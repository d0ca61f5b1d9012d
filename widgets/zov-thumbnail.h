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

// Of an image file that a setting names, by its absolute path: none while the icon decoder has not yet
// decoded it (see zov_icon_decoder_lookup()), and none for one that it refuses. Once it has, the thumbnail
// is stored too.
Ref<GdkPixbuf> _zov_thumbnail_lookup_for_icon_file(const char *path, int size);
