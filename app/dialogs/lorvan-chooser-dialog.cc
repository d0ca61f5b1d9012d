/*
 * Lets the user choose an application for a file, either from a list or as a typed command.
 * set_file() makes the list's model for the file's type, and the expander decides which way
 * counts: open means the command, closed the selected row. Edits, selections and the expander all
 * lead to update_accept_button(), which turns the accept button on when there is something to run.
 * respond() then fetches or creates the application, makes it the default if the box is ticked,
 * and opens the file if "open" is set. It does not close the dialog; lorvan_show_chooser_dialog()
 * connects a handler for that.
 */
#include "app/dialogs/lorvan-chooser-dialog.h"

#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-show-chooser.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-util.h"
#include "app/dialogs/lorvan-chooser-model.h"
#include "app/icons/lorvan-icon-factory.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-launch.h"
#include "widgets/zov-cell-renderer-icon.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-program-chooser.h"

constexpr int kHeaderIconSize = 48;
constexpr int kHeaderTextWidth = 350;
constexpr int kListHeight = 270;
constexpr int kListIconSize = 24;
constexpr int kCommandSpacing = 2;

struct LorvanChooserDialogPrivate {
  Ref<LorvanFile> file;
  // Null when there is no file; made anew for each file, since it lists the applications for one
  // type.
  Ref<LorvanChooserModel> model;
  Connections following;  // the file and its model
  bool open = false;

  GtkWidget *header_image;
  GtkWidget *header_label;
  GtkTreeView *list;
  GtkWidget *expander;
  GtkWidget *command_entry;
  GtkWidget *browse_button;
  GtkWidget *default_button;
  GtkWidget *accept_button;
};

ZOV_DEFINE_TYPE(LorvanChooserDialog, lorvan_chooser_dialog, lorvan_abstract_dialog_get_type())

// As the messages show it: an application's name comes from a file that anybody may have written.
static std::string name_of(LorvanVfsMimeApplication *application) {
  return zov_str_cap_shown(lorvan_vfs_mime_handler_get_name(LORVAN_VFS_MIME_HANDLER(application)));
}

// Gives null both for a path without a row and for a row without an application;
// on_row_activated() and may_toggle_row() tell the two kinds of row apart by it.
static Ref<LorvanVfsMimeApplication> application_at(LorvanChooserDialog *self, GtkTreePath *path) {
  LorvanChooserModel *model = priv(self).model;
  GtkTreeIter row;
  if (!model || !gtk_tree_model_get_iter(GTK_TREE_MODEL(model), &row, path))
    return nullptr;
  return lorvan_chooser_model_get_application(model, &row);
}

static Ref<LorvanVfsMimeApplication> selected_application(LorvanChooserDialog *self,
                                                          GtkTreeIter *row = nullptr) {
  auto &dialog = priv(self);
  GtkTreeIter unwanted;
  // The lookup below needs the row even if the caller does not. remove_launcher() passes its own,
  // to tell the model which row to remove.
  row = row ? row : &unwanted;
  if (!dialog.model ||
      !gtk_tree_selection_get_selected(gtk_tree_view_get_selection(dialog.list), nullptr, row))
    return nullptr;
  return lorvan_chooser_model_get_application(dialog.model, row);
}

static bool uses_custom_command(LorvanChooserDialog *self) {
  return gtk_expander_get_expanded(GTK_EXPANDER(priv(self).expander));
}

// The text belongs to the entry and is valid until the next edit, so copy it before anything else
// can run.
static const char *custom_command(LorvanChooserDialog *self) {
  return gtk_entry_get_text(GTK_ENTRY(priv(self).command_entry));
}

static void update_accept_button(LorvanChooserDialog *self) {
  if (!priv(self).file)
    return;
  // A blank command would run the file itself.
  bool has_command =
      std::string_view(custom_command(self)).find_first_not_of(" \t") != std::string_view::npos;
  // The two ways are not mixed: with the expander open and two spaces in the entry the button is
  // off, whatever the list holds.
  gtk_widget_set_sensitive(priv(self).accept_button,
                           uses_custom_command(self) ? has_command : bool(selected_application(self)));
}

