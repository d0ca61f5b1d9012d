// The dialog that lists the custom actions, to add, edit, delete and reorder them. Each change is saved at
// once.
#pragma once

#include "extension/lorvanx-provider-plugin.h"

ZOV_DECLARE_TYPE(LorvanUcaChooser, lorvan_uca_chooser, LORVAN_UCA, CHOOSER, GtkDialog)

void lorvan_uca_chooser_register_type(LorvanxProviderPlugin *plugin);

// It destroys itself when it is closed.
GtkWidget *lorvan_uca_chooser_new(GtkWindow *parent);
