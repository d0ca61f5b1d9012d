/*
 * Points the inherited icon view at a separate zoom preference, which the base reads at
 * construction and writes on zooming.
 */
#include "app/views/lorvan-thumbnails-view.h"

struct LorvanThumbnailsViewPrivate {};

ZOV_DEFINE_TYPE(LorvanThumbnailsView, lorvan_thumbnails_view, lorvan_icon_view_get_type())

static void lorvan_thumbnails_view_class_init(LorvanThumbnailsViewClass *klass) {
  LORVAN_STANDARD_VIEW_CLASS(klass)->zoom_level_property_name = "last-thumbnails-view-zoom-level";
}

static void lorvan_thumbnails_view_init(LorvanThumbnailsView *) {}
