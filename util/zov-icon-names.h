// Icon names that current themes have dropped, and the standard names that serve in their place.
// Every themed icon of the program is looked up through here.
#pragma once

#include "util/kit.h"

// `name` if the theme has it, else the first of its stand-ins that the theme has, else null. The result is
// `name` itself or lives for the whole run. A null theme is the default one.
const char *zov_icon_theme_resolve(GtkIconTheme *theme, const char *name);

// For a toolkit function that takes an icon name: the same in the default theme, but never null.
const char *zov_icon_name(const char *name);

// Whether the file of a theme icon is part of the system's installation, and may so be decoded in the
// program's own process: its real path lies in the icons or pixmaps folder of a system data folder, or in the
// program's own data folder, and not in the user's home. Any other (the user's own icon folders, whatever a
// search path adds) may have been put there by anyone and is decoded apart, as any image that a file names.
bool zov_icon_theme_file_is_installed(const char *filename);

// The icon that `info` found, within `width`×`height`: a built-in or installed one decoded here, any other
// through zov_icon_decoder_lookup(). Null while it is being decoded, and then `*awaited` (if given) is set,
// so that the caller may draw something else and draw again at the decoder's "decoded"; null also when it
// was refused, or fails.
Ref<GdkPixbuf> zov_icon_info_load_icon(GtkIconInfo *info, int width, int height, bool *awaited = nullptr,
                                       GError **error = nullptr);

// Null when neither the name nor a stand-in loads, and while its file is being decoded apart (see
// zov_icon_info_load_icon()).
Ref<GdkPixbuf> zov_icon_theme_load_icon(GtkIconTheme *theme, const char *name, int size,
                                        GtkIconLookupFlags flags = GTK_ICON_LOOKUP_USE_BUILTIN,
                                        bool *awaited = nullptr);

// The names of a context, or with null all of them, in alphabetical order.
Strings zov_icon_theme_list_icons(GtkIconTheme *theme, const char *context);

// Whether an absolute file name is an image that may be shown as an icon, as far as can be told without
// decoding it (zov_icon_decoder_may_decode()), or the default theme has any other name. Says why not once for
// each file as it is, and for each name.
bool zov_icon_is_available(const char *name);

// A source for an icon set: the named icon, or an image file decoded for the largest toolkit size that the
// set is drawn at, since the toolkit would decode a file whole, and in its own process. A named icon whose
// file is not installed is decoded so too. Null for an image that is not at hand (see
// zov_icon_decoder_lookup()).
Owned<GtkIconSource> zov_icon_source_new(const char *icon, GtkIconSize largest);

// Gives a window a themed icon. Left to itself the toolkit would send every size that the theme has, and
// current themes have sizes that the X server refuses.
void zov_window_set_icon_name(GtkWindow *window, const char *name);

// Makes sure of a default theme, and lets it find the program's own icons under `data_dir`. Called once
// the display is open.
void zov_icon_theme_prepare(const char *data_dir);
