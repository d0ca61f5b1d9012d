// The applications to offer for a MIME type, in two groups: the recommended ones and all others. It is empty
// while it is "loading", which a thread does.
#pragma once

#include "vfs/mime/lorvan-vfs-mime-database.h"

enum LorvanChooserModelColumn {
  LORVAN_CHOOSER_MODEL_COLUMN_NAME,
  LORVAN_CHOOSER_MODEL_COLUMN_ICON,
  LORVAN_CHOOSER_MODEL_COLUMN_APPLICATION,  // null in the rows that are only text
  LORVAN_CHOOSER_MODEL_COLUMN_STYLE,
  LORVAN_CHOOSER_MODEL_COLUMN_STYLE_SET,
  LORVAN_CHOOSER_MODEL_COLUMN_WEIGHT,
  LORVAN_CHOOSER_MODEL_COLUMN_WEIGHT_SET,
};

ZOV_DECLARE_TYPE(LorvanChooserModel, lorvan_chooser_model, LORVAN, CHOOSER_MODEL, GtkTreeStore)

Ref<LorvanChooserModel> lorvan_chooser_model_new(LorvanVfsMimeInfo *mime_info);

bool lorvan_chooser_model_get_loading(LorvanChooserModel *model);

Ref<LorvanVfsMimeApplication> lorvan_chooser_model_get_application(LorvanChooserModel *model,
                                                                   GtkTreeIter *iter);

// Deletes the desktop entry of a row's application, which the user must have made, and then the row.
bool lorvan_chooser_model_remove(LorvanChooserModel *model, GtkTreeIter *iter, GError **error);
