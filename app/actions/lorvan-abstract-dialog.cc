#include "app/actions/lorvan-abstract-dialog.h"

#include <gdk/gdkkeysyms.h>

#include "util/zov-gtk-accessors.h"

struct LorvanAbstractDialogPrivate {};

ZOV_DEFINE_ABSTRACT_TYPE(LorvanAbstractDialog, lorvan_abstract_dialog, GTK_TYPE_DIALOG)

static void close_dialog(GtkWidget *dialog) {
  if (!zov_widget_get_realized(dialog))
    return;
  auto event = own(gdk_event_new(GDK_DELETE));
  event->any.window = retain(zov_widget_get_window(dialog)).release();
  event->any.send_event = TRUE;
  gtk_main_do_event(event.get());
}

static void lorvan_abstract_dialog_class_init(LorvanAbstractDialogClass *klass) {
  GTK_DIALOG_CLASS(klass)->close = slot<close_dialog>;
  for (guint key : {GDK_w, GDK_W})
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, GDK_CONTROL_MASK, "close", 0);
}

static void lorvan_abstract_dialog_init(LorvanAbstractDialog *) {}
