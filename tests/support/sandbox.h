// The test's own files: a temporary home with its XDG folders, and a folder on a second file system.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>

#include "util/kit.h"

// Runs `body` in a child process inside a new sandbox. However that ends, what it started is stopped and
// the sandbox removed. Gives the exit status.
int run_in_sandbox(const std::function<int()> &body);

std::string home_path(const std::string &name = "");
std::string other_device_path(const std::string &name = "");

// The build tree has the shape of an installation: "bin/Varnholt", "share".
std::string build_path(const std::string &name);

// In these a relative name is below the home folder. Missing parents are made; the whole name is returned.
std::string make_folder(const std::string &name);
std::string write_file(const std::string &name, std::string_view contents = "", mode_t mode = 0644);
std::string make_link(const std::string &name, const std::string &target);

// "<unreadable>" when it is.
std::string read_file(const std::string &name);

// Also true for a dangling link.
bool exists(const std::string &name);

// The names in a folder, sorted.
Strings list_folder(const std::string &name);

// Compiles the German locale, de_DE.UTF-8, into the sandbox and sets the locale of `category` (LC_ALL, say)
// to it. False where the system has no locale sources.
bool use_german_locale(int category);

// When the suite is run by root, gives the sandbox to an ordinary user and becomes that user for good.
void become_unprivileged();

// Mounts a folder over itself, read-only or writable again, as a medium is mounted. The mount is seen by the
// calling thread and the threads it starts after the first call. False where the system allows no mount.
bool mount_read_only(const std::string &name, bool read_only = true);

// Mounts a file system of `size` bytes on the folder, made if need be, for this process and those that it
// starts afterwards; the mount ends with them. Must come before any thread is. False where the test may not
// mount.
bool mount_small_disk(const std::string &folder, size_t size);

// While it lives, writing beyond `bytes` in any file fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();

 private:
  rlimit before_;
};
