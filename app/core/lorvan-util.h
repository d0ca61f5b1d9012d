// Dates, URIs and the parents of dialogs.
#pragma once

#include <ctime>

#include "app/core/lorvan-enum-types.h"

std::string lorvan_util_format_file_time(time_t file_time, LorvanDateStyle style);

// Reads a local time of the form "2001-02-03T04:05:06"; 0 for any other text.
time_t lorvan_util_time_from_iso(const char *text);

bool lorvan_util_has_uri_scheme(const char *text);

// The screen of `parent`, which is a widget, a screen or null. A widget's toplevel window, if it has one, is
// shown at once and given back.
GdkScreen *lorvan_util_parse_parent(gpointer parent, GtkWindow **toplevel = nullptr);
