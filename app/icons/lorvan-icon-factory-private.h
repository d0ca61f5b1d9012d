// What the two sources of LorvanIconFactory share: one is for icons, the other for thumbnails.
#pragma once

#include "app/icons/lorvan-icon-cache.h"
#include "app/icons/lorvan-thumbnail-generator.h"

constexpr LorvanIconBox kThumbnailSizes[] = {{160, 120}, {512, 512}, {1920, 1080}};
constexpr int kThumbnailSizeCount = std::size(kThumbnailSizes);

// The means to get thumbnails of one size.
struct Thumbnailer {
  Ref<LorvanVfsThumbFactory> factory;
  Ref<LorvanThumbnailGenerator> generator;
  GQuark quark;  // under which the generator delivers
};

struct LorvanIconFactoryPrivate {
  Ref<GtkIconTheme> theme;
  gulong theme_hook = 0;
  IconCache cache;
  bool show_thumbnails = false;
  bool storing_failed = false;
  std::optional<Thumbnailer> thumbnailers[kThumbnailSizeCount];  // each made when it is first needed
};

// The index of the smallest thumbnail size that covers the box, else of the largest.
int lorvan_icon_factory_needed_size(LorvanIconBox box);
Thumbnailer &lorvan_icon_factory_get_thumbnailer(LorvanIconFactory *factory, int size);

// The best thumbnail that is at hand, if any. One of the needed size is requested unless this is it.
Ref<GdkPixbuf> lorvan_icon_factory_load_thumbnail(LorvanIconFactory *factory, LorvanFile *file,
                                                  LorvanIconBox box, int queue_limit);
