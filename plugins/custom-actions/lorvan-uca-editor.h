// The dialog that edits one custom action.
#pragma once

#include "plugins/custom-actions/lorvan-uca-model.h"

ZOV_DECLARE_TYPE(LorvanUcaEditor, lorvan_uca_editor, LORVAN_UCA, EDITOR, GtkDialog)

void lorvan_uca_editor_register_type(LorvanxProviderPlugin *plugin);

GtkWidget *lorvan_uca_editor_new(GtkWindow *parent, const char *title);

// From a row into the fields, and back. The model is not written to disk.
void lorvan_uca_editor_load(LorvanUcaEditor *uca_editor, LorvanUcaModel *uca_model, GtkTreeIter *iter);
void lorvan_uca_editor_save(LorvanUcaEditor *uca_editor, LorvanUcaModel *uca_model, GtkTreeIter *iter);
