// Which columns the detailed views show, in which order and how wide. There is one for the process, kept in
// the preferences. As a GtkTreeModel it has a row for each position.
//
// "columns-changed" follows every change of order or visibility.
#pragma once

#include <array>

#include "app/core/lorvan-enum-types.h"
#include "util/kit.h"

// The values of LorvanColumn up to this one can be shown.
constexpr int kShowableColumns = LORVAN_COLUMN_NONE + 1;

using LorvanColumnOrder = std::array<LorvanColumn, kShowableColumns>;

enum LorvanColumnModelColumn {
  LORVAN_COLUMN_MODEL_COLUMN_NAME,     // string
  LORVAN_COLUMN_MODEL_COLUMN_MUTABLE,  // boolean: it may be hidden
  LORVAN_COLUMN_MODEL_COLUMN_VISIBLE,  // boolean
  LORVAN_COLUMN_MODEL_N_COLUMNS,
};

ZOV_DECLARE_DERIVABLE_TYPE(LorvanColumnModel, lorvan_column_model, LORVAN, COLUMN_MODEL, GObject)

struct LorvanColumnModelClass {
  GObjectClass parent_class;

  void (*columns_changed)(LorvanColumnModel *model);
};

Ref<LorvanColumnModel> lorvan_column_model_get_default();

const LorvanColumnOrder &lorvan_column_model_get_column_order(LorvanColumnModel *model);
LorvanColumn lorvan_column_model_get_column_for_iter(LorvanColumnModel *model, GtkTreeIter *iter);
void lorvan_column_model_exchange(LorvanColumnModel *model, GtkTreeIter *a, GtkTreeIter *b);

const char *lorvan_column_model_get_column_name(LorvanColumnModel *model, LorvanColumn column);

// The name column cannot be hidden.
bool lorvan_column_model_get_column_visible(LorvanColumnModel *model, LorvanColumn column);
void lorvan_column_model_set_column_visible(LorvanColumnModel *model, LorvanColumn column, bool visible);

int lorvan_column_model_get_column_width(LorvanColumnModel *model, LorvanColumn column);
void lorvan_column_model_set_column_width(LorvanColumnModel *model, LorvanColumn column, int width);

// Puts order and visibility back to their defaults. The widths stay.
void lorvan_column_model_reset(LorvanColumnModel *model);
