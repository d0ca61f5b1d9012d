// A status bar whose standing message is the write-only property "text".
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanStatusbar, lorvan_statusbar, LORVAN, STATUSBAR, GtkStatusbar)

GtkWidget *lorvan_statusbar_new();
