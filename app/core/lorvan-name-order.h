// The order in which names are shown.
#pragma once

// Runs of digits compare by their value, so "file2" comes before "file10". Other ASCII characters compare by
// their code, and the rest take their place among the letters from the locale. Both names are UTF-8.
int lorvan_compare_names(const char *a, const char *b, bool case_sensitive);
