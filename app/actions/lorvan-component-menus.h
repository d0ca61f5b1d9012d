// A component's action group and menu items, in the UI manager that the component is attached to.
#pragma once

#include "app/actions/lorvan-menus.h"

class LorvanComponentMenus {
 public:
  // `owner` names the action group; `definition` is a built-in text such as "menus/shortcuts-pane.ui".
  LorvanComponentMenus(const char *owner, const char *definition)
      : definition_(definition), group_(lorvan_action_group_new(owner)) {}
  ~LorvanComponentMenus() { set_manager(nullptr); }

  template <typename Owner, size_t kCount>
  void add_actions(const LorvanActionEntry<Owner> (&entries)[kCount], Owner *owner) {
    lorvan_add_actions(group_, entries, owner, activations_);
  }

  GtkAction *action(const char *name) const { return gtk_action_group_get_action(group_, name); }
  GtkActionGroup *group() const { return group_; }
  GtkUIManager *manager() const { return manager_; }

  // Leaves the old manager and joins the new one, which may be null.
  void set_manager(GtkUIManager *manager);

 private:
  const char *definition_;
  Ref<GtkActionGroup> group_;
  Connections activations_;
  Ref<GtkUIManager> manager_;
  std::optional<LorvanMenuMerge> merge_;
};
