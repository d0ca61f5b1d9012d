/*
 * Sets up the actions, menus and toolbar of the bulk rename dialog and carries out those actions
 * that do not concern the list's rows. Building fills in the dialog's action group, UI manager,
 * menus and launcher, in an order where each needs the ones before it. Afterwards the selected
 * files drive everything: they decide which actions are sensitive, what the properties show and
 * what the launcher works on. The context menu borrows further actions from the current renamer
 * for as long as it is open.
 */
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-menus.h"
#include "app/core/lorvan-component.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/dialogs/lorvan-properties-dialog.h"
#include "app/renamer/lorvan-renamer-dialog-private.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-extensions.h"

// Adding files

static void add_filters(GtkFileChooser *chooser) {
  gtk_file_filter_add_pattern(zov_file_chooser_add_filter(chooser, _("All Files")), "*");
  gtk_file_filter_add_mime_type(zov_file_chooser_add_filter(chooser, _("Audio Files")), "audio/*");
  gtk_file_filter_add_pixbuf_formats(zov_file_chooser_add_filter(chooser, _("Image Files")));
  gtk_file_filter_add_mime_type(zov_file_chooser_add_filter(chooser, _("Video Files")), "video/*");
}

static void take_chosen_files(LorvanRenamerDialog *self, GtkFileChooser *chooser) {
  // The chooser hands over both the list and its strings: this frees the list, and the loop takes
  // each string as it goes.
  auto uris = own(gtk_file_chooser_get_uris(chooser));
  for (char *uri : items<char>(uris.get())) {
    // A URI that yields no file is passed over, and the rest are still added.
    if (auto file = lorvan_file_get_for_uri(own(uri).get(), nullptr))
      lorvan_renamer_model_insert(priv(self).model, file, -1);
  }

  // Kept as the dialog's current folder, from which the next chooser starts. The chooser may have
  // no folder to give, and then the old one stays.
  auto folder_uri = own(gtk_file_chooser_get_current_folder_uri(chooser));
  if (auto folder = folder_uri ? lorvan_file_get_for_uri(folder_uri.get(), nullptr) : nullptr)
    g_object_set(self, "current-directory", folder.get(), nullptr);
}

