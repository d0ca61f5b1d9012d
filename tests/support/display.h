// An X server of the test's own, and real input for it.
#pragma once

#include "util/kit.h"

// Starts the server and its window manager, and points DISPLAY at it. Later calls do nothing.
void start_x_server();

// The same, and opens the toolkit on it.
void open_display();

// A window around `content`, painted and with the keyboard focus. It is destroyed with this.
class TestWindow {
 public:
  explicit TestWindow(GtkWidget *content, int width = 400, int height = 300);
  ~TestWindow();

  GtkWindow *get() const { return GTK_WINDOW(window_.get()); }

 private:
  Ref<GtkWidget> window_;
};

// Shows a toplevel and waits until it has the keyboard focus.
void show_and_focus(GtkWidget *toplevel);

// Runs the main loop until the events that the server has sent are handled and painted.
void settle();

// Real input, such as xdotool({"key", "ctrl+a"}); gives the tool's output. Its events have been handled
// on return.
std::string xdotool(Strings arguments);

// Moves the pointer to a point of a widget.
void point_at(GtkWidget *widget, int x, int y);

// Saves the screen as NAME.png in the folder $VARNHOLT_SCREENSHOTS, when that is set.
void snapshot(const std::string &name);
