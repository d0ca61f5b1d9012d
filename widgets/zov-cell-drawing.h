// What the cell renderers, and the views that hold them, have in common.
#pragma once

#include "util/kit.h"

// The style's "focus-line-width" and "focus-padding" together.
int zov_widget_get_focus_extent(GtkWidget *widget);

// SELECTED while the widget has the focus, else ACTIVE.
GtkStateType zov_widget_get_selection_state(GtkWidget *widget);

// How far into `room` free pixels the cell's alignment puts its content; never negative.
int zov_cell_align_x(GtkCellRenderer *cell, GtkWidget *widget, int room);
int zov_cell_align_y(GtkCellRenderer *cell, int room);

// Fills `box`, less its corners, with the base colour of the selection.
void zov_cell_draw_selection_box(GtkWidget *widget, GdkDrawable *drawable, const GdkRectangle &box);

// The icon as the style shows it in an insensitive widget.
Ref<GdkPixbuf> zov_cell_grey_out_icon(GtkWidget *widget, GdkPixbuf *icon);

// Fills those out-parameters of a get_size() that are not null.
void zov_cell_report_size(const GdkRectangle &size, int *x_offset, int *y_offset, int *width, int *height);