static void update_header(LorvanChooserDialog *self) {
  auto &dialog = priv(self);
  if (!dialog.file) {
    gtk_label_set_text(GTK_LABEL(dialog.header_label), "");
    return;
  }
  LorvanVfsMimeInfo *type = lorvan_file_get_mime_info(dialog.file);
  // The theme is that of the dialog's own screen, which is why set_file() puts this off until the
  // dialog is realized: "file" may be set before "screen".
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(self)));
  auto icon = lorvan_icon_factory_load_icon(lorvan_icon_factory_get_for_icon_theme(theme).get(),
                                            lorvan_vfs_mime_info_lookup_icon_name(type, theme),
                                            kHeaderIconSize, false);
  gtk_image_set_from_pixbuf(GTK_IMAGE(dialog.header_image), icon);
  gtk_window_set_icon(GTK_WINDOW(self), icon);

  const char *comment = lorvan_vfs_mime_info_get_comment(type);
  // The name and type are escaped, otherwise a file called "R&D" would make the markup invalid and
  // the label would not show it.
  auto markup = own(g_markup_printf_escaped(_("Open <i>%s</i> and other files of type \"%s\" with:"),
                                            lorvan_file_get_shown_name(dialog.file).c_str(), comment));
  gtk_label_set_markup(GTK_LABEL(dialog.header_label), markup.get());
  lorvan_gtk_widget_set_tooltip(
      dialog.browse_button,
      _("Browse the file system to select an application to open files of type \"%s\"."), comment);
  lorvan_gtk_widget_set_tooltip(
      dialog.default_button,
      _("Change the default application for files of type \"%s\" to the selected application."), comment);
}

static void update_cursor(LorvanChooserDialog *self) {
  bool loading = priv(self).model && lorvan_chooser_model_get_loading(priv(self).model);
  zov_widget_show_busy_cursor(GTK_WIDGET(self), loading);
}

static void on_loaded(LorvanChooserDialog *self) {
  // Opens the first top-level row, so that the applications under it can be seen without a click.
  gtk_tree_view_expand_row(priv(self).list, own(gtk_tree_path_new_first()).get(), FALSE);
  // The cursor belongs to a window that exists only once the dialog is realized. If loading ends
  // earlier, realize() sets it.
  if (zov_widget_get_realized(GTK_WIDGET(self))) {
    update_cursor(self);
    gtk_widget_grab_focus(GTK_WIDGET(priv(self).list));
  }
}

static void set_file(LorvanChooserDialog *self, LorvanFile *file) {
  auto &dialog = priv(self);
  if (dialog.file == file)
    return;
  // No signal of the old file or model may arrive while they are being replaced.
  dialog.following.clear();
  // Pairs with the watch below, and comes while the dialog still holds the old file.
  if (dialog.file)
    lorvan_file_unwatch(dialog.file);

  dialog.file = retain(file);
  dialog.model = file ? lorvan_chooser_model_new(lorvan_file_get_mime_info(file)) : nullptr;
  gtk_tree_view_set_model(dialog.list, GTK_TREE_MODEL(dialog.model.get()));
  if (file) {
    lorvan_file_watch(file);
    // Destroying the dialog leads to dispose(), which calls set_file() with null and so ends the
    // watch.
    dialog.following.add(file, "destroy", [self] { gtk_widget_destroy(GTK_WIDGET(self)); });
    dialog.following.add(dialog.model, "notify::loading", [self] { on_loaded(self); });
  }
  if (zov_widget_get_realized(GTK_WIDGET(self)))
    update_header(self);
  g_object_notify(G_OBJECT(self), "file");
}

static void on_open_changed(LorvanChooserDialog *self) {
  gtk_button_set_label(GTK_BUTTON(priv(self).accept_button), priv(self).open ? GTK_STOCK_OPEN : GTK_STOCK_OK);
}

