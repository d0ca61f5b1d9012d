// A small picture that moves while the program is busy.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanThrobber, lorvan_throbber, LORVAN, THROBBER, GtkWidget)

GtkWidget *lorvan_throbber_new();

bool lorvan_throbber_get_animated(LorvanThrobber *throbber);
void lorvan_throbber_set_animated(LorvanThrobber *throbber, bool animated);
