// A file and the name that it is to get.
#pragma once

#include "app/core/lorvan-file.h"

struct LorvanRenamerPair {
  Ref<LorvanFile> file;
  std::string name;
};

GType lorvan_renamer_pair_get_type();

// Null is allowed.
void lorvan_renamer_pair_free(LorvanRenamerPair *pair);
ZOV_FREED_BY(LorvanRenamerPair, lorvan_renamer_pair_free)

Owned<LorvanRenamerPair> lorvan_renamer_pair_new(LorvanFile *file, const char *name);
Owned<LorvanRenamerPair> lorvan_renamer_pair_copy(const LorvanRenamerPair *pair);

using LorvanRenamerPairList = List<Owned<LorvanRenamerPair>>;

LorvanRenamerPairList lorvan_renamer_pair_list_copy(const GList *pairs);
