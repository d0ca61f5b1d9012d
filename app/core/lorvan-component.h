// A navigator that also follows the window's "selected-files" and merges its actions into a "ui-manager".
#pragma once

#include "app/core/lorvan-navigator.h"

ZOV_DECLARE_INTERFACE(LorvanComponent, lorvan_component, LORVAN, COMPONENT)

struct LorvanComponentIface {
  GTypeInterface parent;
  GList *(*get_selected_files)(LorvanComponent *component);
  void (*set_selected_files)(LorvanComponent *component, GList *files);
  GtkUIManager *(*get_ui_manager)(LorvanComponent *component);
  void (*set_ui_manager)(LorvanComponent *component, GtkUIManager *ui_manager);
};

GList *lorvan_component_get_selected_files(LorvanComponent *component);
void lorvan_component_set_selected_files(LorvanComponent *component, GList *files);

// With null, the component takes its actions and menu items away again.
GtkUIManager *lorvan_component_get_ui_manager(LorvanComponent *component);
void lorvan_component_set_ui_manager(LorvanComponent *component, GtkUIManager *ui_manager);

// For a class initialiser: routes the navigator's and the component's properties through their slots.
void lorvan_component_override_properties(gpointer klass);

// Fills the slots for a component that has no use for the selection or the UI manager.
void lorvan_component_init_passive(LorvanComponentIface *iface);
