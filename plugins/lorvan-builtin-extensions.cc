#include "plugins/lorvan-builtin-extensions.h"

#include "extension/lorvanx-provider-factory.h"

// The order is that of their contributions to menus and dialogs.
std::vector<LorvanxEntryPoints> lorvanx_builtin_extensions() {
  return {kCustomActionsExtension, kAdvancedPropertiesExtension, kBulkRenamersExtension};
}
