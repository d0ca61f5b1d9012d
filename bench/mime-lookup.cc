// What the MIME database costs at start-up, and for each name of a large folder.

#include <gio/gio.h>
#include <malloc.h>

#include "tests/support/test.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

constexpr int kNames = 100'000;

static double milliseconds(const std::function<void()> &work) {
  gint64 start = g_get_monotonic_time();
  work();
  return (g_get_monotonic_time() - start) / 1000.0;
}

TEST(MimeLookup, StartAndNames) {
  g_type_class_ref(GTK_TYPE_ICON_THEME);
  Ref<LorvanVfsMimeDatabase> database;
  size_t heap = mallinfo2().uordblks;
  double start = milliseconds(
      [&] { database = make_object<LorvanVfsMimeDatabase>(lorvan_vfs_mime_database_get_type()); });
  printf("start: %.2f ms, %zu KiB\n", start, (mallinfo2().uordblks - heap) / 1024);

  for (const char *suffix : {".jpg", ".JPG", ".unheard", ""}) {
    Strings names;
    for (int i = 0; i < kNames; ++i)
      names.push_back(strprintf("holiday-%06d%s", i, suffix));
    auto over_names = [&](auto look_up) {
      return milliseconds([&] {
        for (const std::string &name : names)
          look_up(name.c_str());
      });
    };
    double quick = over_names(
        [&](auto name) { lorvan_vfs_mime_database_get_info_for_file_po(database, "/", name, true); });
    double full = over_names([&](auto name) { lorvan_vfs_mime_database_get_info_for_name(database, name); });
    double gio = over_names([](auto name) { own(g_content_type_guess(name, nullptr, 0, nullptr)); });
    printf("%d names ending \"%s\": quick %.1f ms, by name %.1f ms (%.2f of GIO's time)\n", kNames, suffix,
           quick, full, full / gio);
  }
}
