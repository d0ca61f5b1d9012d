// ~/.gtk-bookmarks, which other programs read and write too: a location and an optional name on each line.
#pragma once

#include "app/core/lorvan-file.h"
#include "vfs/lorvan-vfs-monitor.h"

class LorvanBookmarksFile {
 public:
  struct Line {
    std::string text;
    Ref<LorvanFile> folder;  // null when the line names no folder that can be opened here and now
    std::string name;
  };

  // Calls `changed` with the lines, now and whenever somebody else has changed them.
  void start(std::function<void(std::vector<Line>)> changed);

  // A failure is logged, and leaves the old file in place.
  void write(const std::string &contents);

  // One line, with its line break.
  static std::string format(LorvanFile *folder, const std::string &name);

 private:
  void read();

  std::function<void(std::vector<Line>)> changed_;
  std::string filename_;
  std::string contents_;  // as last read or written
  Owned<GError> read_error_;
  Watch watch_;
};
