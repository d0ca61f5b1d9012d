// Small operations that the toolkit lacks.
#pragma once

#include "util/kit.h"

// Takes a reference, claiming the floating one if there is one.
gpointer zov_gtk_object_ref_sink(gpointer object);

// Destroys a toolkit object as soon as the main loop runs again.
void zov_zov_object_destroy_later(gpointer object);

// Activates the member of the action's group with that value; deactivates all when there is none.
void zov_gtk_radio_action_set_current_value(GtkRadioAction *action, int current_value);

// Gives a widget that is being realized a child window over its allocation, and attaches its style.
GdkWindow *zov_widget_realize_own_window(GtkWidget *widget, int event_mask);
