// The real executable on the test's X server, driven by keys and mouse.
//
//   Program program({make_folder("photos")});
//   program.focus_folder("photos");
//   program.keys("ctrl+shift+n");
//   program.focus("New Folder");
//   program.type("2024\n");
//   ASSERT_EVENTUALLY(exists("photos/2024"));
//
// Each step returns once the program has handled it, with the timers that were then due at once, and has
// come to rest; what a job, a later timer or the file monitor does must be waited for. After a failure the
// remaining steps do nothing.
#pragma once

#include <map>

#include "tests/support/display.h"
#include "tests/support/test.h"

// The title of questions and error messages.
constexpr char kUntitled[] = "";

enum Button { kLeftButton = 1, kMiddleButton, kRightButton };

struct ScreenPoint {
  int x, y;
};

// Settings by their keys in the file, such as {"LastView", "LorvanDetailsView"}. Write before the start.
void write_preferences(const std::map<std::string, std::string> &values);
std::string read_preference(const std::string &key);

// The title of the window that shows the folder of that name.
std::string folder_title(const std::string &name);

class Desktop;

class Program {
 public:
  // Starts in the home folder.
  explicit Program(const Strings &arguments = {}, const std::string &executable = build_path("bin/Varnholt"));
  Program(const Program &) = delete;

  // Ends with quit(), unless the test has seen the program out.
  ~Program();

  // The windows on the screen, from the bottom up. Where one is asked for by title, "*" stands for any
  // text, and the topmost that matches is meant.
  Strings titles() const;
  bool has_window(const std::string &title) const;

  // Waits for the window and activates it. It becomes the one that coordinates refer to.
  void focus(const std::string &title);
  void focus_folder(const std::string &name) { focus(folder_title(name)); }
  void wait_until_closed(const std::string &title);

  // These concern the window that was focused last; the area is on the screen, without the frame.
  GdkRectangle area() const;
  std::string window_property(const std::string &name) const;
  void place(GdkRectangle area);
  void close_window();

  // Keystrokes with blanks between them: "ctrl+a shift+Delete".
  void keys(const std::string &strokes);

  // "\n" is the Return key.
  void type(const std::string &text);

  // A negative coordinate counts from the right or the bottom edge. Two calls never make a double click.
  ScreenPoint at(int x, int y) const;
  void click(int x, int y, Button button = kLeftButton);
  void double_click(int x, int y);

  // `held` is a key to hold meanwhile, such as "ctrl".
  void drag(ScreenPoint from, ScreenPoint to, Button button = kLeftButton, const std::string &held = "");

  // Waits until the program has handled all input so far and has nothing left to do.
  void settle();

  // Closes every window, and requires exit status 0 and no warning or critical message.
  void quit();

  // Waits for the program to end by itself, and gives its exit status.
  int wait_for_exit();
  bool running();

  // What it has written to standard error so far.
  std::string errors() const;

  // The most memory that it has held at once so far, in KiB.
  long peak_resident_kib() const;

 private:
  void require(const std::string &what, const std::function<bool()> &condition);
  void input(const Strings &arguments);
  void move_pointer(ScreenPoint point);
  void aim(ScreenPoint point);
  bool asleep() const;
  std::optional<int> next_timer() const;  // in milliseconds
  std::string wakeups() const;            // changes whenever the program wakes

  std::unique_ptr<Desktop> desktop_;
  std::string errors_file_;
  GPid pid_ = 0;
  std::optional<int> status_;
  bool seen_out_ = false;
  unsigned long window_ = 0;
  unsigned long leader_ = 0;
  int clicks_ = 0;
};
