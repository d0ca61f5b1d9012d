// For the parts of the toolkit that leak by themselves, such as its file chooser.
#pragma once

#include <sanitizer/lsan_interface.h>

// What this thread allocates while it lives is not reported as a leak.
struct LeaksIgnored {
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler disabler;
#else
  ~LeaksIgnored() {}
#endif
};
