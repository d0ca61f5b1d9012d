/*
 * Runs modal dialogs in a nested main loop and hands back what the user chose. Plain messages
 * start without buttons, get them from the function that needs them and go through the run-once
 * path, which destroys them afterwards. The rename dialog is run and destroyed separately, because
 * its entry must still be read after the response. Other code runs while a dialog is open, so
 * whatever is needed afterwards is retained or copied beforehand. Opening the manual shows a
 * dialog only on failure.
 */
#include "app/actions/lorvan-dialogs.h"

#include "app/actions/lorvan-name-form.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-util.h"
#include "app/icons/lorvan-icon-factory.h"
#include "util/vusk-license.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-manual.h"
#include "util/zov-setup.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-launch.h"

constexpr char kLogo[] = "Varnholt-about-logo.png";

int lorvan_dialogs_run(gpointer parent, GtkWidget *dialog) {
  GtkWindow *toplevel = nullptr;
  GdkScreen *screen = lorvan_util_parse_parent(parent, &toplevel);
  // "destroy-with-parent" works only through "transient-for", so with a null `toplevel` the dialog
  // is tied to a screen alone.
  g_object_set(dialog, "screen", screen, "transient-for", toplevel, "destroy-with-parent", TRUE, "modal",
               TRUE, nullptr);
  // If the dialog is destroyed while it runs, this returns GTK_RESPONSE_NONE, which callers must
  // treat as a refusal.
  return gtk_dialog_run(GTK_DIALOG(dialog));
}

int lorvan_dialogs_run_once(gpointer parent, GtkWidget *dialog) {
  // The parent may take the dialog with it during the run. This reference keeps the pointer valid
  // for the gtk_widget_destroy() below, which does no harm the second time.
  auto held = retain(dialog);
  int response = lorvan_dialogs_run(parent, dialog);
  gtk_widget_destroy(dialog);
  return response;
}

GtkWidget *lorvan_dialogs_new_message(GtkMessageType type, const std::string &primary,
                                      const std::string &secondary) {
  // The text goes in as an argument of "%s", so that a percent sign in a file name is not read as
  // a directive. It is made valid first because GTK draws only UTF-8.
  GtkWidget *dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                             zov_str_make_valid(primary).c_str());
  zov_message_dialog_set_up_texts(dialog);
  if (!secondary.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             zov_str_make_valid(secondary).c_str());
  return dialog;
}

void lorvan_dialogs_show_error(gpointer parent, const GError *error, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string message = vstrprintf(format, arguments);
  va_end(arguments);

  // Callers leave out the final full stop: "Failed to open the manual" becomes "Failed to open the
  // manual." here. Without an error the second text is empty, and so no secondary text is set.
  GtkWidget *dialog = lorvan_dialogs_new_message(GTK_MESSAGE_ERROR, message + ".",
                                                 error ? strprintf("%s.", error->message) : "");
  gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
  lorvan_dialogs_run_once(parent, dialog);
}

bool lorvan_dialogs_confirm(gpointer parent, const char *question, const char *detail, const char *accept) {
  GtkWidget *dialog = lorvan_dialogs_new_message(GTK_MESSAGE_QUESTION, question, detail ? detail : "");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_YES,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
  // Escape, the window's close button and the loss of the parent each give another response, so
  // all of them count as a refusal.
  return lorvan_dialogs_run_once(parent, dialog) == GTK_RESPONSE_YES;
}

