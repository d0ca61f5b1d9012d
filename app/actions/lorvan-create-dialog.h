// Asks for the name of a new file or folder. Properties: "filename", "mime-info".
#pragma once

#include "app/actions/lorvan-abstract-dialog.h"

struct LorvanVfsMimeInfo;

ZOV_DECLARE_TYPE(LorvanCreateDialog, lorvan_create_dialog, LORVAN, CREATE_DIALOG, LorvanAbstractDialog)

// The name in the encoding of file names; nothing when the user declines. `mime_info` may be null.
std::optional<std::string> lorvan_show_create_dialog(gpointer parent, LorvanVfsMimeInfo *mime_info,
                                                     const char *filename, const char *title);
