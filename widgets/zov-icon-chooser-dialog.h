// A dialog to pick a themed icon or an image file. Its affirmative buttons work only while one is picked.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(ZovIconChooserDialog, zov_icon_chooser_dialog, ZOV, ICON_CHOOSER_DIALOG, GtkDialog)

// The buttons are pairs of text and response id.
GtkWidget *zov_icon_chooser_dialog_new(const char *title, GtkWindow *parent, const char *first_button_text,
                                       ...) G_GNUC_NULL_TERMINATED;

// Asks for an icon for the thing called `subject`, starting at `current`, which may be null. Gives nothing
// when the user cancels or `parent` is destroyed meanwhile.
std::optional<std::string> zov_icon_chooser_dialog_run(GtkWindow *parent, const char *subject,
                                                       const char *current);

// An icon's name or an absolute file name.
std::optional<std::string> zov_icon_chooser_dialog_get_icon(ZovIconChooserDialog *icon_chooser_dialog);

// False when there is no such icon.
bool zov_icon_chooser_dialog_set_icon(ZovIconChooserDialog *icon_chooser_dialog, const char *icon);
