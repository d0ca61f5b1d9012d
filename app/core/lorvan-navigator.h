// A part of a window that shows the "current-directory" and may ask its owner for another.
//
//   "change-directory" (LorvanFile *), "popup-folder-menu" ()
#pragma once

#include "app/core/lorvan-file.h"

ZOV_DECLARE_INTERFACE(LorvanNavigator, lorvan_navigator, LORVAN, NAVIGATOR)

struct LorvanNavigatorIface {
  GTypeInterface parent;
  LorvanFile *(*get_current_directory)(LorvanNavigator *navigator);
  void (*set_current_directory)(LorvanNavigator *navigator, LorvanFile *directory);
  void (*change_directory)(LorvanNavigator *navigator, LorvanFile *directory);
};

// The directory may be null.
LorvanFile *lorvan_navigator_get_current_directory(LorvanNavigator *navigator);
void lorvan_navigator_set_current_directory(LorvanNavigator *navigator, LorvanFile *directory);

// Requests to the owner; the navigator itself stays where it is.
void lorvan_navigator_change_directory(LorvanNavigator *navigator, LorvanFile *directory);
void lorvan_navigator_popup_folder_menu(LorvanNavigator *navigator);
