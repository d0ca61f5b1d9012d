// Icon names that current themes have dropped, and the standard names that serve in their place.
// Every themed icon of the program is looked up through here.
#pragma once

#include "util/kit.h"

// `name` if the theme has it, else the first of its stand-ins that the theme has, else null. The result is
// `name` itself or lives for the whole run. A null theme is the default one.
const char *zov_icon_theme_resolve(GtkIconTheme *theme, const char *name);

// For a toolkit function that takes an icon name: the same in the default theme, but never null.
const char *zov_icon_name(const char *name);

// Null when neither the name nor a stand-in loads.
Ref<GdkPixbuf> zov_icon_theme_load_icon(GtkIconTheme *theme, const char *name, int size,
                                        GtkIconLookupFlags flags = GTK_ICON_LOOKUP_USE_BUILTIN);

// The names of a context, or with null all of them, in alphabetical order.
Strings zov_icon_theme_list_icons(GtkIconTheme *theme, const char *context);

// Whether an absolute file name is an image that may be shown as an icon, as far as can be told without
// decoding it (zov_icon_decoder_may_decode()), or the default theme has any other name. Says why not once for
// each file as it is, and for each name.
bool zov_icon_is_available(const char *name);

// A source for an icon set: the named icon, or an image file decoded for the largest toolkit size that the
// set is drawn at, since the toolkit would decode a file whole, and in its own process. Null for a file
// whose image is not at hand (see zov_icon_decoder_lookup()).
Owned<GtkIconSource> zov_icon_source_new(const char *icon, GtkIconSize largest);

// Gives a window a themed icon. Left to itself the toolkit would send every size that the theme has, and
// current themes have sizes that the X server refuses.
void zov_window_set_icon_name(GtkWindow *window, const char *name);

// Makes sure of a default theme, and lets it find the program's own icons under `data_dir`. Called once
// the display is open.
void zov_icon_theme_prepare(const char *data_dir);
