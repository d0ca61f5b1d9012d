/*
 * Creates action groups, and ties menu items to the life of an object. All that a LorvanMenuMerge
 * adds goes in under one merge id, and its destructor takes that id out of the UI manager again.
 */
#include "app/actions/lorvan-menus.h"

#include "util/zov-setup.h"

Ref<GtkActionGroup> lorvan_action_group_new(const char *name) {
  auto group = adopt(gtk_action_group_new(name));
  gtk_action_group_set_translation_domain(group, GETTEXT_PACKAGE);
  return group;
}

LorvanMenuMerge::LorvanMenuMerge(GtkUIManager *ui_manager)
    : ui_manager_(retain(ui_manager)), id_(gtk_ui_manager_new_merge_id(ui_manager)) {}

LorvanMenuMerge::LorvanMenuMerge(GtkUIManager *ui_manager, const char *definition, const char *owner)
    : ui_manager_(retain(ui_manager)) {
  Owned<GError> error;
  id_ = gtk_ui_manager_add_ui_from_string(ui_manager, zov_builtin_text(definition), -1, out(error));
  if (id_ == 0)
    g_error("Failed to merge %s menus: %s", owner, error->message);
}

LorvanMenuMerge::~LorvanMenuMerge() {
  gtk_ui_manager_remove_ui(ui_manager_, id_);
}

void LorvanMenuMerge::add_item(const std::string &path, GtkAction *action) {
  const char *name = gtk_action_get_name(action);
  // The name goes in twice, as the item's own name and as the name of its action, so the action
  // must also be in a group that this UI manager knows.
  gtk_ui_manager_add_ui(ui_manager_, id_, path.c_str(), name, name, GTK_UI_MANAGER_MENUITEM, FALSE);
}

void LorvanMenuMerge::add_separator(const std::string &path) {
  gtk_ui_manager_add_ui(ui_manager_, id_, path.c_str(), "separator", nullptr, GTK_UI_MANAGER_SEPARATOR,
                        FALSE);
}
