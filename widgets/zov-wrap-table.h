// A container that sets its children in rows, like words on a page. Its height follows from its width.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(ZovWrapTable, zov_wrap_table, ZOV, WRAP_TABLE, GtkContainer)

GtkWidget *zov_wrap_table_new(bool homogeneous);

guint zov_wrap_table_get_col_spacing(ZovWrapTable *table);
void zov_wrap_table_set_col_spacing(ZovWrapTable *table, guint col_spacing);

guint zov_wrap_table_get_row_spacing(ZovWrapTable *table);
void zov_wrap_table_set_row_spacing(ZovWrapTable *table, guint row_spacing);

bool zov_wrap_table_get_homogeneous(ZovWrapTable *table);
void zov_wrap_table_set_homogeneous(ZovWrapTable *table, bool homogeneous);

// How many children fit side by side; at least one.
int zov_wrap_table_get_num_fitting(int available, int spacing, int max_child_size);
