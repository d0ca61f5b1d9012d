// Every icon of one icon theme, sorted by name, as a list model that follows the theme's changes.
#pragma once

#include "util/kit.h"

enum ZovIconChooserColumn {
  ZOV_ICON_CHOOSER_COLUMN_CONTEXT,  // an index into kIconContexts
  ZOV_ICON_CHOOSER_COLUMN_ICON_NAME,
  ZOV_ICON_CHOOSER_COLUMN_DISPLAY_NAME,
  ZOV_ICON_CHOOSER_N_COLUMNS,
};

struct ZovIconContext {
  const char *name;  // as themes have it
  const char *title;
};

constexpr ZovIconContext kIconContexts[] = {
    {"Actions", N_("Action Icons")},
    {"Animations", N_("Animations")},
    {"Applications", N_("Application Icons")},
    {"Categories", N_("Menu Icons")},
    {"Devices", N_("Device Icons")},
    {"Emblems", N_("Emblems")},
    {"Emotes", N_("Emoticons")},
    {"International", N_("International Denominations")},
    {"MimeTypes", N_("File Type Icons")},
    {"Places", N_("Location Icons")},
    {"Status", N_("Status Icons")},
    {nullptr, N_("Uncategorized Icons")},
};

constexpr int kIconContextCount = std::size(kIconContexts);

ZOV_DECLARE_TYPE(ZovIconChooserModel, zov_icon_chooser_model, ZOV, ICON_CHOOSER_MODEL, GObject)

// All who ask for the same theme share one model.
Ref<ZovIconChooserModel> zov_icon_chooser_model_get_for_theme(GtkIconTheme *theme);
Ref<ZovIconChooserModel> zov_icon_chooser_model_get_for_widget(GtkWidget *widget);

std::optional<GtkTreeIter> zov_icon_chooser_model_find(ZovIconChooserModel *model, const char *icon_name);
