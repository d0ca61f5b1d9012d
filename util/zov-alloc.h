// Arrays for C interfaces, freed with g_free(). A size beyond 32 bits ends the program.
#pragma once

#include <glib.h>

gpointer zov_malloc_n(gsize size, gsize count);
gpointer zov_malloc0_n(gsize size, gsize count);
gpointer zov_realloc_n(gpointer memory, gsize size, gsize count);
gpointer zov_malloc0(gsize bytes);

void zov_slist_free_full(GSList *list, GDestroyNotify free_func);
