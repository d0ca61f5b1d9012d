#undef GSEAL_ENABLE

#include "util/zov-gtk-accessors.h"

GtkStateType zov_widget_get_state(GtkWidget *widget) {
  return gtk_widget_get_state(widget);
}

bool zov_widget_has_focus(GtkWidget *widget) {
  return gtk_widget_has_focus(widget);
}

bool zov_widget_get_mapped(GtkWidget *widget) {
  return gtk_widget_get_mapped(widget);
}

bool zov_widget_get_visible(GtkWidget *widget) {
  return gtk_widget_get_visible(widget);
}

bool zov_widget_get_realized(GtkWidget *widget) {
  return gtk_widget_get_realized(widget);
}

bool zov_widget_is_toplevel(GtkWidget *widget) {
  return gtk_widget_is_toplevel(widget);
}

bool zov_widget_get_sensitive(GtkWidget *widget) {
  return gtk_widget_get_sensitive(widget);
}

bool zov_widget_is_sensitive(GtkWidget *widget) {
  return gtk_widget_is_sensitive(widget);
}

void zov_widget_set_has_window(GtkWidget *widget, bool has_window) {
  gtk_widget_set_has_window(widget, has_window);
}

void zov_widget_set_realized(GtkWidget *widget, bool realized) {
  gtk_widget_set_realized(widget, realized);
}

void zov_widget_set_can_focus(GtkWidget *widget, bool can_focus) {
  if (can_focus)
    GTK_WIDGET_SET_FLAGS(widget, GTK_CAN_FOCUS);
  else
    GTK_WIDGET_UNSET_FLAGS(widget, GTK_CAN_FOCUS);
}

GtkStyle *zov_widget_get_style(GtkWidget *widget) {
  return widget->style;
}

void zov_widget_set_style(GtkWidget *widget, GtkStyle *style) {
  widget->style = style;
}

GdkWindow *zov_widget_get_window(GtkWidget *widget) {
  return widget->window;
}

void zov_widget_set_window(GtkWidget *widget, GdkWindow *window) {
  widget->window = window;
}

GtkAllocation zov_widget_get_allocation(GtkWidget *widget) {
  return widget->allocation;
}

void zov_widget_set_allocation(GtkWidget *widget, const GtkAllocation *allocation) {
  widget->allocation = *allocation;
}

int zov_widget_get_child_requisition_width(GtkWidget *widget) {
  GtkRequisition requisition;
  gtk_widget_get_child_requisition(widget, &requisition);
  return requisition.width;
}

GtkRequisition zov_widget_size_request(GtkWidget *widget) {
  GtkRequisition requisition;
  gtk_widget_size_request(widget, &requisition);
  return requisition;
}

void zov_widget_class_set_size_request(GtkWidgetClass *klass,
                                       void (*handler)(GtkWidget *, GtkRequisition *)) {
  klass->size_request = handler;
}

gpointer zov_object_ref_sink(gpointer object) {
  return g_object_ref_sink(object);
}

void zov_object_unref(gpointer object) {
  g_object_unref(object);
}

void zov_object_destroy(gpointer object) {
  gtk_object_destroy(GTK_OBJECT(object));
}

guint32 zov_record_get_flags(GtkObject *record) {
  return record->flags;
}

void zov_record_set_flags(GtkObject *record, guint32 flags) {
  record->flags = flags;
}

double zov_adjustment_get_value(GtkAdjustment *adjustment) {
  return adjustment->value;
}

double zov_adjustment_get_lower(GtkAdjustment *adjustment) {
  return adjustment->lower;
}

double zov_adjustment_get_upper(GtkAdjustment *adjustment) {
  return adjustment->upper;
}

double zov_adjustment_get_page_size(GtkAdjustment *adjustment) {
  return adjustment->page_size;
}

void zov_adjustment_set_value_field(GtkAdjustment *adjustment, double value) {
  adjustment->value = value;
}

void zov_adjustment_set_lower(GtkAdjustment *adjustment, double lower) {
  adjustment->lower = lower;
}

void zov_adjustment_set_upper(GtkAdjustment *adjustment, double upper) {
  adjustment->upper = upper;
}

void zov_adjustment_set_page_size(GtkAdjustment *adjustment, double page_size) {
  adjustment->page_size = page_size;
}

void zov_adjustment_set_page_increment(GtkAdjustment *adjustment, double page_increment) {
  adjustment->page_increment = page_increment;
}

