// A program that is measured from outside: by what it shows, when it answers, and what the kernel counts.
#pragma once

#include "tests/e2e/desktop.h"

// In milliseconds.
double now();

class Subject {
 public:
  // Returns once the middle of its window is painted and it has answered a ping after that.
  explicit Subject(const Strings &command);
  Subject(const Subject &) = delete;
  ~Subject();

  double started() const { return started_; }
  double painted() const { return painted_; }

  // Waits until it has been idle for longer than its timers take, and gives the time of its last work.
  double wait_for_rest();

  // The longest that a ping went unanswered during that wait.
  double longest_silence() const { return longest_silence_; }

  // Keystrokes with blanks between them, "<control>a Delete", for the topmost window.
  void press(const std::string &strokes);

  // From the first keystroke until all that they have set off is done, work in the background included.
  double time_keys(const std::string &strokes);

  // A square from the middle of its window.
  std::vector<guint32> picture(int size) const;
  std::string title() const { return desktop_.title(window_); }

  // Of all its threads, in milliseconds.
  double processor_time() const;

  // In MiB. The peak and the present include shared libraries; the private part is the heap and the stacks.
  double peak_memory() const { return memory("VmHWM:"); }
  double resident_memory() const { return memory("VmRSS:"); }
  double private_memory() const { return memory("RssAnon:"); }

 private:
  double memory(const std::string &field) const;
  bool asleep() const;

  Desktop desktop_;
  struct _XDisplay *display_;
  GPid pid_ = 0;
  WindowId window_ = 0;
  double started_;
  double painted_;
  double longest_silence_ = 0;
};
