// Edits the preferences, each control taking effect at once. It destroys itself when it is closed.
#pragma once

#include "widgets/vusk-titled-dialog.h"

ZOV_DECLARE_TYPE(LorvanPreferencesDialog, lorvan_preferences_dialog, LORVAN, PREFERENCES_DIALOG,
                 VuskTitledDialog)

// Centred over `parent`, if there is one, but not transient for it. The caller shows it.
GtkWidget *lorvan_preferences_dialog_new(GtkWindow *parent);
