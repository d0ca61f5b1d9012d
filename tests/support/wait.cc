/*
 * Waits by turning the default main context, so that the test's timers and other sources go on
 * working meanwhile. wait_until() checks its condition between turns, and run_program() uses it to
 * poll for the end of a child.
 */
#include "tests/support/wait.h"

#include <sys/mman.h>
#include <sys/wait.h>

#include <csignal>

constexpr gint64 kPatience = 30 * G_USEC_PER_SEC;
constexpr guint kPollMilliseconds = 5;

bool wait_until(const std::function<bool()> &condition) {
  gint64 deadline = g_get_monotonic_time() + kPatience;
  Source alarm;
  while (!condition()) {
    if (g_get_monotonic_time() > deadline)
      return false;
    // The iteration below blocks until a source is ready. The alarm wakes it after some 5 ms, so
    // that the deadline, and a condition no source announces, are looked at again.
    if (!alarm)
      alarm.after(kPollMilliseconds, G_PRIORITY_DEFAULT, [] {});
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

void run_pending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

static std::string read_from_start(const Fd &file) {
  std::string text(lseek(file.get(), 0, SEEK_END), '\0');
  text.resize(std::max<ssize_t>(0, pread(file.get(), text.data(), text.size(), 0)));
  return text;
}

ProgramResult run_program(const Strings &arguments) {
  // Files in memory take output of any length without a reader, where a full pipe would block the
  // program until someone emptied it.
  Fd output(memfd_create("output", MFD_CLOEXEC));
  Fd errors(memfd_create("errors", MFD_CLOEXEC));
  GPid child;
  Owned<GError> error;
  if (!g_spawn_async_with_fds(nullptr, c_strings(arguments).data(), nullptr,
                              G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child, -1,
                              output.get(), errors.get(), out(error)))
    return {-1, "", error->message};

  int status = 0;
  // An error from waitpid() ends the wait too. A program that outlasts the 30 seconds is killed
  // and reaped, which gives the status -1.
  if (!wait_until([&] { return waitpid(child, &status, WNOHANG) != 0; })) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_from_start(output), read_from_start(errors)};
}
