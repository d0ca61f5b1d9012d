// The mail programs that cannot take attachments from a "mailto:" URI, and what to tell them instead.
#pragma once

#include "util/kit.h"

// In the order of preference.
Strings lorvan_vfs_mailto_known_programs();

// The arguments after the program's name. None for another program, or another kind of URI.
std::optional<Strings> lorvan_vfs_mailto_arguments(std::string_view program, std::string_view uri);
