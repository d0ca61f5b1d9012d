#pragma once

#include <unordered_map>

#include "vfs/thumbnails/lorvan-vfs-thumb.h"

// Command templates by the proper name of a MIME type, never by an alias.
using LorvanVfsThumbnailers = std::unordered_map<std::string, std::string>;

LorvanVfsThumbnailers _lorvan_vfs_thumbnailers_load();
std::string thumbnailer_script_expand(const std::string &script, int width, int height,
                                      const std::string &input, const std::string &output);

// The standard size whose folder serves for a box, or -1.
int _lorvan_vfs_thumb_size_for_box(int width, int height);

// Whether the file gets JPEG thumbnails, which its name decides.
bool _lorvan_vfs_thumb_is_jpeg(const LorvanVfsPath *path);

// Whether the thumbnail loaded from `path` shows the file as it is now. With `strict` it must also say so.
bool _lorvan_vfs_thumb_is_valid(GdkPixbuf *thumbnail, const char *path, const LorvanVfsInfo *info,
                                bool strict);

// Other threads and programs never see half a file.
bool _lorvan_vfs_thumb_write(const char *path, std::string_view data, GError **error);
