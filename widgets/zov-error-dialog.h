// A modal message that says what failed and, below it, why. It ends with its parent, which may be null.
#pragma once

#include "util/kit.h"

// Returns at once; the dialog destroys itself when it is answered.
void zov_error_dialog_show(GtkWindow *parent, const char *what, const GError *why);

// Returns when it has been answered.
void zov_error_dialog_run(GtkWindow *parent, const char *what, const GError *why);