// `file` may be null.
static std::optional<std::string> ask_new_name(gpointer parent, const std::string &name, LorvanFile *file) {
  auto dialog = retain(gtk_dialog_new());
  gtk_window_set_title(GTK_WINDOW(dialog.get()),
                       strprintf(_("Rename \"%s\""), zov_str_cap_shown(name).c_str()).c_str());
  LorvanNameForm form = lorvan_name_form_build(GTK_DIALOG(dialog.get()), _("_Rename"));
  gtk_entry_set_text(form.entry, name.c_str());
  // An entry holds a limited number of characters; what it cut off a name is no edit.
  std::string start = gtk_entry_get_text(form.entry);
  // Declared outside the block so that it is still held while the dialog runs.
  Connection icon_decoded;
  if (file) {
    auto factory = lorvan_icon_factory_get_for_icon_theme(
        gtk_icon_theme_get_for_screen(lorvan_util_parse_parent(parent)));
    // `file` is captured without a reference of its own; the one in
    // lorvan_dialogs_show_rename_file() lasts until this function has returned.
    auto show_icon = [form, factory, file] {
      auto icon = lorvan_icon_factory_load_file_icon(factory, file, LORVAN_FILE_ICON_STATE_DEFAULT,
                                                     kNameFormIconSize);
      lorvan_name_form_set_icon(form, icon);
    };

    show_icon();
    // A launcher's own image comes once it is decoded.
    icon_decoded = connect(zov_icon_decoder(), "decoded", show_icon);
    if (!lorvan_file_is_directory(file))
      lorvan_name_form_select_stem(form);
  }

  std::optional<std::string> new_name;
  // The response is tested first: if the dialog was destroyed during the run, it is not
  // GTK_RESPONSE_OK, and the entry, destroyed with it, is not read. An unchanged name counts as
  // declining.
  if (lorvan_dialogs_run(parent, dialog) == GTK_RESPONSE_OK && start != gtk_entry_get_text(form.entry))
    new_name = gtk_entry_get_text(form.entry);
  gtk_widget_destroy(dialog);
  return new_name;
}

bool lorvan_dialogs_show_rename_file(gpointer parent, LorvanFile *file) {
  auto held = retain(file);
  // A copy, since the error message below still needs the old name after the dialog and the
  // attempt to rename.
  std::string old_name = lorvan_file_get_display_name(file);
  auto new_name = ask_new_name(parent, old_name, file);
  if (!new_name)
    return false;

  Owned<GError> error;
  if (lorvan_file_rename(file, new_name->c_str(), out(error)))
    return true;
  lorvan_dialogs_show_error(parent, error.get(), _("Failed to rename \"%s\""), old_name.c_str());
  return false;
}

std::optional<std::string> lorvan_dialogs_show_rename_bookmark(gpointer parent, const char *name) {
  // A bookmark has no file here, so the form gets neither an icon nor a selected stem.
  return ask_new_name(parent, name, nullptr);
}

void lorvan_dialogs_show_help(gpointer parent, const char *page, const char *anchor) {
  auto page_uri = zov_manual_page_uri(page ? page : "index");
  if (!page_uri)
    return;

  // Only in a URI does a browser take "#" for the start of an anchor.
  std::string uri = *page_uri;
  if (anchor)
    uri += std::string("#") + anchor;
  // The parent may be gone by the time the browser ends, so that failure is shown on the parent's screen.
  GdkScreen *screen = lorvan_util_parse_parent(parent);
  auto ended_in_failure = [screen](GError *failure) {
    lorvan_dialogs_show_error(screen, failure, _("Failed to open the manual"));
  };
  Owned<GError> error;
  // A failure to start is reported at once on the parent; one that comes later goes through
  // `ended_in_failure`.
  if (!lorvan_vfs_mime_open_URI_as(uri.c_str(), screen, "WebBrowser", out(error), ended_in_failure))
    lorvan_dialogs_show_error(parent, error.get(), _("Failed to open the manual"));
}

static Ref<GdkPixbuf> load_logo() {
  std::string filename = join_path(zov_get_data_dir(), std::string("pixmaps/Varnholt/") + kLogo);
  // The load error is ignored, because a missing or unreadable file just leads to the built-in
  // image.
  auto logo = adopt(gdk_pixbuf_new_from_file(filename.c_str(), nullptr));
  return logo ? logo : zov_builtin_image(kLogo);
}

void lorvan_dialogs_show_about(gpointer parent, const char *name, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string comments = vstrprintf(format, arguments);
  va_end(arguments);

  const char *authors[] = {_("The Varnholt developers"), nullptr};
  GtkWidget *dialog = gtk_about_dialog_new();
  // The temporary logo lives until this call ends, by which time the dialog has taken its own
  // reference.
  g_object_set(dialog, "program-name", name, "version", VARNHOLT_VERSION, "comments", comments.c_str(),
               "logo", load_logo().get(), nullptr);
  // `authors` may be a local array, as the property copies it up to the closing null. GTK hides
  // the translator credits when the text is still the untranslated "translator-credits".
  g_object_set(dialog, "authors", authors, "translator-credits", _("translator-credits"), "copyright",
               _("Copyright © the Varnholt developers"), "license", vusk_license_text(VUSK_LICENSE_TEXT_GPL),
               nullptr);
  lorvan_dialogs_run_once(parent, dialog);
}
