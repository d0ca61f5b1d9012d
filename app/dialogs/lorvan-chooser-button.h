// Shows the default application for the type of its "file", and offers the others in a menu.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanChooserButton, lorvan_chooser_button, LORVAN, CHOOSER_BUTTON, GtkHBox)

GtkWidget *lorvan_chooser_button_new();
