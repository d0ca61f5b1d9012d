// What the user can do with the folder and the selected files, and when.
#include <algorithm>

#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-create-dialog.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-show-renamer.h"
#include "app/actions/lorvan-templates-action.h"
#include "app/core/lorvan-view.h"
#include "app/dialogs/lorvan-properties-dialog.h"
#include "app/views/lorvan-standard-view-private.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-string.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"
#include "widgets/zov-dialog-layout.h"

constexpr int kPatternDialogWidth = 290;

// A copy, since the selection may change while a dialog runs.
static Files selection_of(LorvanStandardView *self) {
  return Files::copy(_lorvan_standard_view_get_selection(self));
}

static Ref<LorvanVfsMimeInfo> mime_info_named(const char *name) {
  return lorvan_vfs_mime_database_get_info(lorvan_vfs_mime_database_get_default().get(), name);
}

// Asks for the name of something new in the current folder. The list has its path, or is empty.
static LorvanVfsPathList ask_for_new_path(LorvanStandardView *self, LorvanVfsMimeInfo *mime_info,
                                          const std::string &name, const std::string &title) {
  // The reference keeps the folder alive while the dialog runs. The new path is built under the
  // folder that was current when the question was asked, even if the view has moved on since.
  Ref<LorvanFile> directory = retain(_lorvan_standard_view_get_directory(self));
  if (!directory)
    return {};
  auto chosen = lorvan_show_create_dialog(self, mime_info, name.c_str(), title.c_str());
  if (!chosen)
    return {};
  return LorvanVfsPathList::of(lorvan_vfs_path_relative(lorvan_file_get_path(directory), chosen->c_str()));
}

static void create_empty(LorvanStandardView *self, const char *mime_type, const char *name, const char *title,
                         decltype(&lorvan_application_mkdir) create) {
  LorvanVfsPathList paths = ask_for_new_path(self, mime_info_named(mime_type).get(), name, title);
  // The list is empty when there is no current folder or the dialog gave no name, and then nothing
  // is created. Both creators have the same signature, so the type of lorvan_application_mkdir
  // serves for lorvan_application_creat too.
  if (!paths.empty())
    create(lorvan_application_get().get(), self, paths, lorvan_standard_view_new_files_closure(self).get());
}

static void action_create_folder(LorvanStandardView *self) {
  create_empty(self, "inode/directory", _("New Folder"), _("Create New Folder"), lorvan_application_mkdir);
}

static void action_create_empty_file(LorvanStandardView *self) {
  create_empty(self, "text/plain", _("New Empty File"), _("New Empty File..."), lorvan_application_creat);
}

// The reference is taken by value, so the template's details stay valid throughout the dialog.
static void action_create_template(LorvanStandardView *self, Ref<LorvanVfsInfo> info) {
  std::string title =
      strprintf(_("Create Document from template \"%s\""), zov_str_cap_shown(info->display_name).c_str());
  LorvanVfsPathList targets = ask_for_new_path(self, info->mime_info, info->display_name, title);
  LorvanVfsPathList sources = LorvanVfsPathList::of(retain(info->path));
  // Source and target lists go together entry by entry, one of each here, and the target is the
  // full path of the new file rather than a folder to copy into.
  if (!targets.empty())
    lorvan_application_copy_to(lorvan_application_get().get(), self, sources, targets,
                               lorvan_standard_view_new_files_closure(self).get());
}

static void action_properties(LorvanStandardView *self) {
  const Files &files = _lorvan_standard_view_get_selection(self);
  // Stays null when two or more files are selected, and then no dialog is shown. With nothing
  // selected, or from the folder's own context menu, the dialog is about the current folder.
  LorvanFile *file = nullptr;
  if (files.empty() || priv(self).in_folder_popup)
    file = _lorvan_standard_view_get_directory(self);
  else if (files.size() == 1)
    file = files.front();
  if (file)
    lorvan_show_properties_dialog(GTK_WIDGET(self), file);
}

