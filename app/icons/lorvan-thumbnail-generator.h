// A thread that makes thumbnails of one size and measures images, the newest request first. When a request
// is done, its file is complete, has its image meta data and emits "changed"; a file that yields no
// thumbnail gets the thumbnail state NONE instead of the signal.
#pragma once

#include "app/core/lorvan-file.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

ZOV_DECLARE_TYPE(LorvanThumbnailGenerator, lorvan_thumbnail_generator, LORVAN, THUMBNAIL_GENERATOR, GObject)

// Without a factory it only measures.
Ref<LorvanThumbnailGenerator> lorvan_thumbnail_generator_new(LorvanVfsThumbFactory *factory);

// The thumbnail will hang on the target under `quark`. The source is the target itself, which may then be
// null, or a larger thumbnail of it. With a positive `limit`, the oldest requests beyond it are dropped.
void lorvan_thumbnail_generator_request(LorvanThumbnailGenerator *generator, LorvanFile *source,
                                        LorvanFile *target, GQuark quark, int limit);
void lorvan_thumbnail_generator_request_meta(LorvanThumbnailGenerator *generator, LorvanFile *file,
                                             int limit);

// Takes a delivered thumbnail off the file. Null when there is none, or the file has been modified since.
Ref<GdkPixbuf> lorvan_thumbnail_generator_take(LorvanFile *file, GQuark quark);
