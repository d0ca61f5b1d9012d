// Replaces a file so that, whatever fails, it holds either all of the old contents or all of the new.
#pragma once

#include <sys/types.h>

#include "util/kit.h"

struct ZovReplaceOptions {
  mode_t new_file_mode = 0666;  // less the umask; an existing file keeps its mode
  bool follow_link = true;      // a symbolic link stays one, and its target is replaced
  bool durable = true;          // waits for the disk; a cache need not
};

struct ZovReplaceFailure {
  enum Step { kOpen, kWrite, kRename } step;
  int error_number;
  std::string temporary;
};

// Fails with a G_FILE_ERROR that names the file.
bool zov_replace_file(const std::string &filename, std::string_view contents, GError **error,
                      ZovReplaceOptions options = {});

// The same for a caller with messages of its own.
std::optional<ZovReplaceFailure> zov_try_replace_file(const std::string &filename, std::string_view contents,
                                                      ZovReplaceOptions options = {});

// Writes all of `data`, through interruptions and short writes. False with errno set.
bool zov_write_all(int descriptor, std::string_view data);