static void action_add_folder_bookmark(LorvanStandardView *self) {
  for (LorvanFile *file : selection_of(self)) {
    // Other files in the selection are passed over, though the action is only made sensitive when
    // everything selected is a folder.
    if (lorvan_file_is_directory(file))
      lorvan_shortcuts_model_append(priv(self).shortcuts, file);
  }
}

static void action_cut(LorvanStandardView *self) {
  // Without a clipboard manager this does nothing, and the same goes for copying and pasting.
  if (priv(self).clipboard)
    lorvan_clipboard_manager_cut_files(priv(self).clipboard, _lorvan_standard_view_get_selection(self));
}

static void action_copy(LorvanStandardView *self) {
  if (priv(self).clipboard)
    lorvan_clipboard_manager_copy_files(priv(self).clipboard, _lorvan_standard_view_get_selection(self));
}

static void paste_here(LorvanStandardView *self, bool link) {
  // Pasting needs both a folder and a clipboard manager. The closure is handed on so that the view
  // hears of the files that arrive in its own folder.
  if (LorvanFile *directory = _lorvan_standard_view_get_directory(self); directory && priv(self).clipboard)
    lorvan_clipboard_manager_paste_files(priv(self).clipboard, lorvan_file_get_path(directory),
                                         GTK_WIDGET(self), lorvan_standard_view_new_files_closure(self).get(),
                                         link);
}

static void action_paste(LorvanStandardView *self) {
  paste_here(self, false);
}

static void action_paste_links(LorvanStandardView *self) {
  paste_here(self, true);
}

static void action_paste_into_folder(LorvanStandardView *self) {
  const Files &files = _lorvan_standard_view_get_selection(self);
  // Looks at the first selected file alone, which suffices because the action is visible only for
  // a selection of exactly one. The pasted files land in a different folder from the one on view,
  // so no closure for new files is passed.
  if (priv(self).clipboard && !files.empty() && lorvan_file_is_directory(files.front()))
    lorvan_clipboard_manager_paste_files(priv(self).clipboard, lorvan_file_get_path(files.front()),
                                         GTK_WIDGET(self), nullptr);
}

static void action_delete(LorvanStandardView *self) {
  lorvan_application_unlink_files(lorvan_application_get().get(), self, selection_of(self).get());
}

static void action_select_all_files(LorvanStandardView *self) {
  // Focus moves to the view first, so that it does not stay in a text entry elsewhere in the
  // window.
  gtk_widget_grab_focus(GTK_WIDGET(self));
  // The call goes through the class structure, so each kind of view selects the rows in its own
  // widget.
  class_of(self).select_all(self);
}

static void action_invert_selection(LorvanStandardView *self) {
  class_of(self).invert_selection(self);
}

static std::optional<std::string> ask_for_pattern(LorvanStandardView *self) {
  // The reference keeps the dialog object valid until it has been destroyed explicitly below.
  auto dialog = retain(gtk_dialog_new_with_buttons(_("Select by Pattern"), nullptr, GTK_DIALOG_NO_SEPARATOR,
                                                   GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("_Select"),
                                                   GTK_RESPONSE_OK, nullptr));
  // Together with "activates-default" on the entry, this lets Enter in the pattern field confirm
  // the dialog.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_OK);
  // A height of -1 leaves the height to the contents.
  gtk_window_set_default_size(GTK_WINDOW(dialog.get()), kPatternDialogWidth, -1);

  GtkWidget *form = zov_box_add(zov_dialog_get_vbox(GTK_DIALOG(dialog.get())), zov_form_new(kRowSpacing, 0));
  GtkWidget *entry = gtk_widget_new(GTK_TYPE_ENTRY, "activates-default", TRUE, nullptr);
  zov_form_add_control(form, _("_Pattern:"), entry);
  gtk_widget_show_all(form);

  std::optional<std::string> pattern;
  // The entry owns its text, so the string has to be copied before the dialog is destroyed.
  // Confirming an empty field gives an empty pattern, which is not the same as the missing value
  // that cancelling gives.
  if (lorvan_dialogs_run(self, dialog) == GTK_RESPONSE_OK)
    pattern = gtk_entry_get_text(GTK_ENTRY(entry));
  gtk_widget_destroy(dialog);
  return pattern;
}

