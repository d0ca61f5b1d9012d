#include "app/actions/lorvan-job-dialogs.h"

#include "app/actions/lorvan-dialogs.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-pango-extensions.h"
#include "app/core/lorvan-preferences.h"
#include "app/icons/lorvan-icon-factory.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"

constexpr int kFileIconSize = 48;

// From left to right; the last one that is offered is the default.
constexpr std::pair<LorvanVfsJobResponse, const char *> kChoices[] = {
    {LORVAN_VFS_JOB_RESPONSE_CANCEL, N_("_Cancel")},      {LORVAN_VFS_JOB_RESPONSE_NO_ALL, N_("N_o to all")},
    {LORVAN_VFS_JOB_RESPONSE_RETRY, N_("_Retry")},        {LORVAN_VFS_JOB_RESPONSE_NO, N_("_No")},
    {LORVAN_VFS_JOB_RESPONSE_YES_ALL, N_("Yes to _all")}, {LORVAN_VFS_JOB_RESPONSE_YES, N_("_Yes")},
};

static LorvanVfsJobResponse run_question(gpointer parent, GtkWidget *dialog) {
  int response = lorvan_dialogs_run_once(parent, dialog);
  return response > 0 ? LorvanVfsJobResponse(response) : LORVAN_VFS_JOB_RESPONSE_CANCEL;
}

static std::string text_from(const std::string &text, size_t start) {
  return text.substr(std::min(text.find_first_not_of(" \t\n", start), text.size()));
}

static GtkWidget *new_question(const std::string &message) {
  if (size_t colon = message.find(": "); colon != std::string::npos)
    return lorvan_dialogs_new_message(GTK_MESSAGE_QUESTION, message.substr(0, colon) + ".",
                                      text_from(message, colon + 1));
  size_t gap = message.find("\n\n");
  return lorvan_dialogs_new_message(GTK_MESSAGE_QUESTION, message.substr(0, gap), text_from(message, gap));
}

LorvanVfsJobResponse lorvan_dialogs_show_job_ask(gpointer parent, const char *message,
                                                 LorvanVfsJobResponse choices) {
  GtkWidget *dialog = new_question(message);
  for (auto [choice, label] : kChoices) {
    if (!(choices & choice))
      continue;
    // The toolkit's own response lets Escape cancel.
    int response = choice == LORVAN_VFS_JOB_RESPONSE_CANCEL ? int(GTK_RESPONSE_CANCEL) : int(choice);
    gtk_dialog_add_button(GTK_DIALOG(dialog), _(label), response);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), response);
  }
  return run_question(parent, dialog);
}

