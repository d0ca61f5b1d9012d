/*
 * Maps box and name to an image and its stamp. Both find and insert pass the image to remember,
 * whose ring of references shields it from sweep.
 */
#include "app/icons/lorvan-icon-cache.h"

#include <algorithm>

constexpr guint kSweepDelay = 30 * 1000;

Ref<GdkPixbuf> IconCache::find(const std::string &name, LorvanIconBox box, Stamp stamp) {
  auto entry = entries_.find({box.width, box.height, name});
  if (entry == entries_.end() || entry->second.stamp != stamp)
    return nullptr;
  remember(entry->second.image);
  return entry->second.image;
}

void IconCache::insert(const std::string &name, LorvanIconBox box, Ref<GdkPixbuf> image, Stamp stamp) {
  remember(image);
  entries_[{box.width, box.height, name}] = {std::move(image), stamp};
}

void IconCache::clear() {
  sweeper_.cancel();
  entries_.clear();
  recent_.fill(nullptr);
}

void IconCache::remember(const Ref<GdkPixbuf> &image) {
  // An image already in the ring keeps its place, so repeated use does not push others out.
  if (std::ranges::count(recent_, image.get(), &Ref<GdkPixbuf>::get) > 0)
    return;
  recent_[next_recent_] = image;
  next_recent_ = (next_recent_ + 1) % kRecentCount;
  if (!sweeper_)
    sweeper_.after(kSweepDelay, G_PRIORITY_LOW, [this] { sweep(); });
}

void IconCache::sweep() {
  // A count of 1 is the map's own reference; the ring or an outside holder would add another.
  std::erase_if(entries_,
                [](const auto &entry) { return G_OBJECT(entry.second.image.get())->ref_count == 1; });
}