static void action_select_by_pattern(LorvanStandardView *self) {
  // The view may have been closed while the dialog was running, and its model must not be used
  // after that.
  if (auto pattern = ask_for_pattern(self); pattern && !priv(self).disposed)
    _lorvan_standard_view_select_rows(
        self, lorvan_list_model_get_paths_for_pattern(priv(self).model, pattern->c_str()));
}

static void repeat_selection_here(LorvanStandardView *self,
                                  decltype(&lorvan_application_copy_into) operation) {
  // Duplicating and linking both put the selection into the folder already on view; the operation
  // passed in is the sole difference. With no folder or nothing selected, nothing is done.
  LorvanVfsPathList paths = lorvan_file_list_to_path_list(_lorvan_standard_view_get_selection(self));
  if (LorvanFile *directory = _lorvan_standard_view_get_directory(self); directory && !paths.empty())
    operation(lorvan_application_get().get(), self, paths, lorvan_file_get_path(directory),
              lorvan_standard_view_new_files_closure(self).get());
}

static void action_duplicate(LorvanStandardView *self) {
  repeat_selection_here(self, lorvan_application_copy_into);
}

static void action_make_link(LorvanStandardView *self) {
  repeat_selection_here(self, lorvan_application_link_into);
}

static void action_rename(LorvanStandardView *self) {
  // The copy also keeps the file itself at hand after the rename, when it is needed to scroll to
  // it.
  Files files = selection_of(self);
  // Several files go to the bulk renamer, a single one to the simple dialog, and an empty
  // selection does nothing. As with the pattern dialog, the view is checked for disposal before it
  // is used again.
  if (files.size() > 1) {
    lorvan_show_renamer_dialog(self, _lorvan_standard_view_get_directory(self), files, false, true);
  } else if (!files.empty() && lorvan_dialogs_show_rename_file(self, files.front()) && !priv(self).disposed) {
    SelectionBatch batch(self);
    // Under its new name the file may sort to another place, possibly out of sight, so the view
    // follows it there. The explicit report of a selection change comes after that, even though
    // the same file is still selected.
    lorvan_view_scroll_to_file(LORVAN_VIEW(self), files.front(), true, false, 0, 0);
    lorvan_standard_view_selection_changed(self);
  }
}

static void action_restore(LorvanStandardView *self) {
  lorvan_application_restore_files(lorvan_application_get().get(), self, selection_of(self).get(),
                                   lorvan_standard_view_new_files_closure(self).get());
}

