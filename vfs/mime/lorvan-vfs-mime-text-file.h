// The line-based files of the shared MIME database. A file is cut into its fields where it lies in memory,
// so reading one allocates next to nothing.
#pragma once

#include <functional>

#include "util/kit.h"

class LorvanVfsMimeTextFile {
 public:
  // Both texts end with a NUL, are not empty, and last as long as the file object.
  using EntryFunc = std::function<void(std::string_view key, std::string_view value)>;

  // Visits each line of the form key, separators, value. False when the file cannot be read.
  bool read(const std::string &filename, const char *separators, const EntryFunc &entry_func);

 private:
  Owned<char> contents_;
};
