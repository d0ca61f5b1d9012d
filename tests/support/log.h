// Warnings and critical messages fail the test, unless it expects them.
#pragma once

#include <string>

void fail_on_unexpected_logs();

// While it lives, messages that contain `text` are let through; there must be at least one.
class ExpectedLog {
 public:
  explicit ExpectedLog(std::string text);
  ExpectedLog(const ExpectedLog &) = delete;
  ~ExpectedLog();

  bool accept(const std::string &message);

  // How many so far.
  int count() const;

 private:
  std::string text_;
  int seen_ = 0;
};
