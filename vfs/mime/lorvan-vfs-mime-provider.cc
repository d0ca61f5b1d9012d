/*
 * Tests a magic pattern against a block of bytes; the provider type itself is abstract and adds no
 * state.
 */
#include "vfs/mime/lorvan-vfs-mime-provider.h"

struct LorvanVfsMimeProviderPrivate {};

ZOV_DEFINE_ABSTRACT_TYPE(LorvanVfsMimeProvider, lorvan_vfs_mime_provider, G_TYPE_OBJECT)

static void lorvan_vfs_mime_provider_class_init(LorvanVfsMimeProviderClass *) {}

static void lorvan_vfs_mime_provider_init(LorvanVfsMimeProvider *) {}

static bool equal_under_mask(std::string_view a, std::string_view b, std::string_view mask) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if ((a[i] ^ b[i]) & mask[i])
      return false;
  }
  return true;
}

bool LorvanVfsMimePattern::occurs_in(std::string_view data) const {
  // An offset beyond the data would make substr throw.
  if (range_length == 0 || offset > data.size())
    return false;
  // Three positions for a four-byte value give 3 - 1 + 4 = 6 bytes, so a match can start at 0, 1
  // or 2.
  std::string_view window = data.substr(offset, range_length - 1 + value.size());
  if (mask.empty())
    return window.find(value) != std::string_view::npos;
  for (; window.size() >= value.size(); window.remove_prefix(1)) {
    if (equal_under_mask(window, value, mask))
      return true;
  }
  return false;
}
