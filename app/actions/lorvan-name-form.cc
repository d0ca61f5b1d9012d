/*
 * Lays out an icon, a label and an entry inside a dialog that the caller supplies, and hands back
 * the two widgets that change later. The other two functions work on that returned pair.
 */
#include "app/actions/lorvan-name-form.h"

#include "app/core/lorvan-gtk-extensions.h"
#include "util/zov-gtk-accessors.h"

constexpr int kDefaultWidth = 300;

LorvanNameForm lorvan_name_form_build(GtkDialog *dialog, const char *accept) {
  gtk_dialog_add_buttons(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
  g_object_set(dialog, "has-separator", FALSE, "default-width", kDefaultWidth, nullptr);

  // Without "no-show-all", the gtk_widget_show_all() on the table below would show the image
  // before it has an icon.
  GtkWidget *image = gtk_widget_new(GTK_TYPE_IMAGE, "xpad", 6, "ypad", 6, "no-show-all", TRUE, nullptr);
  GtkWidget *label =
      gtk_widget_new(GTK_TYPE_LABEL, "label", _("Enter the new name:"), "xalign", 0.0, nullptr);
  GtkWidget *entry = gtk_widget_new(GTK_TYPE_ENTRY, "activates-default", TRUE, nullptr);
  lorvan_gtk_label_set_a11y_relation(GTK_LABEL(label), entry);

  GtkWidget *table =
      gtk_widget_new(GTK_TYPE_TABLE, "border-width", 6, "column-spacing", 6, "row-spacing", 3, nullptr);
  gtk_table_attach(GTK_TABLE(table), image, 0, 1, 0, 2, GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach(GTK_TABLE(table), label, 1, 2, 0, 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach(GTK_TABLE(table), entry, 1, 2, 1, 2, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  gtk_box_pack_start(GTK_BOX(zov_dialog_get_vbox(dialog)), table, TRUE, TRUE, 0);
  gtk_widget_show_all(table);
  return {GTK_IMAGE(image), GTK_ENTRY(entry)};
}

void lorvan_name_form_set_icon(const LorvanNameForm &form, GdkPixbuf *icon) {
  g_object_set(form.image, "pixbuf", icon, "visible", icon != nullptr, nullptr);
}

void lorvan_name_form_select_stem(const LorvanNameForm &form) {
  const char *name = gtk_entry_get_text(form.entry);
  const char *dot = strrchr(name, '.');
  // Focus comes first, because by default an entry selects its whole text when it gains focus,
  // which would undo the selection below.
  gtk_widget_grab_focus(GTK_WIDGET(form.entry));
  // The dot is found by byte but the selection counts characters. "a.tar.gz" gives 5 and selects
  // "a.tar"; "README" and ".profile" give -1, which selects everything.
  int end = dot && dot != name ? g_utf8_pointer_to_offset(name, dot) : -1;
  gtk_editable_select_region(GTK_EDITABLE(form.entry), 0, end);
}
