// Tells the size of its "file". A folder is counted in the background, until the user stops that.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanSizeLabel, lorvan_size_label, LORVAN, SIZE_LABEL, GtkHBox)

GtkWidget *lorvan_size_label_new();

// A number's digits in groups. The last two are as localeconv() gives them.
std::string lorvan_size_label_group_digits(guint64 number, const char *grouping, const char *separator);
