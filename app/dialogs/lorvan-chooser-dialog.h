// The "Open With" dialog: picks an application or a command for its "file", can make that the default for
// the file's type and, with "open", starts it.
#pragma once

#include "app/actions/lorvan-abstract-dialog.h"
#include "app/core/lorvan-file.h"

ZOV_DECLARE_TYPE(LorvanChooserDialog, lorvan_chooser_dialog, LORVAN, CHOOSER_DIALOG, LorvanAbstractDialog)

// Makes an application the default for the type of a file. A failure is shown over `parent`.
bool lorvan_chooser_set_default_application(GtkWidget *parent, LorvanFile *file,
                                            LorvanVfsMimeApplication *application);
