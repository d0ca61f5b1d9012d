/*
 * Registers the enumerations with GObject and converts between zoom levels, icon sizes and stored
 * text. Zoom levels index the table of icon sizes, which has to keep the order of LorvanZoomLevel
 * and rise from entry to entry, since the way back searches it upwards. The text converters are
 * GValue transforms, which GLib can find once lorvan_value_transforms_register has run. Text they
 * can't read yields a default value, not an error.
 */
#include "app/core/lorvan-enum-types.h"

#include <algorithm>
#include <cstring>

// By zoom level.
constexpr LorvanIconSize kIconSizes[] = {
    LORVAN_ICON_SIZE_SMALLEST, LORVAN_ICON_SIZE_SMALLER, LORVAN_ICON_SIZE_SMALL,   LORVAN_ICON_SIZE_NORMAL,
    LORVAN_ICON_SIZE_LARGE,    LORVAN_ICON_SIZE_LARGER,  LORVAN_ICON_SIZE_LARGEST, LORVAN_ICON_SIZE_WAV,
    LORVAN_ICON_SIZE_WAV2,     LORVAN_ICON_SIZE_WAV3,    LORVAN_ICON_SIZE_WAV4,
};

// clang-format off
ZOV_DEFINE_ENUM(LorvanRenamerMode, lorvan_renamer_mode,
                ZOV_VALUE(LORVAN_RENAMER_MODE_NAME, N_("Name only")),
                ZOV_VALUE(LORVAN_RENAMER_MODE_SUFFIX, N_("Suffix only")),
                ZOV_VALUE(LORVAN_RENAMER_MODE_BOTH, N_("Name and Suffix")))

ZOV_DEFINE_ENUM(LorvanDateStyle, lorvan_date_style,
                ZOV_VALUE(LORVAN_DATE_STYLE_SIMPLE, "simple"),
                ZOV_VALUE(LORVAN_DATE_STYLE_SHORT, "short"),
                ZOV_VALUE(LORVAN_DATE_STYLE_LONG, "long"),
                ZOV_VALUE(LORVAN_DATE_STYLE_ISO, "iso"))

ZOV_DEFINE_ENUM(LorvanColumn, lorvan_column,
                ZOV_VALUE(LORVAN_COLUMN_DATE_ACCESSED, N_("Date Accessed")),
                ZOV_VALUE(LORVAN_COLUMN_DATE_MODIFIED, N_("Date Modified")),
                ZOV_VALUE(LORVAN_COLUMN_GROUP, N_("Group")),
                ZOV_VALUE(LORVAN_COLUMN_MIME_TYPE, N_("MIME Type")),
                ZOV_VALUE(LORVAN_COLUMN_NAME, N_("Name")),
                ZOV_VALUE(LORVAN_COLUMN_OWNER, N_("Owner")),
                ZOV_VALUE(LORVAN_COLUMN_PERMISSIONS, N_("Permissions")),
                ZOV_VALUE(LORVAN_COLUMN_SIZE, N_("Size")),
                ZOV_VALUE(LORVAN_COLUMN_METAINFO, N_("MetaInfo")),
                ZOV_VALUE(LORVAN_COLUMN_TYPE, N_("Type")),
                ZOV_VALUE(LORVAN_COLUMN_NONE, N_("Natural Order")),
                ZOV_VALUE(LORVAN_COLUMN_FILE, N_("File")),
                ZOV_VALUE(LORVAN_COLUMN_FILE_NAME, N_("File Name")))

ZOV_DEFINE_ENUM(LorvanIconSize, lorvan_icon_size,
                ZOV_VALUE(LORVAN_ICON_SIZE_SMALLEST, "smallest"),
                ZOV_VALUE(LORVAN_ICON_SIZE_SMALLER, "smaller"),
                ZOV_VALUE(LORVAN_ICON_SIZE_SMALL, "small"),
                ZOV_VALUE(LORVAN_ICON_SIZE_NORMAL, "normal"),
                ZOV_VALUE(LORVAN_ICON_SIZE_LARGE, "large"),
                ZOV_VALUE(LORVAN_ICON_SIZE_LARGER, "larger"),
                ZOV_VALUE(LORVAN_ICON_SIZE_LARGEST, "largest"),
                ZOV_VALUE(LORVAN_ICON_SIZE_WAV, "wav"),
                ZOV_VALUE(LORVAN_ICON_SIZE_WAV2, "wav2"),
                ZOV_VALUE(LORVAN_ICON_SIZE_WAV3, "wav3"),
                ZOV_VALUE(LORVAN_ICON_SIZE_WAV4, "wav4"))

