// A dialog under a heading that shows the window's own icon and title. Ctrl+W closes it.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(VuskTitledDialog, vusk_titled_dialog, VUSK, TITLED_DIALOG, GtkDialog)

GtkWidget *vusk_titled_dialog_new();

// The buttons are pairs of a text and a response, ended by null.
GtkWidget *vusk_titled_dialog_new_with_buttons(const char *title, GtkWindow *parent, GtkDialogFlags flags,
                                               const char *first_button_text, ...);

const char *vusk_titled_dialog_get_subtitle(VuskTitledDialog *titled_dialog);
void vusk_titled_dialog_set_subtitle(VuskTitledDialog *titled_dialog, const char *subtitle);
