// One way of renaming many files, and the panel with its settings. A subclass usually declares properties
// and fills `process`; its properties are saved and restored for it. Signal: "changed".
#pragma once

#include "extension/lorvanx-file-info.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanxRenamer, lorvanx_renamer, LORVANX, RENAMER, GtkVBox)

struct LorvanxRenamerClass {
  GtkVBoxClass parent_class;

  char *(*process)(LorvanxRenamer *renamer, LorvanxFileInfo *file, const char *text, guint index);
  void (*load)(LorvanxRenamer *renamer, GHashTable *settings);
  void (*save)(LorvanxRenamer *renamer, GHashTable *settings);
  GList *(*get_actions)(LorvanxRenamer *renamer, GtkWindow *window, GList *files);
  gpointer reserved_operations[5];

  void (*changed)(LorvanxRenamer *renamer);
  gpointer reserved_signals[4];
};

const char *lorvanx_renamer_get_help_url(LorvanxRenamer *renamer);
void lorvanx_renamer_set_help_url(LorvanxRenamer *renamer, const char *help_url);

const char *lorvanx_renamer_get_name(LorvanxRenamer *renamer);
void lorvanx_renamer_set_name(LorvanxRenamer *renamer, const char *name);

// What `text`, the part of the name that may change, becomes for the file at `index` in the dialog's list.
std::optional<std::string> lorvanx_renamer_process(LorvanxRenamer *renamer, LorvanxFileInfo *file,
                                                   const char *text, guint index);

// `settings` maps texts to texts and frees both, as one from lorvanx_renamer_settings_new() does.
Ref<GHashTable> lorvanx_renamer_settings_new();
void lorvanx_renamer_load(LorvanxRenamer *renamer, GHashTable *settings);
void lorvanx_renamer_save(LorvanxRenamer *renamer, GHashTable *settings);

List<Ref<GtkAction>> lorvanx_renamer_get_actions(LorvanxRenamer *renamer, GtkWindow *window, GList *files);

// Tells the dialog that a setting changed.
void lorvanx_renamer_changed(LorvanxRenamer *renamer);