// The names are keys: the functions below look actions up by them, so a name changed here must
// change there too. N_ merely marks the texts for translation, since a static table is set up
// before any language can be chosen. The two context menu entries have no callback.
static const LorvanActionEntry<LorvanStandardView> kActions[] = {
    {"file-context-menu", nullptr, N_("File Context Menu")},
    {"folder-context-menu", nullptr, N_("Folder Context Menu")},
    {"create-folder", nullptr, N_("Create _Folder..."), "<control><shift>N",
     N_("Create an empty folder within the current folder"), action_create_folder},
    {"properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "<alt>Return",
     N_("View the properties of the selected file"), action_properties},
    {"add-folder-bookmark", GTK_STOCK_ADD, N_("_Bookmark"), "", N_("Add selected folders to bookmarks"),
     action_add_folder_bookmark},
    {"cut", GTK_STOCK_CUT, N_("Cu_t"), nullptr, nullptr, action_cut},
    {"copy", GTK_STOCK_COPY, N_("_Copy"), nullptr, nullptr, action_copy},
    {"paste", GTK_STOCK_PASTE, N_("_Paste"), nullptr,
     N_("Move or copy files previously selected by a Cut or Copy command"), action_paste},
    {"paste-links", GTK_STOCK_PASTE, N_("Paste _links"), "<control>K",
     N_("Create symbolic links to files previously selected by a Cut or Copy command"), action_paste_links},
    {"delete", GTK_STOCK_DELETE, N_("_Delete"), nullptr, nullptr, action_delete},
    {"paste-into-folder", GTK_STOCK_PASTE, N_("Paste Into Folder"), "",
     N_("Move or copy files previously selected by a Cut or Copy command into the selected folder"),
     action_paste_into_folder},
    {"select-all-files", nullptr, N_("Select _all Files"), nullptr, N_("Select all files in this window"),
     action_select_all_files},
    {"invert-selection", nullptr, N_("Invert _selection"), nullptr,
     N_("Invert selected and unselected files in this window"), action_invert_selection},
    {"select-by-pattern", nullptr, N_("Select _by Pattern..."), "<control>S",
     N_("Select all files that match a certain pattern"), action_select_by_pattern},
    {"duplicate", nullptr, N_("Du_plicate"), nullptr, nullptr, action_duplicate},
    {"make-link", nullptr, N_("Ma_ke Link"), nullptr, nullptr, action_make_link},
    {"rename", nullptr, N_("_Rename..."), "F2", nullptr, action_rename},
    {"restore", nullptr, N_("_Restore"), nullptr, nullptr, action_restore},
};

void _lorvan_standard_view_add_actions(LorvanStandardView *self) {
  auto &view = priv(self);
  // The table's actions and the "create-document" action end up in the same group, so that both
  // kinds can be found by name later on.
  view.menus.add_actions(kActions, self);

  auto templates = lorvan_templates_action_new("create-document", _("Create _Document"));
  gtk_action_group_add_action(view.menus.group(), templates);
  // The handler captures a plain pointer, but retain(self) makes a temporary reference that lasts
  // until the call has returned. The view therefore outlives the dialog that the action opens,
  // even if its window is closed meanwhile.
  view.connections.add(templates, "create-empty-file",
                       [self] { action_create_empty_file(retain(self).get()); });
  view.connections.add(templates, "create-template", [self](LorvanVfsInfo *info) {
    action_create_template(retain(self).get(), retain(info));
  });
}

void _lorvan_standard_view_show_actions_for(LorvanStandardView *self, LorvanFile *directory) {
  // Inside the trash, creating and renaming give way to restoring. Only visibility is decided
  // here, from the folder; whether an action can be used depends on the selection as well and is
  // settled in _lorvan_standard_view_update_actions.
  bool in_trash = lorvan_file_is_trashed(directory);
  for (const char *name : {"create-folder", "create-document", "rename"})
    gtk_action_set_visible(priv(self).menus.action(name), !in_trash);
  gtk_action_set_visible(priv(self).menus.action("restore"), in_trash);
}

