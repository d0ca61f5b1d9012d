#include "util/zov-alloc.h"

static gsize checked_size(const char *function, gsize size, gsize count) {
  if (size != 0 && G_MAXUINT32 / size < count)
    g_error("%s: OOM: Allocation of too many objects or too big objects: %lu objects of size %lu", function,
            gulong(count), gulong(size));
  return size * count;
}

gpointer zov_malloc_n(gsize size, gsize count) {
  return g_malloc(checked_size("zov_malloc_n", size, count));
}

gpointer zov_malloc0_n(gsize size, gsize count) {
  return zov_malloc0(checked_size("zov_malloc_n", size, count));
}

gpointer zov_realloc_n(gpointer memory, gsize size, gsize count) {
  return g_realloc(memory, checked_size("zov_realloc_n", size, count));
}

gpointer zov_malloc0(gsize bytes) {
  return g_malloc0(bytes);
}

void zov_slist_free_full(GSList *list, GDestroyNotify free_func) {
  g_slist_free_full(list, free_func);
}
