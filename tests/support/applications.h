// Installed applications of the test's own.
#pragma once

#include "util/kit.h"

constexpr char kUserApplications[] = ".local/share/applications/";
constexpr char kSystemApplications[] = "system/applications/";

// Adds a system data directory inside the sandbox, with types that no real application opens:
// application/x-test-note (*.note), its subclass -memo, and -song (*.song). Call it before anything has
// looked for data.
void add_test_data_dir();

// A desktop entry with these lines. Gives the file's name.
std::string write_desktop_entry(const std::string &name, const std::string &lines);

// A program that writes its arguments, one to a line, into the file `log` in the home folder.
std::string write_recorder(const std::string &name, const std::string &log);
