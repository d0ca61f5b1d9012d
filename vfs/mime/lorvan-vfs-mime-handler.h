// A command that opens files, with a name and an icon to show for it. It never changes once made.
#pragma once

#include "util/kit.h"

enum LorvanVfsMimeHandlerFlags : unsigned {
  LORVAN_VFS_MIME_HANDLER_HIDDEN = 1 << 0,
  LORVAN_VFS_MIME_HANDLER_REQUIRES_TERMINAL = 1 << 1,
  LORVAN_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY = 1 << 2,
  LORVAN_VFS_MIME_HANDLER_SUPPORTS_MULTI = 1 << 3,
  LORVAN_VFS_MIME_HANDLER_SUPPORTS_URIS = 1 << 4,
};
ZOV_FLAG_OPERATORS(LorvanVfsMimeHandlerFlags)

GType lorvan_vfs_mime_handler_flags_get_type();

ZOV_DECLARE_TYPE(LorvanVfsMimeHandler, lorvan_vfs_mime_handler, LORVAN_VFS, MIME_HANDLER, GObject)

const char *lorvan_vfs_mime_handler_get_command(const LorvanVfsMimeHandler *mime_handler);
LorvanVfsMimeHandlerFlags lorvan_vfs_mime_handler_get_flags(const LorvanVfsMimeHandler *mime_handler);
const char *lorvan_vfs_mime_handler_get_name(const LorvanVfsMimeHandler *mime_handler);
const char *lorvan_vfs_mime_handler_get_icon(const LorvanVfsMimeHandler *mime_handler);

// An absolute file name or a name that the theme has; null when there is neither.
const char *lorvan_vfs_mime_handler_lookup_icon_name(const LorvanVfsMimeHandler *mime_handler,
                                                     GtkIconTheme *icon_theme);

// Whether a command has "%" followed by one of `codes`. The second half of "%%" starts no code.
bool _lorvan_vfs_mime_handler_has_field_code(std::string_view command, std::string_view codes);