static GtkWidget *add_text(GtkTable *table, int row, int column, const std::string &text) {
  GtkWidget *label = gtk_widget_new(GTK_TYPE_LABEL, "label", text.c_str(), "xalign", 0.0, nullptr);
  gtk_table_attach(table, label, column, 3, row, row + 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  return label;
}

static void add_heading(GtkTable *table, LorvanFile *target) {
  GtkWidget *image = gtk_image_new_from_icon_name(zov_icon_name("stock_folder-copy"), GTK_ICON_SIZE_BUTTON);
  gtk_misc_set_padding(GTK_MISC(image), 6, 6);
  gtk_table_attach(table, image, 0, 1, 0, 1, GTK_FILL, GTK_FILL, 0, 0);

  GtkWidget *label = add_text(table, 0, 1,
                              strprintf(_("This folder already contains a file \"%s\"."),
                                        lorvan_file_get_shown_name(target).c_str()));
  g_object_set(label, "attributes", lorvan_pango_attr_list_big(), "wrap", TRUE, "wrap-mode",
               PANGO_WRAP_WORD_CHAR, nullptr);
}

static Ref<GdkPixbuf> file_icon(LorvanFile *file) {
  return lorvan_icon_factory_load_file_icon(lorvan_icon_factory_get_default().get(), file,
                                            LORVAN_FILE_ICON_STATE_DEFAULT, kFileIconSize);
}

static void add_file(GtkTable *table, int row, LorvanFile *file) {
  GtkWidget *image =
      gtk_widget_new(GTK_TYPE_IMAGE, "pixbuf", file_icon(file).get(), "xpad", 6, "ypad", 6, nullptr);
  // A launcher's own image comes once it is decoded.
  auto *decoded = new Connection(connect(zov_icon_decoder(), "decoded", [image, held = retain(file)] {
    gtk_image_set_from_pixbuf(GTK_IMAGE(image), file_icon(held).get());
  }));
  g_object_set_data_full(G_OBJECT(image), "lorvan-icon-decoded", decoded,
                         [](gpointer data) { delete static_cast<Connection *>(data); });
  gtk_table_attach(table, image, 1, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);

  auto style = get_property<LorvanDateStyle>(lorvan_preferences_get().get(), "misc-date-style");
  add_text(table, row, 2,
           strprintf("%s %s\n%s %s", _("Size:"), lorvan_file_get_size_string(file).c_str(), _("Modified:"),
                     lorvan_file_get_date_string(file, LORVAN_FILE_DATE_MODIFIED, style).c_str()));
}

static GtkWidget *build_comparison(LorvanFile *source, LorvanFile *target) {
  GtkWidget *widget =
      gtk_widget_new(GTK_TYPE_TABLE, "border-width", 10, "row-spacing", 6, "column-spacing", 5, nullptr);
  GtkTable *table = GTK_TABLE(widget);
  add_heading(table, target);
  add_text(table, 1, 1, C_("ReplaceDialogPart1", "Do you want to replace the existing file"));
  add_file(table, 2, target);
  if (source) {
    add_text(table, 3, 1, C_("ReplaceDialogPart2", "with the following file?"));
    add_file(table, 4, source);
  } else {
    add_text(table, 3, 1, C_("ReplaceDialogPart2", "with the file that is dropped here?"));
  }
  gtk_widget_show_all(widget);
  return widget;
}

LorvanVfsJobResponse lorvan_dialogs_show_job_ask_replace(gpointer parent, LorvanVfsInfo *source,
                                                         LorvanVfsInfo *target) {
  GtkWidget *widget = gtk_dialog_new_with_buttons(
      _("Confirm to replace files"), nullptr, GTK_DIALOG_NO_SEPARATOR, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
      _("_Skip"), LORVAN_VFS_JOB_RESPONSE_NO, _("Replace _All"), LORVAN_VFS_JOB_RESPONSE_YES_ALL,
      _("_Replace"), LORVAN_VFS_JOB_RESPONSE_YES, nullptr);
  GtkDialog *dialog = GTK_DIALOG(widget);
  gtk_dialog_set_alternative_button_order(dialog, LORVAN_VFS_JOB_RESPONSE_YES,
                                          LORVAN_VFS_JOB_RESPONSE_YES_ALL, LORVAN_VFS_JOB_RESPONSE_NO,
                                          GTK_RESPONSE_CANCEL, -1);
  gtk_dialog_set_default_response(dialog, LORVAN_VFS_JOB_RESPONSE_YES);

  GtkWidget *comparison = build_comparison(source ? lorvan_file_get_for_info(source).get() : nullptr,
                                           lorvan_file_get_for_info(target).get());
  gtk_box_pack_start(GTK_BOX(zov_dialog_get_vbox(dialog)), comparison, TRUE, TRUE, 0);
  return run_question(parent, widget);
}

void lorvan_dialogs_show_job_error(gpointer parent, const GError *error) {
  std::string primary = error->message;
  std::string secondary;
  if (size_t colon = primary.find(": ", 1); colon != std::string::npos) {
    secondary = text_from(primary, colon + 1);
    primary = primary.substr(0, colon) + ".";
    if (!secondary.ends_with('.'))
      secondary += '.';
  }
  GtkWidget *dialog = lorvan_dialogs_new_message(GTK_MESSAGE_ERROR, primary, secondary);
  gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
  lorvan_dialogs_run_once(parent, dialog);
}
