// The dialog that renames many files at once, with a preview of their new names; lorvan_show_renamer_dialog()
// opens it. Properties: "current-directory", "selected-files", "standalone".
#pragma once

#include "app/actions/lorvan-abstract-dialog.h"
#include "app/actions/lorvan-show-renamer.h"

ZOV_DECLARE_TYPE(LorvanRenamerDialog, lorvan_renamer_dialog, LORVAN, RENAMER_DIALOG, LorvanAbstractDialog)
