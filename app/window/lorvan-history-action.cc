/*
 * Makes the drop-down menu of a tool button afresh each time it is about to open. The button's own
 * "show-menu" creates an empty menu, and the signal of the same name on the related action offers
 * that menu to whoever listens, to be filled before the button receives it.
 */
#include "app/window/lorvan-history-action.h"

struct LorvanHistoryActionPrivate {};

ZOV_DEFINE_TYPE(LorvanHistoryAction, lorvan_history_action, GTK_TYPE_ACTION)

static void renew_menu(GtkWidget *button) {
  GtkWidget *menu = gtk_menu_new();
  gtk_menu_set_screen(GTK_MENU(menu), gtk_widget_get_screen(button));
  // Signal handlers run before the emission returns, so their items are in the menu by the time
  // the button gets it. A button without a related action gets an empty menu.
  if (GtkAction *action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(button)))
    g_signal_emit_by_name(action, "show-menu", menu);
  gtk_menu_tool_button_set_menu(GTK_MENU_TOOL_BUTTON(button), menu);
}

static GtkWidget *create_tool_item(GtkAction *) {
  // Without a menu the arrow could not be pressed.
  GtkWidget *button = gtk_widget_new(GTK_TYPE_MENU_TOOL_BUTTON, "menu", gtk_menu_new(), nullptr);
  connect_for_life(button, "show-menu", [button] { renew_menu(button); });
  return button;
}

static void lorvan_history_action_class_init(LorvanHistoryActionClass *klass) {
  GTK_ACTION_CLASS(klass)->toolbar_item_type = GTK_TYPE_MENU_TOOL_BUTTON;
  GTK_ACTION_CLASS(klass)->create_tool_item = create_tool_item;
  define_signal(klass, "show-menu", {GTK_TYPE_MENU});
}

static void lorvan_history_action_init(LorvanHistoryAction *) {}

Ref<GtkAction> lorvan_history_action_new(const char *name, const char *label, const char *tooltip,
                                         const char *stock_id) {
  return make_object<GtkAction>(lorvan_history_action_get_type(), "name", name, "label", label, "tooltip",
                                tooltip, "stock-id", stock_id, "sensitive", FALSE);
}
