// Where the program is installed, found from where its executable lies, and the resource lookups that
// also search that installation. Set up on the main thread at start, and only read afterwards.
#pragma once

#include "util/vusk-resource.h"

enum ExtraResourceInstallDir {
  EXTRA_RESOURCE_INSTALL_PREFIXDIR,
  EXTRA_RESOURCE_INSTALL_BINDIR,
  EXTRA_RESOURCE_INSTALL_LIBDIR,
  EXTRA_RESOURCE_INSTALL_LIBEXECDIR,
  EXTRA_RESOURCE_INSTALL_DATADIR,
  EXTRA_RESOURCE_INSTALL_SYSCONFDIR,
  EXTRA_RESOURCE_INSTALL_LOCALEDIR,
  EXTRA_RESOURCE_INSTALL_LORVANXDIR,
};

// The executable that internal commands are started from. Only the first call of the setter counts.
void extra_resource_set_self_path(const char *argv0);
const char *extra_resource_get_self_path();

// Works out all directories, given which of them holds the executable. Only the first call counts.
void extra_resource_init(const char *argv0, ExtraResourceInstallDir executable_dir);

// Each is exported to child processes when first asked for. It may end with "/".
const char *extra_resource_get_install_dir(ExtraResourceInstallDir kind);

// These search the pushed directories, then as their namesakes in util/vusk-resource.h do.
void extra_resource_push_path(VuskResourceType type, const char *path);
Strings extra_resource_dirs(VuskResourceType type);
std::optional<std::string> extra_resource_lookup(VuskResourceType type, const char *filename);
Strings extra_resource_lookup_all(VuskResourceType type, const char *filename);
Strings extra_resource_match(VuskResourceType type, const char *pattern, bool unique);
