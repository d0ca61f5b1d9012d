// What the libraries need to know of the program that they are part of.
#pragma once

#include "util/kit.h"

// Binds the text domain; only the first call does anything.
void _zov_i18n_init();

void zov_set_data_dir(const char *path);
const char *zov_get_data_dir();

// Files built into the executable from data/, by their name there: "menus/window.ui". An image drawn as
// "images/NAME.svg" or "pixmaps/NAME.svg" is built in as "NAME.png". A wrong name is fatal.
const char *zov_builtin_text(const char *name);
Ref<GdkPixbuf> zov_builtin_image(const char *name);
