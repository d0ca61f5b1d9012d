// Where the user's and the system's files are, along the XDG base directories.
// The lists are read from the environment once, on first use.
#pragma once

#include "util/kit.h"

enum VuskResourceType {
  VUSK_RESOURCE_DATA,
  VUSK_RESOURCE_CONFIG,
  VUSK_RESOURCE_CACHE,
  VUSK_RESOURCE_ICONS,
  VUSK_RESOURCE_THEMES,
};

constexpr unsigned kResourceTypeCount = VUSK_RESOURCE_THEMES + 1;

#define TYPE_VALID(type) (unsigned(type) < kResourceTypeCount)

// The search list, the save directory first.
Strings vusk_resource_dirs(VuskResourceType type);

// A name that ends with "/" finds directories, any other regular files.
std::optional<std::string> vusk_resource_lookup(VuskResourceType type, const char *filename);
Strings vusk_resource_lookup_all(VuskResourceType type, const char *filename);

// The names that match a "/"-separated glob, relative to the directory they were found in.
Strings vusk_resource_match(VuskResourceType type, const char *pattern, bool unique);

void vusk_resource_push_path(VuskResourceType type, const char *path);
void vusk_resource_pop_path(VuskResourceType type);

// Where the user's copy of `relpath` belongs. With `create`, the directory (for a name that ends with "/",
// the name itself) is made; only when that fails is there no result.
std::optional<std::string> vusk_resource_save_location(VuskResourceType type, const char *relpath,
                                                       bool create);

// The same searches over any list of directories.
Strings vusk_resource_lookup_in(const Strings &directories, const char *filename);
Strings vusk_resource_match_in(const Strings &directories, const char *pattern, bool unique);
