// Reads a type's description from its XML file in the shared MIME database.
#pragma once

#include "util/kit.h"

// The comment that best fits the message locale; empty when the file has none.
std::optional<std::string> lorvan_vfs_mime_parser_get_comment(const char *filename, GError **error);
