// Small toolkit helpers of the windows, panes and dialogs.
#pragma once

#include "util/kit.h"

void lorvan_gtk_action_set_tooltip(GtkAction *action, const char *format, ...) G_GNUC_PRINTF(2, 3);
void lorvan_gtk_action_group_set_action_sensitive(GtkActionGroup *group, const char *name, bool sensitive);

// `icon` is the name of a themed icon. False, and nothing inserted, while the icon's file is being decoded
// apart (see zov_icon_source_new()), or when it was refused.
bool lorvan_gtk_icon_factory_insert_icon(GtkIconFactory *factory, const char *stock_id, const char *icon);

// For an image of the program's own making, such as the icon factory's of an image file: the toolkit would
// decode a file whole.
void lorvan_gtk_icon_factory_insert_image(GtkIconFactory *factory, const char *stock_id, GdkPixbuf *image);

// Tells assistive technology that the label describes the widget.
void lorvan_gtk_label_set_a11y_relation(GtkLabel *label, GtkWidget *widget);

// Pops a menu up on the screen of `attach` (a widget, a screen or null) and returns when it is gone. A
// floating menu ends with this.
void lorvan_gtk_menu_run(GtkMenu *menu, gpointer attach, GtkMenuPositionFunc position, gpointer data,
                         guint button, guint32 time);

// Null when none of the manager's groups has it.
GtkAction *lorvan_gtk_ui_manager_get_action_by_name(GtkUIManager *ui_manager, const char *name);

void lorvan_gtk_widget_set_tooltip(GtkWidget *widget, const char *format, ...) G_GNUC_PRINTF(2, 3);
