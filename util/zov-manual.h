// Where the installed manual is.
#pragma once

#include "util/kit.h"

// The URI of a page such as "index", in the user's language if there is one. Warns when it is not installed.
std::optional<std::string> zov_manual_page_uri(const char *page);
