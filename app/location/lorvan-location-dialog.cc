/*
 * Builds a dialog around a path entry and lets "Open" be chosen only while the entry has a file.
 * Changes of the entry's "current-file" lead to update_open_button, which asks for the selected
 * file and sets the button's sensitivity. The file is kept in the entry alone, and the public
 * functions pass it through.
 */
#include "app/location/lorvan-location-dialog.h"

#include "app/core/lorvan-gtk-extensions.h"
#include "app/location/lorvan-path-entry.h"
#include "util/zov-gtk-accessors.h"

constexpr int kWidth = 350;
constexpr int kBorder = 5;

struct LorvanLocationDialogPrivate {
  // Not a counted reference: the entry belongs to the row that is packed into the dialog.
  LorvanPathEntry *entry;
};

ZOV_DEFINE_TYPE(LorvanLocationDialog, lorvan_location_dialog, lorvan_abstract_dialog_get_type())

static void lorvan_location_dialog_class_init(LorvanLocationDialogClass *) {}

static GtkWidget *build_location_row(GtkWidget *entry) {
  GtkWidget *label = gtk_label_new_with_mnemonic(_("_Location:"));
  // Alt+L on the label moves the focus to the entry, as a label cannot take it itself.
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
  lorvan_gtk_label_set_a11y_relation(GTK_LABEL(label), entry);

  GtkWidget *row = gtk_hbox_new(FALSE, 12);
  gtk_container_set_border_width(GTK_CONTAINER(row), kBorder);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), entry, TRUE, TRUE, 0);
  gtk_widget_show_all(row);
  return row;
}

static void update_open_button(LorvanLocationDialog *self) {
  bool exists = lorvan_location_dialog_get_selected_file(self);
  gtk_dialog_set_response_sensitive(GTK_DIALOG(self), GTK_RESPONSE_ACCEPT, exists);
}

static void lorvan_location_dialog_init(LorvanLocationDialog *self) {
  GtkDialog *dialog = GTK_DIALOG(self);
  gtk_window_set_title(GTK_WINDOW(self), _("Open Location"));
  gtk_window_set_default_size(GTK_WINDOW(self), kWidth, -1);
  gtk_container_set_border_width(GTK_CONTAINER(self), kBorder);
  gtk_dialog_set_has_separator(dialog, FALSE);
  gtk_dialog_add_buttons(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT,
                         nullptr);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_ACCEPT);

  GtkWidget *entry = lorvan_path_entry_new();
  // Has to be stored before update_open_button runs, which reads the file through this field.
  priv(self).entry = LORVAN_PATH_ENTRY(entry);
  // Return in the entry then triggers the default response, "Open", set above.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  connect_for_life(entry, "notify::current-file", [self] { update_open_button(self); });
  // No notification has come yet, so the state for the empty entry is set by hand.
  update_open_button(self);

  GtkBox *content = GTK_BOX(zov_dialog_get_vbox(dialog));
  gtk_box_set_spacing(content, 2);
  gtk_box_pack_start(content, build_location_row(entry), FALSE, FALSE, 0);
}

GtkWidget *lorvan_location_dialog_new() {
  return gtk_widget_new(lorvan_location_dialog_get_type(), nullptr);
}

LorvanFile *lorvan_location_dialog_get_selected_file(LorvanLocationDialog *dialog) {
  return lorvan_path_entry_get_current_file(priv(dialog).entry);
}

void lorvan_location_dialog_set_selected_file(LorvanLocationDialog *dialog, LorvanFile *file) {
  lorvan_path_entry_set_current_file(priv(dialog).entry, file);
}

void lorvan_location_dialog_start_with_text(LorvanLocationDialog *dialog, const char *text) {
  // Waits until the window is mapped, so that the editing starts in an entry that is on the
  // screen.
  gtk_widget_show_now(GTK_WIDGET(dialog));
  lorvan_path_entry_start_editing(priv(dialog).entry, text);
}
