// Icons and thumbnails for names and files, cached. There is one factory per icon theme.
#pragma once

#include "app/core/lorvan-file.h"

struct LorvanIconBox {
  int width;
  int height;

  bool operator==(const LorvanIconBox &) const = default;
};

ZOV_DECLARE_TYPE(LorvanIconFactory, lorvan_icon_factory, LORVAN, ICON_FACTORY, GObject)

// The cache ends with the factory's last holder, so whoever draws icons should hold on to it.
Ref<LorvanIconFactory> lorvan_icon_factory_get_default();
Ref<LorvanIconFactory> lorvan_icon_factory_get_for_icon_theme(GtkIconTheme *theme);

GtkIconTheme *lorvan_icon_factory_get_icon_theme(LorvanIconFactory *factory);

// A themed icon or its stand-in, or the image of a file named by its absolute path. When there is none: the
// fallback icon if that is wanted, else null.
Ref<GdkPixbuf> lorvan_icon_factory_load_icon(LorvanIconFactory *factory, const char *name, int size,
                                             bool fallback);

// Never null, and no larger than asked for. While "show-thumbnails" is set, a thumbnail that is at hand.
Ref<GdkPixbuf> lorvan_icon_factory_load_file_icon(LorvanIconFactory *factory, LorvanFile *file,
                                                  LorvanFileIconState state, int size);

// For a view, with its own say on thumbnails; the image may be larger than asked for. A missing one is made
// in the background and the file then emits "changed". A positive `queue_limit` bounds such requests.
Ref<GdkPixbuf> lorvan_icon_factory_load_file_icon_full(LorvanIconFactory *factory, LorvanFile *file,
                                                       LorvanFileIconState state, int width, int height,
                                                       int queue_limit, bool show_thumbnails);

// Scales up or down, keeping the ratio.
Ref<GdkPixbuf> lorvan_pixbuf_scale_to_box(GdkPixbuf *pixbuf, int width, int height);