ZOV_DEFINE_ENUM(LorvanRecursivePermissions, lorvan_recursive_permissions,
                ZOV_VALUE(LORVAN_RECURSIVE_PERMISSIONS_ASK, "ask"),
                ZOV_VALUE(LORVAN_RECURSIVE_PERMISSIONS_ALWAYS, "always"),
                ZOV_VALUE(LORVAN_RECURSIVE_PERMISSIONS_NEVER, "never"))

static ZOV_DEFINE_ENUM(LorvanZoomLevel, bare_zoom_level,
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_SMALLEST, "smallest"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_SMALLER, "smaller"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_SMALL, "small"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_NORMAL, "normal"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_LARGE, "large"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_LARGER, "larger"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_LARGEST, "largest"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_WAV, "wav"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_WAV2, "wav2"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_WAV3, "wav3"),
                       ZOV_VALUE(LORVAN_ZOOM_LEVEL_WAV4, "wav4"))
// clang-format on

static void zoom_level_to_icon_size(const GValue *level, GValue *size) {
  g_value_set_enum(size, lorvan_zoom_level_to_icon_size(value_get<LorvanZoomLevel>(level)));
}

// bare_zoom_level_get_type is private to this file, so other code gets the type from here, after
// the transform into icon sizes has been registered. The static initialiser does this once, even
// with several threads.
GType lorvan_zoom_level_get_type() {
  static const GType type = [] {
    g_value_register_transform_func(bare_zoom_level_get_type(), lorvan_icon_size_get_type(),
                                    zoom_level_to_icon_size);
    return bare_zoom_level_get_type();
  }();
  return type;
}

// The level is used as an index without a check, so it must be one of the enumeration's values, 0
// to 10. LORVAN_ZOOM_LEVEL_NORMAL is 3 and gives 48.
LorvanIconSize lorvan_zoom_level_to_icon_size(LorvanZoomLevel level) {
  return kIconSizes[level];
}

LorvanZoomLevel lorvan_icon_size_to_zoom_level(int size) {
  int level = LORVAN_ZOOM_LEVEL_SMALLEST;
  // A size of 50 passes 16, 24, 36 and 48 and stops at 64, level 4. The last entry is never
  // compared, so 2000 ends there and the index stays inside the table.
  while (level < LORVAN_ZOOM_LEVEL_WAV4 && kIconSizes[level] < size)
    ++level;
  return LorvanZoomLevel(level);
}

// A string GValue may hold null, which strcmp and strtoll do not accept, so null counts as empty
// text.
static const char *text_of(const GValue *value) {
  const char *text = g_value_get_string(value);
  return text ? text : "";
}

// The comparison minds case: "false", "0" and empty text all give true.
static void text_to_boolean(const GValue *text, GValue *result) {
  g_value_set_boolean(result, strcmp(text_of(text), "FALSE") != 0);
}

static void text_to_int(const GValue *text, GValue *result) {
  // strtoll stops at the first character that is no digit, so "12px" gives 12 and "abc" gives 0.
  // The clamp keeps the wider result from wrapping: "3000000000" becomes 2147483647.
  g_value_set_int(result, std::clamp<gint64>(strtoll(text_of(text), nullptr, 10), G_MININT, G_MAXINT));
}

static void text_to_uint(const GValue *text, GValue *result) {
  // Here "-5" gives 0 and "5000000000" gives 4294967295.
  g_value_set_uint(result, std::clamp<gint64>(strtoll(text_of(text), nullptr, 10), 0, G_MAXUINT));
}

// A text that names no value gives the first one.
static void text_to_enum(const GValue *text, GValue *result) {
  // The type of the result tells which enumeration is meant, so one function serves them all. The
  // class is held until the value has been read, because named points into it.
  auto *klass = static_cast<GEnumClass *>(g_type_class_ref(G_VALUE_TYPE(result)));
  // This looks at value names, not nicks, so "iso" does not find LORVAN_DATE_STYLE_ISO.
  const GEnumValue *named = g_enum_get_value_by_name(klass, text_of(text));
  if (!named && klass->n_values > 0)
    named = &klass->values[0];
  g_value_set_enum(result, named ? named->value : 0);
  g_type_class_unref(klass);
}

void lorvan_value_transforms_register() {
  for (auto [type, transform] : {std::pair<GType, GValueTransform>{G_TYPE_BOOLEAN, text_to_boolean},
                                 {G_TYPE_INT, text_to_int},
                                 {G_TYPE_UINT, text_to_uint}}) {
    // A transform that already exists is left alone, be it from an earlier call or from elsewhere.
    if (!g_value_type_transformable(G_TYPE_STRING, type))
      g_value_register_transform_func(G_TYPE_STRING, type, transform);
  }
  // Registered for the base type, this serves the derived enumerations too, as GLib also searches
  // the parent types. A repeated call replaces the function with itself.
  g_value_register_transform_func(G_TYPE_STRING, G_TYPE_ENUM, text_to_enum);
}
