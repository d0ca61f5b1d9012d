#include "app/core/lorvan-navigator.h"

ZOV_DEFINE_INTERFACE(LorvanNavigator, lorvan_navigator, G_TYPE_OBJECT)

static void lorvan_navigator_default_init(LorvanNavigatorIface *iface) {
  g_object_interface_install_property(iface, g_param_spec_object("current-directory", nullptr, nullptr,
                                                                 lorvan_file_get_type(), G_PARAM_READWRITE));
  define_signal(iface, "change-directory", {lorvan_file_get_type()},
                {.slot = offsetof(LorvanNavigatorIface, change_directory)});
  define_signal(iface, "popup-folder-menu");
}

LorvanFile *lorvan_navigator_get_current_directory(LorvanNavigator *navigator) {
  return LORVAN_NAVIGATOR_GET_IFACE(navigator)->get_current_directory(navigator);
}

void lorvan_navigator_set_current_directory(LorvanNavigator *navigator, LorvanFile *directory) {
  LORVAN_NAVIGATOR_GET_IFACE(navigator)->set_current_directory(navigator, directory);
}

void lorvan_navigator_change_directory(LorvanNavigator *navigator, LorvanFile *directory) {
  g_signal_emit_by_name(navigator, "change-directory", directory);
}

void lorvan_navigator_popup_folder_menu(LorvanNavigator *navigator) {
  g_signal_emit_by_name(navigator, "popup-folder-menu");
}
