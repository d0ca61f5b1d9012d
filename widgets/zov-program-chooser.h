// Browsing the file system for the program of a command line.
#pragma once

#include "util/kit.h"

// Runs the chooser with the program of `command` selected. Gives the chosen one as a word of a command, or
// nothing when the user cancels or `parent` is destroyed meanwhile.
std::optional<std::string> zov_program_chooser_run(GtkWindow *parent, const char *command);

// A file name as one word of a command with field codes: quoted if need be, and with each "%" doubled.
std::string zov_program_quote(const char *filename);
