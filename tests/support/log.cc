/*
 * Takes over GLib's default log handler and offers each warning or critical message to the live
 * ExpectedLog objects, failing the running test when none accepts it. Those objects enter and
 * leave a shared list under one mutex, since messages may come from any thread.
 */
#include "tests/support/log.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

static std::mutex mutex;
static std::vector<ExpectedLog *> expectations;

static void judge(const char *domain, GLogLevelFlags level, const char *message, gpointer) {
  if (!(level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)))
    return g_log_default_handler(domain, level, message, nullptr);
  std::string line = std::string(domain ? domain : "") + ": " + message;
  std::lock_guard lock(mutex);
  bool expected = false;
  // Every expectation is asked, without a stop at the first match, so two with overlapping texts
  // both count the message. The lock taken above also guards seen_, which accept() changes without
  // locking.
  for (ExpectedLog *expectation : expectations)
    expected |= expectation->accept(line);
  if (!expected)
    ADD_FAILURE() << "Unexpected message from " << line;
}

void fail_on_unexpected_logs() {
  g_log_set_default_handler(judge, nullptr);
}

ExpectedLog::ExpectedLog(std::string text) : text_(std::move(text)) {
  std::lock_guard lock(mutex);
  expectations.push_back(this);
}

ExpectedLog::~ExpectedLog() {
  std::lock_guard lock(mutex);
  std::erase(expectations, this);
  EXPECT_GT(seen_, 0) << "No message contained: " << text_;
}

bool ExpectedLog::accept(const std::string &message) {
  bool matches = message.find(text_) != message.npos;
  seen_ += matches;
  return matches;
}

int ExpectedLog::count() const {
  std::lock_guard lock(mutex);
  return seen_;
}
