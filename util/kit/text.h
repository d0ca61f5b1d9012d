// Between GLib's texts and the standard library's.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Strings = std::vector<std::string>;

// Each takes over what GLib allocated. NULL gives the empty text, no text and no texts.
std::string take_string(char *text);
std::optional<std::string> take_optional(char *text);
Strings take_strings(char **vector);

// Each copies what is borrowed.
std::optional<std::string> optional_string(const char *text);
Strings copy_strings(const char *const *vector);

// Each lends C a view that lasts as long as its argument; the vector ends with NULL.
const char *c_str(const std::optional<std::string> &text);
std::vector<char *> c_strings(const Strings &strings);

std::string strprintf(const char *format, ...) G_GNUC_PRINTF(1, 2);
std::string vstrprintf(const char *format, va_list arguments) G_GNUC_PRINTF(1, 0);

// Empty pieces are kept, but the empty text has no pieces.
Strings split(std::string_view text, std::string_view separator);
std::string join(const Strings &pieces, std::string_view separator);

// The two names with exactly one "/" between them.
std::string join_path(const std::string &folder, const std::string &name);
