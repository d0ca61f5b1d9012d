// A text field for a path or a URI. It completes names, and shows the icon of the file that the text names.
//
// Property "current-file". Signals "popup-folder-menu", and for keys "delete-slash-word", "delete-atom"
// and "delete-line-to".
#pragma once

#include "util/kit.h"

struct LorvanFile;

ZOV_DECLARE_DERIVABLE_TYPE(LorvanPathEntry, lorvan_path_entry, LORVAN, PATH_ENTRY, GtkEntry)

struct LorvanPathEntryClass {
  GtkEntryClass parent_class;

  gboolean (*delete_slash_word)(LorvanPathEntry *entry);
  gboolean (*delete_atom)(LorvanPathEntry *entry);
  gboolean (*delete_line_to)(LorvanPathEntry *entry);
};

GtkWidget *lorvan_path_entry_new();

// Null while the text names nothing that exists.
LorvanFile *lorvan_path_entry_get_current_file(LorvanPathEntry *entry);

// Replaces the text by the file's path; null empties it.
void lorvan_path_entry_set_current_file(LorvanPathEntry *entry, LorvanFile *file);

// Takes the focus, with the cursor behind `initial_text`, or without one with the old text selected.
void lorvan_path_entry_start_editing(LorvanPathEntry *entry, const char *initial_text);
