// The entry points of the extensions that are part of the program. Each extension defines its own.
#pragma once

#include "extension/lorvanx-provider-module.h"

extern const LorvanxEntryPoints kCustomActionsExtension;
extern const LorvanxEntryPoints kAdvancedPropertiesExtension;
extern const LorvanxEntryPoints kBulkRenamersExtension;
