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

static int cursor_of(GtkWidget *label) {
  return get_property<int>(label, "cursor-position");
}

// On the first half of the last character, which puts the cursor before it.
static void double_click_the_last_character(GtkWidget *label) {
  const char *text = gtk_label_get_text(GTK_LABEL(label));
  PangoRectangle where;
  pango_layout_index_to_pos(gtk_label_get_layout(GTK_LABEL(label)),
                            g_utf8_prev_char(text + strlen(text)) - text, &where);
  int x, y;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
  GtkAllocation allocation;
  gtk_widget_get_allocation(label, &allocation);
  point_at(label, x - allocation.x + PANGO_PIXELS(where.x + where.width / 4),
           y - allocation.y + PANGO_PIXELS(where.y + where.height / 2));
  xdotool({"click", "--repeat", "2", "--delay", "10", "1"});
}

// No word end follows the cursor before the last character of any of these. Moving to the next one, or
// selecting the word there, the toolkit put the cursor past the text, and the next arrow key handed that
// to Pango, which refused it with a critical message, and may then have crashed the toolkit.
TEST(SelectableLabels, KeepTheCursorInTheirTextWhereNoWordEndFollows) {
  open_display();
  gtk_settings_set_long_property(gtk_settings_get_default(), "gtk-double-click-time", 20000, "test");
  for (const char *text : {"Permission denied.", "Failed to open \"a b\"", "Not found (2)",
                           "blank at the end ", "caf\u00e9 \u00abx\u00bb"}) {
    GtkWidget *box = gtk_vbox_new(FALSE, 6);
    GtkWidget *ours = gtk_label_new(text), *toolkits = gtk_label_new(text);
    zov_label_set_selectable(ours);
    gtk_label_set_selectable(GTK_LABEL(toolkits), TRUE);
    gtk_box_pack_start(GTK_BOX(box), ours, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), toolkits, FALSE, FALSE, 0);
    zov_widget_keep_label_selections_in_text(box);
    gtk_widget_show_all(box);
    TestWindow window(box);
    int length = g_utf8_strlen(text, -1);
    for (GtkWidget *label : {ours, toolkits}) {
      std::string row = std::string(text) + (label == ours ? ", made selectable here" : ", by the toolkit");
      gtk_widget_grab_focus(label);
      xdotool({"key", "End", "Left", "ctrl+Right"});
      EXPECT_EQ(cursor_of(label), length) << row;
      xdotool({"key", "Left"});
      EXPECT_EQ(cursor_of(label), length - 1) << row;
      xdotool({"key", "Right"});
      EXPECT_EQ(cursor_of(label), length) << row;

      double_click_the_last_character(label);
      int start = -1, end = -1;
      EXPECT_TRUE(gtk_label_get_selection_bounds(GTK_LABEL(label), &start, &end)) << row;
      EXPECT_EQ(end, length) << row;
      EXPECT_LE(cursor_of(label), length) << row;
      EXPECT_LE(get_property<int>(label, "selection-bound"), length) << row;
      xdotool({"key", "Left"});
      EXPECT_EQ(cursor_of(label), start) << row;
    }
  }
}
