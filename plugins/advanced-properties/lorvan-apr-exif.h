// The facts about a photograph that its EXIF tags tell, in words.
#pragma once

#include <array>

#include "util/kit.h"

constexpr size_t kExifFactCount = 12;

const char *lorvan_apr_exif_caption(size_t fact);

// A fact that the file does not record has no text.
std::array<std::optional<std::string>, kExifFactCount> lorvan_apr_exif_read(const char *filename);