static void on_selection_changed(LorvanChooserDialog *self) {
  if (auto application = selected_application(self)) {
    // A chosen application's command becomes the starting text for a custom one. Deselecting
    // leaves the text, so it is still there when on_expanded() clears the selection.
    const char *command = lorvan_vfs_mime_handler_get_command(LORVAN_VFS_MIME_HANDLER(application));
    // An entry takes only UTF-8; a command in another encoding leaves the former text.
    if (g_utf8_validate(command, -1, nullptr))
      gtk_entry_set_text(GTK_ENTRY(priv(self).command_entry), command);
  }
  update_accept_button(self);
}

static void on_expanded(LorvanChooserDialog *self) {
  if (uses_custom_command(self))
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(priv(self).list));
  // Needed besides the selection's own handler: clearing an empty selection emits nothing, and
  // collapsing the expander changes no selection.
  update_accept_button(self);
}

static void on_row_activated(LorvanChooserDialog *self, GtkTreePath *path) {
  GtkTreeView *list = priv(self).list;
  // A double click or Enter on an application accepts the dialog; on any other row it folds or
  // unfolds the group.
  if (application_at(self, path))
    gtk_dialog_response(GTK_DIALOG(self), GTK_RESPONSE_ACCEPT);
  else if (gtk_tree_view_row_expanded(list, path))
    gtk_tree_view_collapse_row(list, path);
  else
    gtk_tree_view_expand_row(list, path, FALSE);
}

static bool confirm_removal(LorvanChooserDialog *self, const char *name) {
  return lorvan_dialogs_confirm(
      self, strprintf(_("Are you sure that you want to remove \"%s\"?"), name).c_str(),
      _("This will remove the application launcher that appears in the file context menu, but will not "
        "uninstall the application itself.\n\nYou can only remove application launchers that were created "
        "using the custom command box in the \"Open With\" dialog of the file manager."),
      GTK_STOCK_REMOVE);
}

static void remove_launcher(LorvanChooserDialog *self) {
  // The question waits for the user, and the dialog can be destroyed meanwhile.
  auto alive = retain(self);
  // `row` belongs to this model, so it is held even if set_file() puts another in its place.
  auto model = priv(self).model;
  GtkTreeIter row;
  auto application = selected_application(self, &row);
  // The file is tested last, after the question, because it is null if the dialog was destroyed
  // while that was open.
  if (!application || !confirm_removal(self, name_of(application).c_str()) || !priv(self).file)
    return;
  Owned<GError> error;
  if (lorvan_chooser_model_remove(model, &row, out(error)))
    lorvan_file_changed(priv(self).file);
  else
    lorvan_dialogs_show_error(self, error.get(), _("Failed to remove \"%s\""), name_of(application).c_str());
}

static bool run_context_menu(LorvanChooserDialog *self, guint button, guint32 time) {
  auto application = selected_application(self);
  if (!application)
    return false;
  auto alive = retain(self);
  GtkWidget *item = gtk_image_menu_item_new_with_mnemonic(_("_Remove Launcher"));
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                gtk_image_new_from_stock(GTK_STOCK_REMOVE, GTK_ICON_SIZE_MENU));
  // For other launchers the item is greyed, as only those the user created can be removed.
  gtk_widget_set_sensitive(item, lorvan_vfs_mime_application_is_usercreated(application));
  connect_for_life(item, "activate", [self] { remove_launcher(self); });

  GtkWidget *menu = gtk_menu_new();
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show_all(menu);
  lorvan_gtk_menu_run(GTK_MENU(menu), self, nullptr, nullptr, button, time);
  return true;
}

static bool on_button_press(LorvanChooserDialog *self, GdkEventButton *event) {
  GtkTreeView *list = priv(self).list;
  Owned<GtkTreePath> path;
  // A double click arrives as another event type and is passed on, like the other buttons.
  if (event->type != GDK_BUTTON_PRESS || event->button != 3 ||
      !gtk_tree_view_get_path_at_pos(list, event->x, event->y, out(path), nullptr, nullptr, nullptr))
    return false;
  GtkTreeSelection *selection = gtk_tree_view_get_selection(list);
  // may_toggle_row() can refuse the clicked row. The old selection is cleared first, so that in
  // this case no menu appears, instead of one for a row elsewhere.
  gtk_tree_selection_unselect_all(selection);
  gtk_tree_selection_select_path(selection, path.get());
  return run_context_menu(self, event->button, event->time);
}