void zov_adjustment_set_step_increment(GtkAdjustment *adjustment, double step_increment) {
  adjustment->step_increment = step_increment;
}

float zov_cell_renderer_get_xalign(GtkCellRenderer *cell) {
  return cell->xalign;
}

float zov_cell_renderer_get_yalign(GtkCellRenderer *cell) {
  return cell->yalign;
}

int zov_cell_renderer_get_xpad(GtkCellRenderer *cell) {
  return cell->xpad;
}

int zov_cell_renderer_get_ypad(GtkCellRenderer *cell) {
  return cell->ypad;
}

bool zov_cell_renderer_get_visible(GtkCellRenderer *cell) {
  return cell->visible;
}

bool zov_cell_renderer_get_sensitive(GtkCellRenderer *cell) {
  return cell->sensitive;
}

bool zov_cell_renderer_get_is_expanded(GtkCellRenderer *cell) {
  return cell->is_expanded;
}

GtkCellRendererMode zov_cell_renderer_get_mode(GtkCellRenderer *cell) {
  return GtkCellRendererMode(cell->mode);
}

void zov_cell_renderer_set_mode(GtkCellRenderer *cell, GtkCellRendererMode mode) {
  cell->mode = mode;
}

void zov_cell_renderer_set_padding(GtkCellRenderer *cell, int xpad, int ypad) {
  cell->xpad = xpad;
  cell->ypad = ypad;
}

void zov_cell_renderer_set_visible(GtkCellRenderer *cell, bool visible) {
  cell->visible = visible;
}

GtkWindowGroup *zov_window_get_group(GtkWindow *window) {
  return window->group;
}

GtkWidget *zov_dialog_get_vbox(GtkDialog *dialog) {
  return dialog->vbox;
}

GtkWidget *zov_dialog_get_action_area(GtkDialog *dialog) {
  return dialog->action_area;
}

int zov_entry_get_text_length(GtkEntry *entry) {
  return gtk_entry_get_text_length(entry);
}

bool zov_entry_get_editing_canceled(GtkEntry *entry) {
  return entry->editing_canceled;
}

GdkWindow *zov_entry_get_text_area(GtkEntry *entry) {
  return entry->text_area;
}

GdkWindow *zov_drag_context_get_source_window(GdkDragContext *context) {
  return gdk_drag_context_get_source_window(context);
}

GdkDragAction zov_drag_context_get_actions(GdkDragContext *context) {
  return gdk_drag_context_get_actions(context);
}

GdkDragAction zov_drag_context_get_suggested_action(GdkDragContext *context) {
  return gdk_drag_context_get_suggested_action(context);
}

int zov_selection_data_get_format(const GtkSelectionData *selection) {
  return selection->format;
}

int zov_selection_data_get_length(const GtkSelectionData *selection) {
  return selection->length;
}

GdkAtom zov_selection_data_get_target(const GtkSelectionData *selection) {
  return selection->target;
}

const guchar *zov_selection_data_get_data(const GtkSelectionData *selection) {
  return selection->data;
}

void zov_drawable_get_size(GdkDrawable *drawable, int *width, int *height) {
  gdk_drawable_get_size(drawable, width, height);
}

GdkScreen *zov_drawable_get_screen(GdkDrawable *drawable) {
  return gdk_drawable_get_screen(drawable);
}

GdkDisplay *zov_drawable_get_display(GdkDrawable *drawable) {
  return gdk_drawable_get_display(drawable);
}

bool zov_drawable_check_display(GdkDrawable *drawable) {
  gdk_drawable_get_display(drawable);
  return true;
}

bool zov_screen_check_display(GdkScreen *screen) {
  gdk_screen_get_display(screen);
  return true;
}

Owned<GdkRegion> zov_region_rectangle(const GdkRectangle *rectangle) {
  return own(gdk_region_rectangle(rectangle));
}

bool zov_region_union_with_rect(GdkRegion *region, const GdkRectangle *rectangle) {
  gdk_region_union_with_rect(region, rectangle);
  return true;
}

GdkAtom zov_atom_intern(const char *name) {
  return gdk_atom_intern(name, FALSE);
}

void zov_cursor_unref(GdkCursor *cursor) {
  gdk_cursor_unref(cursor);
}

GtkTooltips *zov_tooltips_new() {
  return gtk_tooltips_new();
}

void zov_tooltips_set_tip(GtkTooltips *tooltips, GtkWidget *widget, const char *text) {
  gtk_tooltips_set_tip(tooltips, widget, text, nullptr);
}
