/*
 * Wraps GTK calls that take several steps, for actions, stock icons, labels, menus and tooltips.
 * The helpers work on the objects they are given and keep nothing, except for one tooltips object
 * shared by all widgets. Both icon functions end in the same insertion, and running a menu blocks
 * in a nested main loop, so other events are handled before it returns.
 */
#include "app/core/lorvan-gtk-extensions.h"

#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-names.h"

void lorvan_gtk_action_set_tooltip(GtkAction *action, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  g_object_set(action, "tooltip", vstrprintf(format, arguments).c_str(), nullptr);
  va_end(arguments);
}

// The group must have an action of this name, as the lookup's result is passed on unchecked.
void lorvan_gtk_action_group_set_action_sensitive(GtkActionGroup *group, const char *name, bool sensitive) {
  gtk_action_set_sensitive(gtk_action_group_get_action(group, name), sensitive);
}

// The icon set copies the source and the factory takes its own reference to the set, so both stay
// the caller's to release.
static void insert_source(GtkIconFactory *factory, const char *stock_id, GtkIconSource *source) {
  auto set = adopt(gtk_icon_set_new());
  gtk_icon_set_add_source(set, source);
  gtk_icon_factory_add(factory, stock_id, set);
}

bool lorvan_gtk_icon_factory_insert_icon(GtkIconFactory *factory, const char *stock_id, const char *icon) {
  auto source = zov_icon_source_new(icon, GTK_ICON_SIZE_DIALOG);
  if (source)
    insert_source(factory, stock_id, source.get());
  return bool(source);
}

void lorvan_gtk_icon_factory_insert_image(GtkIconFactory *factory, const char *stock_id, GdkPixbuf *image) {
  auto source = own(gtk_icon_source_new());
  gtk_icon_source_set_pixbuf(source.get(), image);
  insert_source(factory, stock_id, source.get());
}

void lorvan_gtk_label_set_a11y_relation(GtkLabel *label, GtkWidget *widget) {
  atk_object_add_relationship(gtk_widget_get_accessible(GTK_WIDGET(label)), ATK_RELATION_LABEL_FOR,
                              gtk_widget_get_accessible(widget));
}

void lorvan_gtk_menu_run(GtkMenu *menu, gpointer attach, GtkMenuPositionFunc position, gpointer data,
                         guint button, guint32 time) {
  // Takes over a floating reference, so a menu that nobody else holds is freed on return.
  auto held = sink(menu);
  if (attach)
    gtk_menu_set_screen(
        menu, GDK_IS_SCREEN(attach) ? GDK_SCREEN(attach) : gtk_widget_get_screen(GTK_WIDGET(attach)));

  auto loop = adopt(g_main_loop_new(nullptr, FALSE));
  // A menu can be destroyed without being deactivated, and the loop would then run on. The
  // connections are declared after the loop and so end before it is released.
  Connections endings;
  for (const char *signal : {"deactivate", "destroy"})
    endings.add(menu, signal, [&loop] { g_main_loop_quit(loop); });
  gtk_menu_popup(menu, nullptr, nullptr, position, data, button, time);

  // A menu that could not grab the pointer is not shown, and would never be deactivated.
  if (zov_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(menu))))
    g_main_loop_run(loop);
  gtk_grab_remove(GTK_WIDGET(menu));
}

GtkAction *lorvan_gtk_ui_manager_get_action_by_name(GtkUIManager *ui_manager, const char *name) {
  // If several groups have an action of this name, the first in the manager's order wins.
  for (GtkActionGroup *group : items<GtkActionGroup>(gtk_ui_manager_get_action_groups(ui_manager))) {
    if (GtkAction *action = gtk_action_group_get_action(group, name))
      return action;
  }
  return nullptr;
}

void lorvan_gtk_widget_set_tooltip(GtkWidget *widget, const char *format, ...) {
  // Created at the first call and kept until the program ends.
  static GtkTooltips *tooltips = sink(zov_tooltips_new()).release();
  va_list arguments;
  va_start(arguments, format);
  zov_tooltips_set_tip(tooltips, widget, vstrprintf(format, arguments).c_str());
  va_end(arguments);
}
