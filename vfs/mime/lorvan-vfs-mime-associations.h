// The files that associate MIME types with applications: defaults.list and mimeinfo.cache. Other programs
// share them, so a rewrite changes the lists it means to and leaves every other byte as it was.
#pragma once

#include <functional>
#include <map>

#include "util/kit.h"

// The desktop ids of each type, the preferred one first.
using LorvanVfsMimeAssociations = std::map<std::string, Strings>;

// A line that gives a type its list, as it stands in the text. Lines whose key is no MIME type are not
// among them.
struct LorvanVfsMimeAssociationLine {
  std::string type;  // as the text spells it
  Strings ids;
  size_t begin, end;              // the whole line, with its line break
  size_t value_begin, value_end;  // the list
};

std::vector<LorvanVfsMimeAssociationLine> lorvan_vfs_mime_associations_lines(std::string_view text);

// `canonical_type`, if given, makes the key for a type as the text spells it. A later line for a type
// replaces an earlier one.
LorvanVfsMimeAssociations lorvan_vfs_mime_associations_parse(
    std::string_view text, const std::function<std::string(const std::string &)> &canonical_type = nullptr);

// The text with the list of each line for which `change` gives ids replaced by those; a line given no ids
// goes.
using LorvanVfsMimeAssociationChange =
    std::function<std::optional<Strings>(const LorvanVfsMimeAssociationLine &)>;
std::string lorvan_vfs_mime_associations_edit(std::string_view text,
                                              const LorvanVfsMimeAssociationChange &change);

// The text of a defaults.list with `ids` as the list of `type`: on the line that gives the type its list,
// else on a new line at the end of the "[Default Applications]" group.
std::string lorvan_vfs_mime_associations_set(
    std::string_view text, const std::string &type, const Strings &ids,
    const std::function<std::string(const std::string &)> &canonical_type = nullptr);

// Brings the mimeinfo.cache of an "applications" folder up to date, and waits for that.
constexpr const char *kDesktopDatabaseUpdater = "update-desktop-database";
bool lorvan_vfs_mime_associations_refresh(const std::string &folder, GError **error);
