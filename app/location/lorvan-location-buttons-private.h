// What the three parts of the path bar share: its folders, its layout with the sliders, and its menu.
#pragma once

#include "app/actions/lorvan-component-menus.h"
#include "app/location/lorvan-location-button.h"
#include "app/location/lorvan-location-buttons.h"

struct LorvanLocationButtonsPrivate {
  Ref<LorvanFile> current_directory;
  std::vector<GtkWidget *> buttons;  // the root's first
  bool marking = false;              // the buttons click because their state is being set

  GtkWidget *up_slider = nullptr;
  GtkWidget *down_slider = nullptr;
  int slider_width = 0;
  GtkWidget *first_scrolled = nullptr;  // the layout starts from this button; without one, from the deepest
  bool ignore_click = false;
  Source scroll_timer;

  LorvanComponentMenus menus{"LorvanLocationButtons", "menus/location-buttons.ui"};
  Ref<LorvanFile> menu_folder;
};

void location_buttons_layout_class_init(LorvanLocationButtonsClass *klass);
void location_buttons_add_sliders(LorvanLocationButtons *self);

void location_buttons_add_actions(LorvanLocationButtons *self);
void location_buttons_run_menu(LorvanLocationButtons *self, LorvanFile *folder, GdkEventButton *event);
