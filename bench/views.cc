// What the gestures of each view cost in a window that shows 100,000 files, beside `ls -l` of that folder.
#include "app/core/lorvan-gtk-extensions.h"
#include "tests/app/application-fixture.h"

constexpr int kFiles = 100'000;

// Until the window is painted and answers; the table goes on measuring its rows in idle moments.
static double seconds_for(const std::function<void()> &work) {
  gint64 start = g_get_monotonic_time();
  work();
  for (int round = 0; round < 2; ++round) {
    // Waits until the server has handled all requests, so that the events they cause can be read.
    // The second round deals with what the first one's painting brought about.
    gdk_display_sync(gdk_display_get_default());
    Source painted;
    // A higher number is a lower priority in GLib, so this source gets its turn only when no
    // redraw is pending.
    painted.when_idle(GDK_PRIORITY_REDRAW + 1, [] {});
    while (painted)
      g_main_context_iteration(nullptr, TRUE);
  }
  return double(g_get_monotonic_time() - start) / G_USEC_PER_SEC;
}

using Views = ApplicationFixture;

TEST_F(Views, GesturesInALargeFolder) {
  const char *suffixes[] = {".txt", ".c", ".h", ".py"};
  // Every tenth file is hidden, which leaves 90,000 in view at first, and every third holds one
  // byte. File 20 becomes ".file 20.txt" and is empty.
  for (int i = 0; i < kFiles; ++i)
    write_file(strprintf("large/%sfile %d%s", i % 10 ? "" : ".", i, suffixes[i % std::size(suffixes)]),
               i % 3 ? "" : "x");
  double listing = seconds_for([] { run_program({"sh", "-c", "ls -l ~/large >/dev/null"}); });
  printf("ls -l: %.2f s\n", listing);

  auto preferences = lorvan_preferences_get();
  for (const char *view : {"LorvanIconView", "LorvanCompactView", "LorvanDetailsView"}) {
    auto report = [&](const char *name, const std::function<void()> &work) {
      double seconds = seconds_for(work);
      printf("%-18s %-18s %5.2f s %5.2f times\n", view, name, seconds, seconds / listing);
    };
    // Gives each view the same start, whatever the actions on the previous one have changed.
    g_object_set(preferences, "default-view", view, "last-show-hidden", FALSE, "last-sort-column",
                 LORVAN_COLUMN_NAME, nullptr);
    GtkWidget *window;
    report("open", [&] {
      window = lorvan_application_open_window(application, file("large").get(), nullptr);
      gtk_widget_show_now(window);
    });

    auto ui_manager = get_property<Ref<GtkUIManager>>(window, "ui-manager");
    // The order matters: copying needs the full selection, which the inversion then empties, and
    // the sorting comes after the hidden files are shown.
    for (const char *name : {"select-all-files", "copy", "invert-selection", "show-hidden", "sort-by-size",
                             "sort-by-name", "reload"}) {
      // An action that this view's window does not have is left out of the table.
      if (GtkAction *action = lorvan_gtk_ui_manager_get_action_by_name(ui_manager, name))
        report(name, [action] { gtk_action_activate(action); });
    }
    // Collects what the timed steps left undone, so that it is not charged to closing.
    report("background work", run_pending);
    report("close", [&] { gtk_widget_destroy(window); });
  }
}
