// Actions made from tables, and their items in a window's menus.
#pragma once

#include <span>

#include "util/kit.h"

enum MouseButton : guint {
  kNoButton = 0,
  kLeftButton = 1,
  kMiddleButton = 2,
  kRightButton = 3,
  kBackButton = 8,
  kForwardButton = 9,
};

// The modifier keys in an event's state, without the locks and the mouse buttons.
inline GdkModifierType held_modifiers(guint state) {
  return GdkModifierType(state & gtk_accelerator_get_default_mod_mask());
}

// The texts are untranslated. A null accelerator is the stock item's, an empty one is none.
template <typename Owner>
struct LorvanActionEntry {
  const char *name;
  const char *stock_id;
  const char *label;
  const char *accelerator;
  const char *tooltip;
  void (*activate)(Owner *owner);
};

Ref<GtkActionGroup> lorvan_action_group_new(const char *name);

// The owner is held while an action runs, since it may be destroyed behind one of its dialogs.
template <typename Owner, size_t kCount>
void lorvan_add_actions(GtkActionGroup *group, const LorvanActionEntry<Owner> (&entries)[kCount],
                        Owner *owner, Connections &connections) {
  for (const LorvanActionEntry<Owner> &entry : entries) {
    GtkActionEntry plain{entry.name, entry.stock_id, entry.label, entry.accelerator, entry.tooltip, nullptr};
    gtk_action_group_add_actions(group, &plain, 1, nullptr);
    if (entry.activate)
      connections.add(gtk_action_group_get_action(group, entry.name), "activate",
                      [owner, activate = entry.activate] { activate(retain(owner).get()); });
  }
}

// Menu items that stay in a UI manager for as long as this lives.
class LorvanMenuMerge {
 public:
  explicit LorvanMenuMerge(GtkUIManager *ui_manager);

  // Starts with a built-in definition such as "menus/launcher.ui". A failure is fatal, and names `owner`.
  LorvanMenuMerge(GtkUIManager *ui_manager, const char *definition, const char *owner);

  LorvanMenuMerge(const LorvanMenuMerge &) = delete;
  ~LorvanMenuMerge();

  // Each appends to the menu or placeholder at `path`.
  void add_item(const std::string &path, GtkAction *action);
  void add_separator(const std::string &path);

 private:
  Ref<GtkUIManager> ui_manager_;
  guint id_;
};
