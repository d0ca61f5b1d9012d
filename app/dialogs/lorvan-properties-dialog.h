// Shows and edits the properties of its "file". It destroys itself when it is closed or the file is deleted.
#pragma once

#include "app/actions/lorvan-abstract-dialog.h"

struct LorvanFile;

ZOV_DECLARE_DERIVABLE_TYPE(LorvanPropertiesDialog, lorvan_properties_dialog, LORVAN, PROPERTIES_DIALOG,
                           LorvanAbstractDialog)

struct LorvanPropertiesDialogClass {
  LorvanAbstractDialogClass parent_class;
  gboolean (*reload)(LorvanPropertiesDialog *dialog);
};

GtkWidget *lorvan_properties_dialog_new();

void lorvan_properties_dialog_set_file(LorvanPropertiesDialog *dialog, LorvanFile *file);

// Shows a new one over the window of `widget`, with which it also ends. Nothing happens without a window.
void lorvan_show_properties_dialog(GtkWidget *widget, LorvanFile *file);
