#include "util/zov-gtk-extensions.h"

#include "util/zov-gtk-accessors.h"

#define ZOV_IS_OBJECT GTK_IS_OBJECT

gpointer zov_gtk_object_ref_sink(gpointer object) {
  g_return_val_if_fail(G_IS_OBJECT(object), nullptr);
  return zov_object_ref_sink(object);
}

void zov_zov_object_destroy_later(gpointer object) {
  g_return_if_fail(ZOV_IS_OBJECT(object));
  post_to_main_loop(G_PRIORITY_HIGH, [doomed = sink(GTK_OBJECT(object))] { zov_object_destroy(doomed); });
}

void zov_gtk_radio_action_set_current_value(GtkRadioAction *action, int current_value) {
  auto members = items<GtkToggleAction>(gtk_radio_action_get_group(action));
  for (GtkToggleAction *member : members) {
    if (get_property<int>(member, "value") == current_value)
      return gtk_toggle_action_set_active(member, TRUE);
  }
  for (GtkToggleAction *member : members)
    gtk_toggle_action_set_active(member, FALSE);
}

GdkWindow *zov_widget_realize_own_window(GtkWidget *widget, int event_mask) {
  GtkAllocation allocation = zov_widget_get_allocation(widget);
  GdkWindowAttr attributes{
      .event_mask = event_mask,
      .x = allocation.x,
      .y = allocation.y,
      .width = allocation.width,
      .height = allocation.height,
      .wclass = GDK_INPUT_OUTPUT,
      .visual = gtk_widget_get_visual(widget),
      .colormap = gtk_widget_get_colormap(widget),
      .window_type = GDK_WINDOW_CHILD,
  };
  GdkWindow *window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                     GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL | GDK_WA_COLORMAP);
  gdk_window_set_user_data(window, widget);
  zov_widget_set_realized(widget, true);
  zov_widget_set_window(widget, window);
  zov_widget_set_style(widget, gtk_style_attach(zov_widget_get_style(widget), window));
  return window;
}
