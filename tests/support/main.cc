#include <clocale>

#include "tests/support/test.h"
#include "util/zov-icon-decoder.h"
#include "vfs/lorvan-vfs-internal-command.h"

int main(int argc, char **argv) {
  // Code under test starts internal commands from what it takes for its own executable.
  if (argc > 1 && g_str_equal(argv[1], "--internal-command")) {
    execv(build_path("bin/Varnholt").c_str(), argv);
    return EXIT_FAILURE;
  }

  // GLib reads this as it is loaded. With its own allocator the sanitizers would see no objects.
  if (!getenv("G_SLICE")) {
    setenv("G_SLICE", "always-malloc", 1);
    execv("/proc/self/exe", argv);
  }

  // As the program does at its start; the command above runs it.
  zov_icon_decoder_set_program({"/proc/self/exe", "--internal-command", kIconDecoderCommand});
  testing::InitGoogleMock(&argc, argv);
  if (GTEST_FLAG_GET(list_tests))
    return RUN_ALL_TESTS();
  return run_in_sandbox([] {
    setlocale(LC_ALL, "");
    fail_on_unexpected_logs();
    return RUN_ALL_TESTS();
  });
}
