/*
 * Writes MIME tables, desktop entries and shell scripts as files through write_file.
 */
#include "tests/support/applications.h"

#include "tests/support/sandbox.h"

void add_test_data_dir() {
  write_file("system/mime/globs", "application/x-test-note:*.note\napplication/x-test-song:*.song\n");
  write_file("system/mime/subclasses", "application/x-test-memo application/x-test-note\n");
  write_file("system/mime/aliases", "application/x-old-memo application/x-test-memo\n");
  g_setenv("XDG_DATA_DIRS", (home_path("system") + ":/usr/share").c_str(), TRUE);
}

std::string write_desktop_entry(const std::string &name, const std::string &lines) {
  return write_file(name, "[Desktop Entry]\n" + lines + "\n");
}

std::string write_recorder(const std::string &name, const std::string &log) {
  // The quoted "$@" keeps an argument with spaces on one line, and >> puts the arguments of a run
  // behind those of earlier runs.
  return write_file(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> ~/" + log + "\n", 0755);
}
