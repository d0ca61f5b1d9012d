// Matches names against what the user has typed so far. The key is a glob for the start of a name, and case
// matters only when it has a capital.
#pragma once

#include "util/kit.h"

class LorvanNameSearch {
 public:
  bool matches(const char *key, const char *name);

 private:
  // One key is tried on many names in a row.
  std::string key_;
  Owned<GPatternSpec> pattern_;
  bool case_sensitive_ = true;
};
