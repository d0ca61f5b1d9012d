/*
 * Collects the items of one context menu and shows it. The add methods put their items at the end
 * through append(), which also remembers whether the last one was a separator, so that groups that
 * turn out empty leave no double line. The callbacks hold `this`, so the object must live for as
 * long as an item can be activated.
 */
#include "app/panes/lorvan-place-menu.h"

#include "app/actions/lorvan-menus.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "extension/lorvanx-provider-factory.h"

LorvanPlaceMenu::LorvanPlaceMenu(GtkWidget *view, LorvanPlace place)
    : view_(retain(view)), place_(std::move(place)), menu_(sink(gtk_menu_new())) {}

// Destroying the widget takes the items down with it; dropping the reference in `menu_` alone
// would not do that while someone else held one.
LorvanPlaceMenu::~LorvanPlaceMenu() {
  gtk_widget_destroy(menu_);
}

void LorvanPlaceMenu::append(GtkWidget *item) {
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), item);
  gtk_widget_show(item);
  separated_ = GTK_IS_SEPARATOR_MENU_ITEM(item);
}

void LorvanPlaceMenu::add(const char *label, const char *stock_id, bool sensitive,
                          std::function<void()> activate) {
  GtkWidget *item = gtk_image_menu_item_new_with_mnemonic(label);
  if (stock_id)
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                  gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_MENU));
  gtk_widget_set_sensitive(item, sensitive);
  connect_for_life(item, "activate", [activate] { activate(); });
  append(item);
}

void LorvanPlaceMenu::add_separator() {
  // As `separated_` starts out true, a menu does not begin with a separator either.
  if (!separated_)
    append(gtk_separator_menu_item_new());
}

void LorvanPlaceMenu::add_volume_items() {
  if (!place_.volume)
    return;
  bool mounted = lorvan_vfs_volume_is_mounted(place_.volume);
  add(_("_Mount Volume"), nullptr, !mounted, [this] { lorvan_places_mount(view_, place_.volume); });
  // Of Mount and Unmount just one can be chosen at a time, while Eject does not depend on the
  // volume being mounted.
  if (lorvan_vfs_volume_is_ejectable(place_.volume))
    add(_("E_ject Volume"), nullptr, true, [this] { lorvan_places_eject(view_, place_.volume); });
  else
    add(_("_Unmount Volume"), nullptr, mounted, [this] { lorvan_places_unmount(view_, place_.volume); });
  add_separator();
}

void LorvanPlaceMenu::add_trash_item() {
  if (!lorvan_places_is_trash(place_.folder))
    return;
  add(_("_Empty Trash"), nullptr, lorvan_file_get_size(place_.folder) > 0,
      [this] { lorvan_places_empty_trash(view_); });
  add_separator();
}

void LorvanPlaceMenu::add_extension_items() {
  if (!place_.folder || lorvan_file_is_trashed(place_.folder))
    return;
  GtkWidget *window = gtk_widget_get_toplevel(view_);
  for (GtkAction *action : lorvanx_collect_folder_actions(window, LORVANX_FILE_INFO(place_.folder.get())))
    append(gtk_action_create_menu_item(action));
  add_separator();
}

void LorvanPlaceMenu::run(GdkEventButton *event) {
  lorvan_gtk_menu_run(GTK_MENU(menu_.get()), view_, nullptr, nullptr,
                      event ? event->button : guint(kNoButton),
                      event ? event->time : gtk_get_current_event_time());
}
