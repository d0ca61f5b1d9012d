// Small questions about file names.
#pragma once

#include "util/kit.h"

// The name without its last component; "." when it has no other.
std::string zov_filename_folder(const std::string &filename);

// The whole name in UTF-8, for a person to read.
std::string zov_filename_display(const std::string &filename);

// The full name of an executable that is given by its path, or lies in the search path.
std::optional<std::string> zov_find_program(const std::string &name);