static void add_files(LorvanRenamerDialog *self) {
  // The dialog could be closed while the chooser runs, yet it is used again afterwards. The
  // chooser is held likewise, since its choice is read after its run and it is destroyed only
  // then.
  auto keep_alive = retain(self);
  auto window = retain(gtk_file_chooser_dialog_new(
      _("Select files to rename"), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
      GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser *chooser = GTK_FILE_CHOOSER(window.get());
  gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  g_object_set(chooser, "local-only", TRUE, "select-multiple", TRUE, nullptr);
  add_filters(chooser);
  // The chooser is limited to local files, so a trashed folder is not given to it as the starting
  // point.
  if (LorvanFile *folder = priv(self).current_directory; folder && !lorvan_file_is_trashed(folder))
    gtk_file_chooser_set_current_folder_uri(chooser, lorvan_file_get_uri(folder).c_str());

  if (lorvan_dialogs_run(self, window) == GTK_RESPONSE_ACCEPT)
    take_chosen_files(self, chooser);
  gtk_widget_destroy(window);
}

// The other actions

static void show_about(LorvanRenamerDialog *self) {
  lorvan_dialogs_show_about(self, _("Bulk Rename"), "%s",
                            _("Lorvan Bulk Rename gives many files\nnew names in one step."));
}

static void show_properties(LorvanRenamerDialog *self) {
  // Guards the front() below, which needs a non-empty list, whatever way the action was triggered.
  if (priv(self).selected_files.size() != 1)
    return;
  GtkWidget *dialog = lorvan_properties_dialog_new();
  g_object_set(dialog, "modal", TRUE, "destroy-with-parent", TRUE, "transient-for", self, nullptr);
  lorvan_properties_dialog_set_file(LORVAN_PROPERTIES_DIALOG(dialog), priv(self).selected_files.front());
  gtk_widget_show(dialog);
}

// The texts are only marked for translation here. "remove-files" has no label or tooltip because
// _lorvan_renamer_dialog_update_actions sets both according to the number of files.
constexpr LorvanActionEntry<LorvanRenamerDialog> kActions[] = {
    {"file-menu", nullptr, N_("_File")},
    {"sendto-menu", nullptr, N_("_Send To")},
    {"file-context-menu", nullptr, N_("File Context Menu")},
    {"add-files", GTK_STOCK_ADD, N_("_Add Files..."), nullptr,
     N_("Include additional files in the list of files to be renamed"), add_files},
    {"remove-files", GTK_STOCK_REMOVE, nullptr, nullptr, nullptr, _lorvan_renamer_dialog_remove_selected},
    {"clear", GTK_STOCK_CLEAR, N_("Clear"), nullptr, N_("Clear the file list below"),
     _lorvan_renamer_dialog_clear},
    {"about", GTK_STOCK_ABOUT, N_("_About"), nullptr, N_("Display information about Lorvan Bulk Rename"),
     show_about},
    {"properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "<alt>Return",
     N_("View the properties of the selected file"), show_properties},
};

// Has to run after each change of selected_files. In English one file gives "Remove File", while
// none or three give "Remove Files"; with none the action is insensitive as well.
void _lorvan_renamer_dialog_update_actions(LorvanRenamerDialog *self) {
  auto &dialog = priv(self);
  size_t count = dialog.selected_files.size();
  const char *tooltip = ngettext("Remove the selected file from the list of files to be renamed",
                                 "Remove the selected files from the list of files to be renamed", count);
  g_object_set(gtk_action_group_get_action(dialog.actions, "remove-files"), "label",
               ngettext("Remove File", "Remove Files", count), "tooltip", tooltip, "sensitive", count > 0,
               nullptr);
  lorvan_gtk_action_group_set_action_sensitive(dialog.actions, "properties", count == 1);
}

GtkWidget *_lorvan_renamer_dialog_build_actions(LorvanRenamerDialog *self) {
  auto &dialog = priv(self);
  dialog.actions = lorvan_action_group_new("LorvanRenamerDialog");
  lorvan_add_actions(dialog.actions, kActions, self, dialog.connections);
  // Gives "remove-files" its label and both actions their sensitivity before the first selection;
  // it needs the action group made above.
  _lorvan_renamer_dialog_update_actions(self);

  dialog.ui_manager = adopt(gtk_ui_manager_new());
  gtk_ui_manager_insert_action_group(dialog.ui_manager, dialog.actions, 0);
  gtk_window_add_accel_group(GTK_WINDOW(self), gtk_ui_manager_get_accel_group(dialog.ui_manager));
  dialog.menus.emplace(dialog.ui_manager, "menus/renamer-dialog.ui", "LorvanRenamerDialog");

  dialog.launcher = lorvan_launcher_new();
  lorvan_launcher_set_widget(dialog.launcher, GTK_WIDGET(self));
  lorvan_component_set_ui_manager(LORVAN_COMPONENT(dialog.launcher), dialog.ui_manager);
  // The launcher follows the selection through this property, so selection_changed has to notify
  // it each time.
  zov_binding_new(self, "selected-files", dialog.launcher, "selected-files");
  // The toolbar belongs to the UI manager, so the caller gets a borrowed pointer.
  return gtk_ui_manager_get_widget(dialog.ui_manager, "/toolbar");
}

void _lorvan_renamer_dialog_run_context_menu(LorvanRenamerDialog *self, guint button, guint32 time) {
  // The dialog could go away while the menu is open, but its UI manager is still needed at the
  // end.
  auto keep_alive = retain(self);
  auto &dialog = priv(self);
  auto group = lorvan_action_group_new("lorvan-renamer-dialog-renamer-actions");
  gtk_ui_manager_insert_action_group(dialog.ui_manager, group, -1);
  {
    // The block ends the life of the merge before the action group is removed, so the menu items
    // go before the actions they stand for.
    LorvanMenuMerge merge(dialog.ui_manager);
    // Without a renamer the menu opens with its fixed items only.
    if (LorvanxRenamer *renamer = lorvan_renamer_model_get_renamer(dialog.model)) {
      for (GtkAction *action :
           lorvanx_renamer_get_actions(renamer, GTK_WINDOW(self), dialog.selected_files)) {
        gtk_action_group_add_action(group, action);
        merge.add_item("/file-context-menu/placeholder-renamer-actions", action);
      }
    }
    GtkWidget *menu = gtk_ui_manager_get_widget(dialog.ui_manager, "/file-context-menu");
    lorvan_gtk_menu_run(GTK_MENU(menu), self, nullptr, nullptr, button, time);
  }
  gtk_ui_manager_remove_action_group(dialog.ui_manager, group);
}
