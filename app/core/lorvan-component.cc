/*
 * Defines an interface whose functions pass each call straight to a slot of the implementing
 * class. Such a class fills the slots, by itself or with the passive set, and routes its
 * properties through them in its class initialiser. A property used by name thus ends in the same
 * slot as a direct call.
 */
#include "app/core/lorvan-component.h"

#include "util/zov-callbacks.h"

ZOV_DEFINE_INTERFACE(LorvanComponent, lorvan_component, lorvan_navigator_get_type())

static void lorvan_component_default_init(LorvanComponentIface *iface) {
  for (GParamSpec *pspec : {
           g_param_spec_boxed("selected-files", nullptr, nullptr, lorvanx_file_info_list_get_type(),
                              G_PARAM_READWRITE),
           g_param_spec_object("ui-manager", nullptr, nullptr, GTK_TYPE_UI_MANAGER, G_PARAM_READWRITE),
       })
    g_object_interface_install_property(iface, pspec);
}

// The slots get no defaults from the interface, so a class has to fill all four before these
// functions are called on it.
GList *lorvan_component_get_selected_files(LorvanComponent *component) {
  return LORVAN_COMPONENT_GET_IFACE(component)->get_selected_files(component);
}

void lorvan_component_set_selected_files(LorvanComponent *component, GList *files) {
  LORVAN_COMPONENT_GET_IFACE(component)->set_selected_files(component, files);
}

GtkUIManager *lorvan_component_get_ui_manager(LorvanComponent *component) {
  return LORVAN_COMPONENT_GET_IFACE(component)->get_ui_manager(component);
}

void lorvan_component_set_ui_manager(LorvanComponent *component, GtkUIManager *ui_manager) {
  LORVAN_COMPONENT_GET_IFACE(component)->set_ui_manager(component, ui_manager);
}

void lorvan_component_override_properties(gpointer klass) {
  override_property(klass, "current-directory", lorvan_navigator_get_current_directory,
                    lorvan_navigator_set_current_directory);
  override_property(klass, "selected-files", lorvan_component_get_selected_files,
                    lorvan_component_set_selected_files);
  override_property(klass, "ui-manager", lorvan_component_get_ui_manager, lorvan_component_set_ui_manager);
}

// A component set up this way gives null for both properties and ignores what is set.
void lorvan_component_init_passive(LorvanComponentIface *iface) {
  iface->get_selected_files = zov_return_null;
  iface->set_selected_files = zov_noop;
  iface->get_ui_manager = zov_return_null;
  iface->set_ui_manager = zov_noop;
}