static void browse(LorvanChooserDialog *self) {
  // The program chooser runs until the user is done, and the file may be gone by then, hence the
  // test after it.
  auto alive = retain(self);
  auto program = zov_program_chooser_run(GTK_WINDOW(self), custom_command(self));
  if (!program || !priv(self).file)
    return;
  // An application's command has its variables and backslashes expanded even within quotes.
  std::string word = zov_str_replace(program->c_str(), "\\", "\\\\");
  // Backslashes are doubled before the dollar signs are escaped, or the new backslashes would be
  // doubled too: a\b$c becomes a\\b\$c.
  gtk_entry_set_text(GTK_ENTRY(priv(self).command_entry), zov_str_replace(word.c_str(), "$", "\\$").c_str());
}

static Ref<LorvanVfsMimeApplication> add_custom_application(LorvanChooserDialog *self) {
  std::string command = custom_command(self);
  // If no program can be read out of the command, the text before the first space serves; without
  // a space find() gives npos and substr() the whole command.
  std::string program = _lorvan_vfs_mime_application_get_program(command.c_str())
                            .value_or(command.substr(0, command.find(' ')));
  // The last part of the path becomes the name, in UTF-8 for display: "/usr/bin/foo" gives "foo".
  std::string name = take_string(g_filename_display_basename(program.c_str()));

  Owned<GError> error;
  auto database = lorvan_vfs_mime_database_get_default();
  auto application = lorvan_vfs_mime_database_add_application(
      database, lorvan_file_get_mime_info(priv(self).file), name.c_str(), command.c_str(), out(error));
  if (!application)
    lorvan_dialogs_show_error(self, error.get(), _("Failed to add new application \"%s\""), name.c_str());
  return application;
}

static void open_file(LorvanChooserDialog *self, LorvanFile *file, LorvanVfsMimeApplication *application) {
  auto paths = List<LorvanVfsPath *>::of(lorvan_file_get_path(file));
  Owned<GError> error;
  if (!lorvan_vfs_mime_handler_exec(LORVAN_VFS_MIME_HANDLER(application),
                                    gtk_widget_get_screen(GTK_WIDGET(self)), paths, out(error)))
    lorvan_dialogs_show_error(self, error.get(), _("Failed to execute \"%s\""), name_of(application).c_str());
}

static void respond(LorvanChooserDialog *self, int response) {
  auto &dialog = priv(self);
  // The reference keeps the file through the error dialogs below, during which the dialog can lose
  // it.
  auto file = dialog.file;
  if (response != GTK_RESPONSE_ACCEPT || !file)
    return;
  auto application = uses_custom_command(self) ? add_custom_application(self) : selected_application(self);
  if (!application)
    return;
  // When "open" is false the box is hidden but still ticked from init, so accepting sets the
  // default. A failure here also keeps the file from being opened.
  if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(dialog.default_button)) &&
      !lorvan_chooser_set_default_application(GTK_WIDGET(self), file, application))
    return;
  if (dialog.open)
    open_file(self, file, application);
}

static void realize(LorvanChooserDialog *self) {
  // The parent creates the window that the cursor needs, so it goes first.
  GTK_WIDGET_CLASS(lorvan_chooser_dialog_parent_class)->realize(GTK_WIDGET(self));
  update_header(self);
  update_cursor(self);
}

