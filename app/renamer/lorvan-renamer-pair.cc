/*
 * Makes the pair a boxed type whose copy and free functions are the ones that C++ callers use, and
 * copies whole lists pair by pair.
 */
#include "app/renamer/lorvan-renamer-pair.h"

GType lorvan_renamer_pair_get_type() {
  // The static makes sure that the name is registered just once, as GObject demands.
  static const GType type = g_boxed_type_register_static(
      "LorvanRenamerPair",
      [](gpointer pair) -> gpointer {
        return lorvan_renamer_pair_copy(static_cast<LorvanRenamerPair *>(pair)).release();
      },
      [](gpointer pair) { lorvan_renamer_pair_free(static_cast<LorvanRenamerPair *>(pair)); });
  return type;
}

void lorvan_renamer_pair_free(LorvanRenamerPair *pair) {
  delete pair;
}

Owned<LorvanRenamerPair> lorvan_renamer_pair_new(LorvanFile *file, const char *name) {
  // The name must not be null, as a std::string is built from it.
  return own(new LorvanRenamerPair{retain(file), name});
}

Owned<LorvanRenamerPair> lorvan_renamer_pair_copy(const LorvanRenamerPair *pair) {
  return own(new LorvanRenamerPair(*pair));
}

LorvanRenamerPairList lorvan_renamer_pair_list_copy(const GList *pairs) {
  LorvanRenamerPairList copy;
  for (auto *pair : items<LorvanRenamerPair>(pairs))
    copy.push_back(lorvan_renamer_pair_copy(pair));
  return copy;
}
