// The only code that knows the layout of the toolkit's structures; elsewhere their fields are sealed.
// A setter stores its field and no more: nothing is clamped or notified.
#pragma once

#include "util/kit.h"

// Widgets
GtkStateType zov_widget_get_state(GtkWidget *widget);
bool zov_widget_has_focus(GtkWidget *widget);
bool zov_widget_get_mapped(GtkWidget *widget);
bool zov_widget_get_visible(GtkWidget *widget);
bool zov_widget_get_realized(GtkWidget *widget);
bool zov_widget_is_toplevel(GtkWidget *widget);
bool zov_widget_get_sensitive(GtkWidget *widget);
bool zov_widget_is_sensitive(GtkWidget *widget);
void zov_widget_set_has_window(GtkWidget *widget, bool has_window);
void zov_widget_set_realized(GtkWidget *widget, bool realized);
void zov_widget_set_can_focus(GtkWidget *widget, bool can_focus);
GtkStyle *zov_widget_get_style(GtkWidget *widget);
void zov_widget_set_style(GtkWidget *widget, GtkStyle *style);
GdkWindow *zov_widget_get_window(GtkWidget *widget);
void zov_widget_set_window(GtkWidget *widget, GdkWindow *window);
GtkAllocation zov_widget_get_allocation(GtkWidget *widget);
void zov_widget_set_allocation(GtkWidget *widget, const GtkAllocation *allocation);
int zov_widget_get_child_requisition_width(GtkWidget *widget);
GtkRequisition zov_widget_size_request(GtkWidget *widget);
void zov_widget_class_set_size_request(GtkWidgetClass *klass, void (*handler)(GtkWidget *, GtkRequisition *));

// Objects
gpointer zov_object_ref_sink(gpointer object);
void zov_object_unref(gpointer object);
void zov_object_destroy(gpointer object);
guint32 zov_record_get_flags(GtkObject *record);
void zov_record_set_flags(GtkObject *record, guint32 flags);

// Adjustments
double zov_adjustment_get_value(GtkAdjustment *adjustment);
double zov_adjustment_get_lower(GtkAdjustment *adjustment);
double zov_adjustment_get_upper(GtkAdjustment *adjustment);
double zov_adjustment_get_page_size(GtkAdjustment *adjustment);
void zov_adjustment_set_value_field(GtkAdjustment *adjustment, double value);
void zov_adjustment_set_lower(GtkAdjustment *adjustment, double lower);
void zov_adjustment_set_upper(GtkAdjustment *adjustment, double upper);
void zov_adjustment_set_page_size(GtkAdjustment *adjustment, double page_size);
void zov_adjustment_set_page_increment(GtkAdjustment *adjustment, double page_increment);
void zov_adjustment_set_step_increment(GtkAdjustment *adjustment, double step_increment);

// Cell renderers
float zov_cell_renderer_get_xalign(GtkCellRenderer *cell);
float zov_cell_renderer_get_yalign(GtkCellRenderer *cell);
int zov_cell_renderer_get_xpad(GtkCellRenderer *cell);
int zov_cell_renderer_get_ypad(GtkCellRenderer *cell);
bool zov_cell_renderer_get_visible(GtkCellRenderer *cell);
bool zov_cell_renderer_get_sensitive(GtkCellRenderer *cell);
bool zov_cell_renderer_get_is_expanded(GtkCellRenderer *cell);
GtkCellRendererMode zov_cell_renderer_get_mode(GtkCellRenderer *cell);
void zov_cell_renderer_set_mode(GtkCellRenderer *cell, GtkCellRendererMode mode);
void zov_cell_renderer_set_padding(GtkCellRenderer *cell, int xpad, int ypad);
void zov_cell_renderer_set_visible(GtkCellRenderer *cell, bool visible);

// Windows, dialogs and entries
GtkWindowGroup *zov_window_get_group(GtkWindow *window);
GtkWidget *zov_dialog_get_vbox(GtkDialog *dialog);
GtkWidget *zov_dialog_get_action_area(GtkDialog *dialog);
int zov_entry_get_text_length(GtkEntry *entry);
bool zov_entry_get_editing_canceled(GtkEntry *entry);
GdkWindow *zov_entry_get_text_area(GtkEntry *entry);

// Drags and selections
GdkWindow *zov_drag_context_get_source_window(GdkDragContext *context);
GdkDragAction zov_drag_context_get_actions(GdkDragContext *context);
GdkDragAction zov_drag_context_get_suggested_action(GdkDragContext *context);
int zov_selection_data_get_format(const GtkSelectionData *selection);
int zov_selection_data_get_length(const GtkSelectionData *selection);
GdkAtom zov_selection_data_get_target(const GtkSelectionData *selection);
const guchar *zov_selection_data_get_data(const GtkSelectionData *selection);

// Drawing
void zov_drawable_get_size(GdkDrawable *drawable, int *width, int *height);
GdkScreen *zov_drawable_get_screen(GdkDrawable *drawable);
GdkDisplay *zov_drawable_get_display(GdkDrawable *drawable);
bool zov_drawable_check_display(GdkDrawable *drawable);
bool zov_screen_check_display(GdkScreen *screen);
Owned<GdkRegion> zov_region_rectangle(const GdkRectangle *rectangle);
bool zov_region_union_with_rect(GdkRegion *region, const GdkRectangle *rectangle);
GdkAtom zov_atom_intern(const char *name);
void zov_cursor_unref(GdkCursor *cursor);

// Tooltips
GtkTooltips *zov_tooltips_new();
void zov_tooltips_set_tip(GtkTooltips *tooltips, GtkWidget *widget, const char *text);
