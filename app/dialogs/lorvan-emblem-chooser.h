// A check button for each emblem of the icon theme; those that are checked are the emblems of its "file".
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanEmblemChooser, lorvan_emblem_chooser, LORVAN, EMBLEM_CHOOSER, GtkScrolledWindow)

GtkWidget *lorvan_emblem_chooser_new();
