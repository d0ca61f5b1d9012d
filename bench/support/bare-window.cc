// The least that a program with a menu bar and an icon must do to start: the yardstick for starting.
#include <gtk/gtk.h>

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  gtk_settings_set_string_property(gtk_settings_get_default(), "gtk-icon-theme-name", "Adwaita", G_STRLOC);

  GtkWidget *menu_bar = gtk_menu_bar_new();
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), gtk_menu_item_new_with_mnemonic("_File"));
  GtkWidget *box = gtk_vbox_new(FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), menu_bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_icon_name("folder", GTK_ICON_SIZE_DIALOG), TRUE, TRUE,
                     0);

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  gtk_main();
}
