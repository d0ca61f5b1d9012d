// Waiting for a condition or for another program, with the main loop running.
#pragma once

#include <functional>

#include "util/kit.h"

// False when the condition has not come true after a long time.
[[nodiscard]] bool wait_until(const std::function<bool()> &condition);

#define ASSERT_EVENTUALLY(...) \
  ASSERT_TRUE(wait_until([&] { return bool(__VA_ARGS__); })) << "Never came true: " #__VA_ARGS__ " "

// Runs whatever is ready in the main loop.
void run_pending();

struct ProgramResult {
  int status;  // -1 when it did not exit by itself
  std::string output;
  std::string errors;
};

// Runs a program from the search path to its end.
ProgramResult run_program(const Strings &arguments);
