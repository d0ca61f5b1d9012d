// A text renderer for a "file": its name, or in metadata mode its dimensions and size. What is not yet known
// of a file that it draws is read in the background.
#pragma once

#include "app/core/lorvan-file.h"
#include "app/icons/lorvan-text-renderer.h"

ZOV_DECLARE_TYPE(LorvanMetaRenderer, lorvan_meta_renderer, LORVAN, META_RENDERER, LorvanTextRenderer)

GtkCellRenderer *lorvan_meta_renderer_new(bool metadata_mode);

// Quicker than the property, for a cell data function. The file may be null.
void lorvan_meta_renderer_set_file(LorvanMetaRenderer *renderer, LorvanFile *file);
