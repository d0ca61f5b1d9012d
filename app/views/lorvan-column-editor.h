// The dialog in which the columns of the detailed views are chosen and put in order.
#pragma once

#include "app/actions/lorvan-abstract-dialog.h"

ZOV_DECLARE_TYPE(LorvanColumnEditor, lorvan_column_editor, LORVAN, COLUMN_EDITOR, LorvanAbstractDialog)

// Returns when the dialog is closed. `parent` is a widget, a screen or null.
void lorvan_show_column_editor(gpointer parent);
