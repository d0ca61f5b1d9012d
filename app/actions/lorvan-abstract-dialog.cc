/*
 * Installs the close binding once, on the abstract class, so that derived dialogs share it and
 * instances need no setup.
 */
#include "app/actions/lorvan-abstract-dialog.h"

#include "util/zov-gtk-extensions.h"

struct LorvanAbstractDialogPrivate {};

ZOV_DEFINE_ABSTRACT_TYPE(LorvanAbstractDialog, lorvan_abstract_dialog, GTK_TYPE_DIALOG)

static void lorvan_abstract_dialog_class_init(LorvanAbstractDialogClass *klass) {
  zov_dialog_class_bind_close(GTK_DIALOG_CLASS(klass));
}

static void lorvan_abstract_dialog_init(LorvanAbstractDialog *) {}
