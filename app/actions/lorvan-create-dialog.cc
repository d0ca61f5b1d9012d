/*
 * Asks the user for a file name, with a suggestion in the entry and an icon for the MIME type. The
 * entry's text is itself the value of the "filename" property, and each change to it decides
 * whether OK can be pressed. lorvan_show_create_dialog() runs the dialog, takes the text and
 * converts it to the encoding of file names.
 */
#include "app/actions/lorvan-create-dialog.h"

#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-name-form.h"
#include "app/icons/lorvan-icon-factory.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"

struct LorvanCreateDialogPrivate {
  LorvanNameForm form;
  Ref<LorvanVfsMimeInfo> mime_info;
};

ZOV_DEFINE_TYPE(LorvanCreateDialog, lorvan_create_dialog, lorvan_abstract_dialog_get_type())

static const char *get_filename(LorvanCreateDialog *self) {
  return gtk_entry_get_text(priv(self).form.entry);
}

static void set_filename(LorvanCreateDialog *self, std::string filename) {
  gtk_entry_set_text(priv(self).form.entry, filename.c_str());
  lorvan_name_form_select_stem(priv(self).form);
}

static void update_button(LorvanCreateDialog *self) {
  const char *name = get_filename(self);
  // The name must be a single path component: "notes.txt" enables the button, while an empty text
  // or "a/b" disables it.
  gtk_dialog_set_response_sensitive(GTK_DIALOG(self), GTK_RESPONSE_OK, *name && !strchr(name, '/'));
}

static void update_icon(LorvanCreateDialog *self) {
  auto &dialog = priv(self);
  Ref<GdkPixbuf> icon;
  if (dialog.mime_info) {
    GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(self)));
    auto factory = lorvan_icon_factory_get_for_icon_theme(theme);
    const char *name = lorvan_vfs_mime_info_lookup_icon_name(dialog.mime_info, theme);
    icon = lorvan_icon_factory_load_icon(factory, name, kNameFormIconSize, false);
  }
  lorvan_name_form_set_icon(dialog.form, icon);
}

// The icon theme belongs to the screen, which may still change after the MIME type is set, so the
// icon is looked up again here.
static void realize(GtkWidget *widget) {
  GTK_WIDGET_CLASS(lorvan_create_dialog_parent_class)->realize(widget);
  update_icon(LORVAN_CREATE_DIALOG(widget));
}

static void lorvan_create_dialog_class_init(LorvanCreateDialogClass *klass) {
  GTK_WIDGET_CLASS(klass)->realize = realize;
  define_property(klass, g_param_spec_string("filename", "filename", "filename", nullptr, G_PARAM_READWRITE),
                  get_filename, set_filename);
  define_field<LorvanCreateDialog>(klass,
                                   g_param_spec_boxed("mime-info", "mime-info", "mime-info",
                                                      lorvan_vfs_mime_info_get_type(), G_PARAM_READWRITE),
                                   &LorvanCreateDialogPrivate::mime_info, update_icon);
}

static void lorvan_create_dialog_init(LorvanCreateDialog *self) {
  priv(self).form = lorvan_name_form_build(GTK_DIALOG(self), _("C_reate"));
  connect_for_life(priv(self).form.entry, "changed", [self] { update_button(self); });
  // "changed" reports only later edits, so the initial text needs a check of its own.
  update_button(self);
}

std::optional<std::string> lorvan_show_create_dialog(gpointer parent, LorvanVfsMimeInfo *mime_info,
                                                     const char *filename, const char *title) {
  auto dialog = retain(gtk_widget_new(lorvan_create_dialog_get_type(), "title", title, "filename", filename,
                                      "mime-info", mime_info, nullptr));
  std::optional<std::string> text;
  // The text belongs to the entry, so it is copied before the dialog is destroyed. Any other
  // response leaves it unset.
  if (lorvan_dialogs_run(parent, dialog) == GTK_RESPONSE_OK)
    text = get_filename(LORVAN_CREATE_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (!text)
    return std::nullopt;

  Owned<GError> error;
  // GTK's text is UTF-8, but file names may use another encoding that lacks some characters. The
  // caller then gets the same empty result as for a cancelled dialog, after the error has been
  // shown.
  auto name = take_optional(g_filename_from_utf8(text->c_str(), -1, nullptr, nullptr, out(error)));
  if (!name)
    lorvan_dialogs_show_error(parent, error.get(), _("Cannot convert filename \"%s\" to the local encoding"),
                              text->c_str());
  return name;
}
