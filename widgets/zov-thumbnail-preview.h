// A panel with the thumbnail, name and size of a file, for file choosers.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(ZovThumbnailPreview, zov_thumbnail_preview, ZOV, THUMBNAIL_PREVIEW, GtkFrame)

// A null URI shows that no file is selected.
void zov_thumbnail_preview_set_uri(ZovThumbnailPreview *preview, const char *uri);

// Gives the chooser a preview that follows its selection.
void zov_gtk_file_chooser_add_thumbnail_preview(GtkFileChooser *chooser);
