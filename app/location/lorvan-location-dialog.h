// "Open Location", for windows that have no bar to type in. It answers GTK_RESPONSE_ACCEPT for "Open".
#pragma once

#include "app/actions/lorvan-abstract-dialog.h"

struct LorvanFile;

ZOV_DECLARE_TYPE(LorvanLocationDialog, lorvan_location_dialog, LORVAN, LOCATION_DIALOG, LorvanAbstractDialog)

GtkWidget *lorvan_location_dialog_new();

// Null while the text names nothing that exists.
LorvanFile *lorvan_location_dialog_get_selected_file(LorvanLocationDialog *dialog);
void lorvan_location_dialog_set_selected_file(LorvanLocationDialog *dialog, LorvanFile *file);

// Shows the dialog at once, with the cursor behind `text`, so that typing can go on in it.
void lorvan_location_dialog_start_with_text(LorvanLocationDialog *dialog, const char *text);