void _lorvan_standard_view_update_actions(LorvanStandardView *self) {
  auto &view = priv(self);
  const Files none;
  // The folder's context menu is about the folder, so whatever is selected counts as nothing while
  // it is up: the count is 0 and "properties" still applies, as long as there is a folder.
  const Files &files = view.in_folder_popup ? none : _lorvan_standard_view_get_selection(self);
  LorvanFile *directory = _lorvan_standard_view_get_directory(self);

  size_t count = files.size();
  // False without a folder, and with it everything below that would change the folder's contents.
  bool writable = directory && lorvan_file_is_writable(directory);
  bool can_create = writable && !lorvan_file_is_trashed(directory);
  bool can_paste = view.clipboard && lorvan_clipboard_manager_get_can_paste(view.clipboard);
  // all_of is true for an empty range, so without the test of the count an empty selection would
  // pass as all trashed and all folders.
  bool all_trashed = count > 0 && std::ranges::all_of(files, lorvan_file_is_trashed);
  bool all_folders = count > 0 && std::ranges::all_of(files, lorvan_file_is_directory);
  // One file outside the trash is enough here: of two files with one trashed, all_trashed is false
  // and the selection can still be altered if the folder is writable.
  bool can_alter = count > 0 && !all_trashed && writable;

  // Entries that give no tooltip leave a null there, and the action then keeps the one it has.
  // Three ordinary files in a writable folder, with nothing to paste, enable "cut", "copy",
  // "delete", "duplicate", "make-link" and "rename", but neither "properties", "paste" nor
  // "restore". ngettext picks the singular or plural text by the count.
  const struct {
    const char *name;
    bool sensitive;
    const char *tooltip;
  } states[] = {
      {"create-folder", can_create},
      {"create-document", can_create},
      {"properties", count == 1 || (count == 0 && directory)},
      {"cut", count > 0 && writable,
       ngettext("Prepare the selected file to be moved with a Paste command",
                "Prepare the selected files to be moved with a Paste command", count)},
      {"copy", count > 0,
       ngettext("Prepare the selected file to be copied with a Paste command",
                "Prepare the selected files to be copied with a Paste command", count)},
      {"paste", writable && can_paste},
      {"paste-links", writable && can_paste},
      {"paste-into-folder", can_paste},
      {"delete", count > 0 && writable,
       ngettext("Delete the selected file", "Delete the selected files", count)},
      {"duplicate", can_alter,
       ngettext("Duplicate the selected file", "Duplicate each selected file", count)},
      {"make-link", can_alter,
       ngettext("Create a symbolic link for the selected file",
                "Create a symbolic link for each selected file", count)},
      {"rename", can_alter, ngettext("Rename the selected file", "Rename the selected files", count)},
      {"add-folder-bookmark", all_folders,
       ngettext("Bookmark the selected folder", "Bookmark the selected folders", count)},
      {"restore", all_trashed, ngettext("Restore the selected file", "Restore the selected files", count)},
  };
  for (const auto &state : states) {
    GtkAction *action = priv(self).menus.action(state.name);
    gtk_action_set_sensitive(action, state.sensitive);
    if (state.tooltip)
      gtk_action_set_tooltip(action, state.tooltip);
  }
  gtk_action_set_label(priv(self).menus.action("make-link"), ngettext("Ma_ke Link", "Ma_ke Links", count));
  // The count is tested first, so front() is never called on an empty selection. Visibility
  // depends on the target folder, while sensitivity, set in the loop above, depends on the
  // clipboard.
  gtk_action_set_visible(priv(self).menus.action("paste-into-folder"),
                         count == 1 && all_folders && lorvan_file_is_writable(files.front()));
}

// Whoever has given the action an accelerator with a modifier does not want a bare key to delete.
bool _lorvan_standard_view_delete_selected_files(LorvanStandardView *self) {
  GtkAction *action = priv(self).menus.action("delete");
  GtkAccelKey key;
  // Guarded means that the accelerator has both a key and a modifier. With Control+Delete
  // assigned, a bare Delete is refused; with plain Delete the modifiers are 0 and the deletion
  // goes ahead.
  bool guarded =
      gtk_accel_map_lookup_entry(gtk_action_get_accel_path(action), &key) && key.accel_key && key.accel_mods;
  GdkModifierType state;
  // Shift overrides the guard. The state is read only if GTK could supply one, so without a
  // current event Shift counts as not held. The false result tells the caller that nothing was
  // activated.
  if (guarded && !(gtk_get_current_event_state(&state) && (state & GDK_SHIFT_MASK)))
    return false;
  // GTK ignores the activation of an insensitive action, so true means that the request was passed
  // on, not that files were deleted.
  gtk_action_activate(action);
  return true;
}