static void dispose(LorvanChooserDialog *self) {
  // Must come before the parent's dispose, which destroys the list that set_file() still uses. A
  // second dispose finds the file null and skips it.
  set_file(self, nullptr);
  G_OBJECT_CLASS(lorvan_chooser_dialog_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_chooser_dialog_class_init(LorvanChooserDialogClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->realize = slot<realize>;
  GTK_DIALOG_CLASS(klass)->response = slot<respond>;

  define_property(
      klass, g_param_spec_object("file", "file", "file", lorvan_file_get_type(), G_PARAM_READWRITE),
      [](LorvanChooserDialog *self) { return priv(self).file; }, set_file);
  // GObject sets construct properties after init, so the accept button exists when
  // on_open_changed() labels it.
  define_field<LorvanChooserDialog>(
      klass, g_param_spec_boolean("open", "open", "open", FALSE, G_PARAM_READWRITE | G_PARAM_CONSTRUCT),
      &LorvanChooserDialogPrivate::open, on_open_changed);
}

static GtkWidget *build_header(LorvanChooserDialog *self) {
  auto &dialog = priv(self);
  GtkWidget *row = zov_hbox_new(kRowSpacing);
  dialog.header_image = zov_box_add(row, gtk_image_new());
  dialog.header_label = zov_box_add(row, zov_label_new(""));
  // The window is not resizable and takes its size from its contents; the fixed width makes long
  // names wrap, within a word if need be.
  g_object_set(dialog.header_label, "wrap", TRUE, "wrap-mode", PANGO_WRAP_WORD_CHAR, "width-request",
               kHeaderTextWidth, nullptr);
  return row;
}

static GtkTreeViewColumn *build_column() {
  GtkTreeViewColumn *column = gtk_tree_view_column_new();
  gtk_tree_view_column_set_expand(column, TRUE);
  gtk_tree_view_column_set_sort_column_id(column, LORVAN_CHOOSER_MODEL_COLUMN_NAME);

  GtkCellRenderer *icon = zov_cell_renderer_icon_new();
  g_object_set(icon, "follow-state", FALSE, "size", kListIconSize, nullptr);
  gtk_tree_view_column_pack_start(column, icon, FALSE);
  gtk_tree_view_column_add_attribute(column, icon, "icon", LORVAN_CHOOSER_MODEL_COLUMN_ICON);

  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, text, TRUE);
  // Attributes are applied last to first, and giving a weight or a style also marks it as set.
  for (auto [property, source] : {std::pair{"text", LORVAN_CHOOSER_MODEL_COLUMN_NAME},
                                  {"style-set", LORVAN_CHOOSER_MODEL_COLUMN_STYLE_SET},
                                  {"style", LORVAN_CHOOSER_MODEL_COLUMN_STYLE},
                                  {"weight-set", LORVAN_CHOOSER_MODEL_COLUMN_WEIGHT_SET},
                                  {"weight", LORVAN_CHOOSER_MODEL_COLUMN_WEIGHT}})
    gtk_tree_view_column_add_attribute(column, text, property, source);
  return column;
}

static gboolean may_toggle_row(GtkTreeSelection *, GtkTreeModel *, GtkTreePath *path, gboolean selected,
                               gpointer self) {
  // `selected` is the state before the change: a row can be deselected at any time but selected
  // only if it has an application.
  return selected || application_at(LORVAN_CHOOSER_DIALOG(self), path);
}

static GtkWidget *build_list(LorvanChooserDialog *self) {
  GtkTreeView *list = priv(self).list = GTK_TREE_VIEW(gtk_tree_view_new());
  gtk_tree_view_set_headers_visible(list, FALSE);
  gtk_tree_view_append_column(list, build_column());
  connect_for_life(list, "row-activated", [self](GtkTreePath *path) { on_row_activated(self, path); });
  connect_for_life(list, "button-press-event",
                   [self](GdkEventButton *event) { return on_button_press(self, event); });
  connect_for_life(list, "popup-menu",
                   [self] { return run_context_menu(self, 0, gtk_get_current_event_time()); });

  GtkTreeSelection *selection = gtk_tree_view_get_selection(list);
  gtk_tree_selection_set_select_function(selection, may_toggle_row, self, nullptr);
  connect_for_life(selection, "changed", [self] { on_selection_changed(self); });

  GtkWidget *scroller = zov_scroller_new(GTK_WIDGET(list));
  gtk_widget_set_size_request(scroller, -1, kListHeight);
  return scroller;
}

static GtkWidget *build_custom_command(LorvanChooserDialog *self) {
  auto &dialog = priv(self);
  GtkWidget *row = zov_hbox_new(kCommandSpacing);
  dialog.command_entry = zov_box_add_expanding(row, gtk_entry_new());
  // Enter in the entry answers with the default response, which init sets to accept.
  gtk_entry_set_activates_default(GTK_ENTRY(dialog.command_entry), TRUE);
  connect_for_life(dialog.command_entry, "changed", [self] { update_accept_button(self); });
  dialog.browse_button = zov_box_add(row, gtk_button_new_with_mnemonic(_("_Browse...")));
  connect_for_life(dialog.browse_button, "clicked", [self] { browse(self); });

  dialog.expander = gtk_expander_new_with_mnemonic(_("Use a _custom command:"));
  gtk_container_add(GTK_CONTAINER(dialog.expander), row);
  gtk_widget_set_tooltip_text(
      dialog.expander,
      _("Use a custom command for an application that is not available from the above application list."));
  // The list is greyed while the expander is open. The binding needs the list, so build_list()
  // must run first.
  zov_binding_new_negated(dialog.expander, "expanded", dialog.list, "sensitive");
  connect_for_life(dialog.expander, "notify::expanded", [self] { on_expanded(self); });
  return dialog.expander;
}

static void lorvan_chooser_dialog_init(LorvanChooserDialog *self) {
  auto &dialog = priv(self);
  g_object_set(self, "has-separator", FALSE, "destroy-with-parent", TRUE, "resizable", FALSE, "title",
               _("Open With"), nullptr);

  GtkWidget *content = zov_vbox_new(kColumnSpacing, kRowSpacing);
  zov_box_add_expanding(zov_dialog_get_vbox(GTK_DIALOG(self)), content);
  zov_box_add(content, build_header(self));
  GtkWidget *choices = zov_box_add_expanding(content, zov_vbox_new(kRowSpacing));
  zov_box_add_expanding(choices, build_list(self));
  zov_box_add(choices, build_custom_command(self));
  dialog.default_button =
      zov_box_add(choices, gtk_check_button_new_with_mnemonic(_("Use as _default for this kind of file")));
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(dialog.default_button), TRUE);
  zov_widget_show_contents(content);
  // Bound after the contents are shown, since showing them would bring the box back into sight.
  zov_binding_new(self, "open", dialog.default_button, "visible");

  gtk_dialog_add_button(GTK_DIALOG(self), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  dialog.accept_button = gtk_dialog_add_button(GTK_DIALOG(self), GTK_STOCK_OK, GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(self), GTK_RESPONSE_ACCEPT);
  gtk_widget_set_sensitive(dialog.accept_button, FALSE);
}

// Serves the chooser button too. It shows the error itself, so callers need only decide whether to
// go on, and the file is told of a change only on success.
bool lorvan_chooser_set_default_application(GtkWidget *parent, LorvanFile *file,
                                            LorvanVfsMimeApplication *application) {
  auto database = lorvan_vfs_mime_database_get_default();
  Owned<GError> error;
  if (!lorvan_vfs_mime_database_set_default_application(database, lorvan_file_get_mime_info(file),
                                                        application, out(error))) {
    lorvan_dialogs_show_error(parent, error.get(), _("Failed to set default application for \"%s\""),
                              lorvan_file_get_shown_name(file).c_str());
    return false;
  }
  lorvan_file_changed(file);
  return true;
}

void lorvan_show_chooser_dialog(gpointer parent, LorvanFile *file, bool open) {
  GtkWindow *toplevel = nullptr;
  GdkScreen *screen = lorvan_util_parse_parent(parent, &toplevel);
  GtkWidget *dialog = gtk_widget_new(lorvan_chooser_dialog_get_type(), "file", file, "open", gboolean(open),
                                     "screen", screen, nullptr);
  if (toplevel)
    g_object_set(dialog, "modal", TRUE, "transient-for", toplevel, nullptr);

  // After the class's own handler, which acts on the answer.
  auto destroy = make_closure([dialog] { gtk_widget_destroy(dialog); });
  // Each answer destroys the dialog, even an accept that failed in respond().
  g_signal_connect_closure(dialog, "response", destroy, /*after=*/TRUE);
  lorvan_application_take_window(lorvan_application_get().get(), GTK_WINDOW(dialog));
  // Shown last, so that the window manager knows of the parent when the window appears.
  gtk_widget_show(dialog);
}
