// The test's own connection to the X server: what is on the screen, and requests to those who own it.
#pragma once

#include "util/kit.h"

using WindowId = unsigned long;

class Desktop {
 public:
  Desktop();
  Desktop(const Desktop &) = delete;
  ~Desktop();

  // From the bottom up.
  std::vector<WindowId> windows() const;
  std::string title(WindowId window) const;
  GdkRectangle area(WindowId window) const;
  bool is_active(WindowId window) const;

  // A window that lives as long as the process that made `window`.
  WindowId leader(WindowId window) const;

  void activate(WindowId window);
  void close(WindowId window);

  // A program answers a ping after the events that it was sent before.
  void ping(WindowId window);
  bool answered();

  // Waits until the window manager has dealt with everything so far.
  bool wait_for_window_manager();

 private:
  std::vector<unsigned long> numbers(WindowId window, const char *property) const;
  unsigned long atom(const char *name) const;
  void send(WindowId receiver, WindowId window, const char *type, std::initializer_list<long> data);

  struct _XDisplay *display_;
  WindowId root_;
  WindowId probe_;
  long last_ping_ = 0;
};
