// Opens the dialog that renames many files at once. Defined with that dialog, in app/renamer.
#pragma once

#include "util/kit.h"

struct LorvanFile;

// `parent` is a widget, a screen or null; `files` holds LorvanFiles. A standalone dialog has a toolbar and
// stays open after a run. With `may_spawn`, the preference "in-new-process" hands the files to a new
// process instead; a caller that serves the command line must not allow that.
void lorvan_show_renamer_dialog(gpointer parent, LorvanFile *current_directory, GList *files, bool standalone,
                                bool may_spawn);
