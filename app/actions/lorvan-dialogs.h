// The small dialogs that the whole program shares. Each runs until it is closed.
// A `parent` is a widget, a GdkScreen or null.
#pragma once

#include "util/kit.h"

struct LorvanFile;

// The formatted message over the error's, each with a full stop added. `error` may be null.
void lorvan_dialogs_show_error(gpointer parent, const GError *error, const char *format, ...)
    G_GNUC_PRINTF(3, 4);

// Asks with a Cancel button and a default one labelled `accept`; true for that one. `detail` may be null.
bool lorvan_dialogs_confirm(gpointer parent, const char *question, const char *detail, const char *accept);

// True when the file was renamed.
bool lorvan_dialogs_show_rename_file(gpointer parent, LorvanFile *file);

// Nothing when the name is to stay.
std::optional<std::string> lorvan_dialogs_show_rename_bookmark(gpointer parent, const char *name);

// Opens a page of the manual in the web browser. Either of `page` and `anchor` may be null.
void lorvan_dialogs_show_help(gpointer parent, const char *page, const char *anchor);

void lorvan_dialogs_show_about(gpointer parent, const char *name, const char *format, ...)
    G_GNUC_PRINTF(3, 4);

// A message dialog without buttons, for texts that may hold any bytes. An empty `secondary` is left out.
GtkWidget *lorvan_dialogs_new_message(GtkMessageType type, const std::string &primary,
                                      const std::string &secondary);

// Runs a new dialog modally for `parent` and gives its response. It is destroyed with the parent, and
// otherwise left to the caller, whose reference keeps it valid either way.
int lorvan_dialogs_run(gpointer parent, GtkWidget *dialog);

// The same for a dialog of which only the response matters: it is destroyed afterwards.
int lorvan_dialogs_run_once(gpointer parent, GtkWidget *dialog);
