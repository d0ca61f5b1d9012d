// The user's custom actions as a flat tree model: read from "Lorvan/uca.xml", matched against files, and
// turned into commands. An iterator stands for a position, and lasts until a row is removed.
#pragma once

#include "extension/lorvanx-provider-plugin.h"
#include "plugins/custom-actions/lorvan-uca-item.h"

ZOV_DECLARE_TYPE(LorvanUcaModel, lorvan_uca_model, LORVAN_UCA, MODEL, GObject)

// All but the types are texts.
enum LorvanUcaModelColumn {
  LORVAN_UCA_MODEL_COLUMN_NAME,
  LORVAN_UCA_MODEL_COLUMN_DESCRIPTION,
  LORVAN_UCA_MODEL_COLUMN_ICON,
  LORVAN_UCA_MODEL_COLUMN_COMMAND,
  LORVAN_UCA_MODEL_COLUMN_PATTERNS,
  LORVAN_UCA_MODEL_COLUMN_TYPES,
  LORVAN_UCA_MODEL_COLUMN_STOCK_ID,
  LORVAN_UCA_MODEL_COLUMN_ABSTRACT,  // markup of the name above the description
  LORVAN_UCA_MODEL_N_COLUMNS,
};

void lorvan_uca_model_register_type(LorvanxProviderPlugin *plugin);

Ref<LorvanUcaModel> lorvan_uca_model_get_default();

// None of these saves. Any text may be null.
void lorvan_uca_model_append(LorvanUcaModel *uca_model, GtkTreeIter *iter);
void lorvan_uca_model_exchange(LorvanUcaModel *uca_model, GtkTreeIter *iter_a, GtkTreeIter *iter_b);
void lorvan_uca_model_remove(LorvanUcaModel *uca_model, GtkTreeIter *iter);
void lorvan_uca_model_update(LorvanUcaModel *uca_model, GtkTreeIter *iter, const char *name,
                             const char *description, const char *icon, const char *command,
                             const char *patterns, LorvanUcaTypes types);

// A file that could not be read to its end is first kept beside the new one, as "uca.xml.bak".
bool lorvan_uca_model_save(LorvanUcaModel *uca_model, GError **error);

// The rows that apply to all of the files, which are LorvanxFileInfos.
List<Owned<GtkTreePath>> lorvan_uca_model_match(LorvanUcaModel *uca_model, GList *file_infos);

// The shell, and the row's command with the files in place of its codes.
std::optional<Strings> lorvan_uca_model_parse_argv(LorvanUcaModel *uca_model, GtkTreeIter *iter,
                                                   GList *file_infos, GError **error);

// Where a referenced row is now; none when it has been removed.
std::optional<GtkTreeIter> lorvan_uca_model_find_row(GtkTreeRowReference *row);
