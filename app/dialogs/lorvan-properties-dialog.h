// Shows and edits the properties of its "file". It destroys itself when it is closed or the file is deleted.
#pragma once

#include "util/kit.h"

struct LorvanFile;
struct LorvanPropertiesDialog;

ZOV_DECLARE_CASTS(LorvanPropertiesDialog, lorvan_properties_dialog, LORVAN, PROPERTIES_DIALOG)

GtkWidget *lorvan_properties_dialog_new();

void lorvan_properties_dialog_set_file(LorvanPropertiesDialog *dialog, LorvanFile *file);
