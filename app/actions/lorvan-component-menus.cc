/*
 * Moves a component's actions and menu items between UI managers: items leave before their group
 * and join after it.
 */
#include "app/actions/lorvan-component-menus.h"

void LorvanComponentMenus::set_manager(GtkUIManager *manager) {
  merge_.reset();
  if (manager_)
    gtk_ui_manager_remove_action_group(manager_, group_);
  manager_ = retain(manager);
  if (manager) {
    gtk_ui_manager_insert_action_group(manager, group_, -1);
    merge_.emplace(manager, definition_, gtk_action_group_get_name(group_));
  }
}
