#include "tests/support/display.h"
#include "tests/support/test.h"
#include "util/zov-gtk-extensions.h"

// Last, since its macros clash with the test framework's names.
#include <gdk/gdkx.h>

// Asks about a window that does not exist, as the toolkit's search for the window under the pointer does
// when one vanishes in the middle of it.
static void ask_about_a_vanished_window() {
  XWindowAttributes attributes;
  XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), None, &attributes);
}

TEST(Drags, OutliveAWindowThatVanishesUnderThem) {
  open_display();
  zov_gtk_trap_errors_during_drags();
  GtkWidget *button = gtk_button_new_with_label("Drag me");
  GtkTargetEntry target{const_cast<char *>("text/plain"), 0, 0};
  gtk_drag_source_set(button, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  int ended = 0;
  connect_for_life(button, "drag-begin", [] { ask_about_a_vanished_window(); });
  connect_for_life(button, "drag-end", [&] { ++ended; });
  TestWindow window(button);

  point_at(button, 5, 5);
  xdotool({"mousedown", "1"});
  point_at(button, 60, 40);
  point_at(button, 90, 60);
  xdotool({"key", "Escape", "mouseup", "1"});
  ASSERT_EVENTUALLY(ended == 1);

  // After the drag an error reaches whoever traps it, and only that one.
  gdk_error_trap_push();
  ask_about_a_vanished_window();
  gdk_flush();
  EXPECT_EQ(gdk_error_trap_pop(), BadWindow);
  gdk_error_trap_push();
  gdk_flush();
  EXPECT_EQ(gdk_error_trap_pop(), 0);
}
