/*
 * Builds a modal error message and either leaves it to answer for itself or waits for the answer.
 * Both ways share new_dialog and differ in who destroys the result: the response handler or the
 * waiting function.
 */
#include "widgets/zov-error-dialog.h"

#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"

static GtkWidget *new_dialog(GtkWindow *parent, const char *what, const GError *why) {
  // Passing the text through "%s" keeps a percent sign in it from being read as a format. `why`
  // must not be null.
  GtkWidget *dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT,
                                             GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", what);
  zov_message_dialog_set_up_texts(dialog);
  // The message may quote a file name, in whatever encoding that has.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.",
                                           zov_str_make_valid(why->message).c_str());
  return dialog;
}

void zov_error_dialog_show(GtkWindow *parent, const char *what, const GError *why) {
  GtkWidget *dialog = new_dialog(parent, what, why);
  connect_for_life(dialog, "response", [dialog] { gtk_widget_destroy(dialog); });
  gtk_widget_show(dialog);
}

void zov_error_dialog_run(GtkWindow *parent, const char *what, const GError *why) {
  // The parent may be destroyed during the nested loop and take the dialog along; this reference
  // keeps the pointer valid for the second destroy, which is then harmless.
  auto dialog = retain(new_dialog(parent, what, why));
  gtk_dialog_run(GTK_DIALOG(dialog.get()));
  gtk_widget_destroy(dialog);
}
