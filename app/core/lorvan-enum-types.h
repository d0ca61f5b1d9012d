// The enumerations of the settings, and their conversion from the text that settings are stored as.
#pragma once

#include "util/kit.h"

// The nicks of this one and of LorvanColumn are display texts, to be passed through gettext.
enum LorvanRenamerMode {
  LORVAN_RENAMER_MODE_NAME,
  LORVAN_RENAMER_MODE_SUFFIX,
  LORVAN_RENAMER_MODE_BOTH,
};

enum LorvanDateStyle {
  LORVAN_DATE_STYLE_SIMPLE,
  LORVAN_DATE_STYLE_SHORT,
  LORVAN_DATE_STYLE_LONG,
  LORVAN_DATE_STYLE_ISO,
};

// Also the column numbers of LorvanListModel.
enum LorvanColumn {
  LORVAN_COLUMN_DATE_ACCESSED,
  LORVAN_COLUMN_DATE_MODIFIED,
  LORVAN_COLUMN_GROUP,
  LORVAN_COLUMN_MIME_TYPE,
  LORVAN_COLUMN_NAME,
  LORVAN_COLUMN_OWNER,
  LORVAN_COLUMN_PERMISSIONS,
  LORVAN_COLUMN_SIZE,
  LORVAN_COLUMN_TYPE,
  LORVAN_COLUMN_NONE,  // as a sort column: the order of the listing
  LORVAN_COLUMN_FILE,
  LORVAN_COLUMN_FILE_NAME,
  LORVAN_COLUMN_METAINFO,
};

constexpr int kColumnCount = LORVAN_COLUMN_METAINFO + 1;

// In pixels.
enum LorvanIconSize {
  LORVAN_ICON_SIZE_SMALLEST = 16,
  LORVAN_ICON_SIZE_SMALLER = 24,
  LORVAN_ICON_SIZE_SMALL = 36,
  LORVAN_ICON_SIZE_NORMAL = 48,
  LORVAN_ICON_SIZE_LARGE = 64,
  LORVAN_ICON_SIZE_LARGER = 96,
  LORVAN_ICON_SIZE_LARGEST = 128,
  LORVAN_ICON_SIZE_WAV = 256,
  LORVAN_ICON_SIZE_WAV2 = 384,
  LORVAN_ICON_SIZE_WAV3 = 512,
  LORVAN_ICON_SIZE_WAV4 = 1024,
};

enum LorvanRecursivePermissions {
  LORVAN_RECURSIVE_PERMISSIONS_ASK,
  LORVAN_RECURSIVE_PERMISSIONS_ALWAYS,
  LORVAN_RECURSIVE_PERMISSIONS_NEVER,
};

// A value of this type transforms into a LorvanIconSize, so the two can be bound.
enum LorvanZoomLevel {
  LORVAN_ZOOM_LEVEL_SMALLEST,
  LORVAN_ZOOM_LEVEL_SMALLER,
  LORVAN_ZOOM_LEVEL_SMALL,
  LORVAN_ZOOM_LEVEL_NORMAL,
  LORVAN_ZOOM_LEVEL_LARGE,
  LORVAN_ZOOM_LEVEL_LARGER,
  LORVAN_ZOOM_LEVEL_LARGEST,
  LORVAN_ZOOM_LEVEL_WAV,
  LORVAN_ZOOM_LEVEL_WAV2,
  LORVAN_ZOOM_LEVEL_WAV3,
  LORVAN_ZOOM_LEVEL_WAV4,
};

// The bits of the integer properties named "view-flags".
constexpr int kViewIcons = 1 << 0;
constexpr int kViewNames = 1 << 1;
constexpr int kViewMetadata = 1 << 2;
constexpr int kViewThumbnails = 1 << 3;
constexpr int kViewLightSelection = 1 << 4;
constexpr int kDefaultViewFlags = kViewIcons | kViewNames;
constexpr int kMaxViewFlags = 32;

GType lorvan_renamer_mode_get_type();
GType lorvan_date_style_get_type();
GType lorvan_column_get_type();
GType lorvan_icon_size_get_type();
GType lorvan_recursive_permissions_get_type();
GType lorvan_zoom_level_get_type();

LorvanIconSize lorvan_zoom_level_to_icon_size(LorvanZoomLevel level);

// The smallest level whose icons are at least that large, else the largest.
LorvanZoomLevel lorvan_icon_size_to_zoom_level(int size);

// Lets GValues of text transform into booleans (only "FALSE" is false), integers and enumerations (by value
// name). It may be called again.
void lorvan_value_transforms_register();
