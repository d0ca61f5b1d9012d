// A reference to a file that keeps it watched, so that it follows the disk for as long as this lives.
#pragma once

#include "app/core/lorvan-file.h"

class LorvanWatchedFile {
 public:
  LorvanWatchedFile() = default;
  LorvanWatchedFile(const LorvanWatchedFile &) = delete;
  ~LorvanWatchedFile() { reset(); }

  LorvanFile *get() const { return file_; }
  operator LorvanFile *() const { return file_; }

  // Ends the handlers on the old file too.
  void reset(LorvanFile *file = nullptr) {
    if (file)
      lorvan_file_watch(file);
    handlers_.clear();
    if (Ref<LorvanFile> old = std::exchange(file_, retain(file)))
      lorvan_file_unwatch(old);
  }

  template <typename Handler>
  void on(const char *signal, Handler handler) {
    handlers_.add(file_, signal, std::move(handler));
  }

 private:
  Ref<LorvanFile> file_;
  Connections handlers_;
};
