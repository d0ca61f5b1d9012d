// The files that associate MIME types with applications: defaults.list and mimeinfo.cache.
#pragma once

#include <functional>
#include <map>

#include "util/kit.h"

// The desktop ids of each type, the preferred one first.
using LorvanVfsMimeAssociations = std::map<std::string, Strings>;

// `canonical_type`, if given, makes the key for a type as the text spells it.
LorvanVfsMimeAssociations lorvan_vfs_mime_associations_parse(
    std::string_view text, const std::function<std::string(const std::string &)> &canonical_type = nullptr);

// The text of a defaults.list.
std::string lorvan_vfs_mime_associations_format(const LorvanVfsMimeAssociations &associations);

// Brings the mimeinfo.cache of an "applications" folder up to date, and waits for that.
constexpr const char *kDesktopDatabaseUpdater = "update-desktop-database";
bool lorvan_vfs_mime_associations_refresh(const std::string &folder, GError **error);
