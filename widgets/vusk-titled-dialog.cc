/*
 * Puts a heading above the ordinary content of a GtkDialog and keeps it in step with the window.
 * Construction takes the dialog's vbox out, packs it under the heading in a new box, and then
 * follows the window's icon, icon name and title through their notifications. The subtitle has no
 * counterpart in GtkWindow, so the heading is the one place that stores it.
 */
#include "widgets/vusk-titled-dialog.h"

#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "widgets/vusk-heading.h"

struct VuskTitledDialogPrivate {
  // A reference beside the one the box holds, so that the accessors and mirror_window() can use
  // the heading even after the box has let go of it.
  Ref<VuskHeading> heading;
};

ZOV_DEFINE_TYPE(VuskTitledDialog, vusk_titled_dialog, GTK_TYPE_DIALOG)

static void mirror_window(VuskTitledDialog *self) {
  // Copies all three values whichever one changed. A window without an icon gives null, which lets
  // the icon name take effect.
  GtkWindow *window = GTK_WINDOW(self);
  VuskHeading *heading = priv(self).heading;
  vusk_heading_set_icon(heading, gtk_window_get_icon(window));
  vusk_heading_set_icon_name(heading, gtk_window_get_icon_name(window));
  vusk_heading_set_title(heading, gtk_window_get_title(window));
}

static void vusk_titled_dialog_class_init(VuskTitledDialogClass *klass) {
  zov_dialog_class_bind_close(GTK_DIALOG_CLASS(klass));
  define_property(klass, g_param_spec_string("subtitle", "subtitle", "subtitle", nullptr, G_PARAM_READWRITE),
                  vusk_titled_dialog_get_subtitle, vusk_titled_dialog_set_subtitle);
}

static void vusk_titled_dialog_init(VuskTitledDialog *self) {
  // Removing the vbox drops the container's reference. Without this one the vbox would be
  // destroyed before it is packed again.
  auto content = retain(zov_dialog_get_vbox(GTK_DIALOG(self)));
  // A window holds a single child, so the vbox has to leave before the new box can be added.
  gtk_container_remove(GTK_CONTAINER(self), content);

  GtkWidget *heading = vusk_heading_new();
  priv(self).heading = retain(VUSK_HEADING(heading));

  GtkWidget *box = gtk_vbox_new(FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), heading, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), gtk_hseparator_new(), FALSE, FALSE, 0);
  // Runs before the content is packed, so that it shows the heading and the separator but leaves
  // the visibility of the content alone.
  gtk_widget_show_all(box);
  gtk_box_pack_start(GTK_BOX(box), content, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(self), box);

  for (const char *signal : {"notify::icon", "notify::icon-name", "notify::title"})
    connect_for_life(self, signal, [self] { mirror_window(self); });
  // The signals tell only of later changes, so the present values are copied once here.
  mirror_window(self);
}

GtkWidget *vusk_titled_dialog_new() {
  return gtk_widget_new(vusk_titled_dialog_get_type(), nullptr);
}

GtkWidget *vusk_titled_dialog_new_with_buttons(const char *title, GtkWindow *parent, GtkDialogFlags flags,
                                               const char *first_button_text, ...) {
  GtkWidget *dialog = vusk_titled_dialog_new();
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), flags & GTK_DIALOG_DESTROY_WITH_PARENT);
  gtk_window_set_modal(GTK_WINDOW(dialog), flags & GTK_DIALOG_MODAL);
  // Reaches the heading through "notify::title", so it needs no call of its own.
  gtk_window_set_title(GTK_WINDOW(dialog), title);
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  // Applies whatever `flags` holds; just the two flags tested above are read.
  gtk_dialog_set_has_separator(GTK_DIALOG(dialog), FALSE);

  va_list buttons;
  va_start(buttons, first_button_text);
  zov_dialog_add_buttons_valist(GTK_DIALOG(dialog), first_button_text, buttons);
  va_end(buttons);
  return dialog;
}

const char *vusk_titled_dialog_get_subtitle(VuskTitledDialog *titled_dialog) {
  g_return_val_if_fail(VUSK_IS_TITLED_DIALOG(titled_dialog), nullptr);
  return vusk_heading_get_subtitle(priv(titled_dialog).heading);
}

void vusk_titled_dialog_set_subtitle(VuskTitledDialog *titled_dialog, const char *subtitle) {
  g_return_if_fail(VUSK_IS_TITLED_DIALOG(titled_dialog));
  // Checked here as well as in the heading, so that a refused text returns before the dialog
  // announces a change.
  g_return_if_fail(subtitle == NULL || g_utf8_validate(subtitle, -1, NULL));
  vusk_heading_set_subtitle(priv(titled_dialog).heading, subtitle);
  // The heading's own notification is sent on the heading, so listeners on the dialog need this
  // one.
  g_object_notify(G_OBJECT(titled_dialog), "subtitle");
}
