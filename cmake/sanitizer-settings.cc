// Linked into every executable of a sanitizer build, so that it behaves alike however it is started.

extern "C" const char *__lsan_default_options() {
  return "print_suppressions=0";
}

// What the toolkit's libraries allocate once and keep for the whole run, and the values of the entities
// that a drawing declares, which its reader never frees.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:xmlParseEntityValue\n";
}

// The queue of a thread pool is guarded by GLib's own lock, which the sanitizer does not know.
extern "C" const char *__tsan_default_suppressions() {
  return "race:g_queue_pop_tail\n";
}

extern "C" const char *__ubsan_default_options() {
  return "print_stacktrace=1";
}

#ifdef __SANITIZE_ADDRESS__
#include <gio/gio.h>
#include <sanitizer/lsan_interface.h>

// The toolkit asks this about every icon file that it loads, and never frees the answer. Its stack frames
// cannot be seen, so no suppression can name it. On Unix, content types are MIME types.
char *g_content_type_get_mime_type(const char *type) {
  char *mime_type = g_strdup(type);
  __lsan_ignore_object(mime_type);
  return mime_type;
}

// Nor does it free the sorted list of matches when a key picks a menu item by its mnemonic.
GSList *g_slist_sort(GSList *list, GCompareFunc compare) {
  auto call = [](gconstpointer a, gconstpointer b, gpointer data) {
    return (*static_cast<GCompareFunc *>(data))(a, b);
  };
  list = g_slist_sort_with_data(list, call, &compare);
  if (list)
    __lsan_ignore_object(list);
  return list;
}
#endif
