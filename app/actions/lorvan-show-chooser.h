// Asks the user which application opens a file. Defined with the dialog, in app/dialogs.
#pragma once

#include "util/kit.h"

struct LorvanFile;

// `parent` is a widget, a screen or null. With `open`, the chosen application is started on the file.
void lorvan_show_chooser_dialog(gpointer parent, LorvanFile *file, bool open);
