// Loaded images by name and box. The most recently used ones always stay; the rest stay for as long as
// somebody else holds them, or until the next sweep.
#pragma once

#include <array>
#include <map>

#include "app/icons/lorvan-icon-factory.h"

class IconCache {
 public:
  // The state of the file that an image shows: a thumbnail's original, or an icon file. Themed icons have
  // none.
  struct Stamp {
    LorvanVfsFileTime mtime;
    LorvanVfsFileSize size;
    long mtime_nsec;  // of an icon file, which may be saved anew within the second

    bool operator==(const Stamp &) const = default;
  };

  // Null when there is no such image, or only one of another stamp.
  Ref<GdkPixbuf> find(const std::string &name, LorvanIconBox box, Stamp stamp = {});
  void insert(const std::string &name, LorvanIconBox box, Ref<GdkPixbuf> image, Stamp stamp = {});
  void clear();

 private:
  static constexpr size_t kRecentCount = 32;

  struct Entry {
    Ref<GdkPixbuf> image;
    Stamp stamp;
  };

  void remember(const Ref<GdkPixbuf> &image);
  void sweep();

  std::map<std::tuple<int, int, std::string>, Entry> entries_;
  std::array<Ref<GdkPixbuf>, kRecentCount> recent_;
  size_t next_recent_ = 0;
  Source sweeper_;
};
