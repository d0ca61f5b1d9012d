// One button of the path bar. It can be dragged as its folder, takes drops for it, and clicks itself when a
// drag rests on it.
//
// Properties "active" and "file". Signals "clicked", "context-menu" (GdkEvent *), and "gone" when the folder
// is.
#pragma once

#include "app/core/lorvan-file.h"

ZOV_DECLARE_TYPE(LorvanLocationButton, lorvan_location_button, LORVAN, LOCATION_BUTTON, GtkAlignment)

GtkWidget *lorvan_location_button_new();

bool lorvan_location_button_get_active(LorvanLocationButton *button);
void lorvan_location_button_set_active(LorvanLocationButton *button, bool active);

LorvanFile *lorvan_location_button_get_file(LorvanLocationButton *button);
void lorvan_location_button_set_file(LorvanLocationButton *button, LorvanFile *file);

void lorvan_location_button_clicked(LorvanLocationButton *button);
