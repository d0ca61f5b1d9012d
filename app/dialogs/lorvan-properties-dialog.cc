/*
 * Shows the details of one file at a time and lets its name, and for some files its icon, be
 * changed. Control centres on lorvan_properties_dialog_set_file, which moves the watch, the signal
 * handlers and the extension pages to the new file and then notifies "file", the property that the
 * chooser widgets on the pages are bound to. When the file emits "changed", show_file fills in the
 * labels again and hides the rows that do not apply. Edits go the other way: the name entry
 * schedules rename_file and the icon button calls choose_icon. Having no file is a valid state
 * that the callbacks check for, and dispose returns the dialog to it.
 */
#include "app/dialogs/lorvan-properties-dialog.h"

#include <gdk/gdkkeysyms.h>

#include <cstring>

#include "app/actions/lorvan-dialogs.h"
#include "app/core/lorvan-preferences.h"
#include "app/dialogs/lorvan-chooser-button.h"
#include "app/dialogs/lorvan-emblem-chooser.h"
#include "app/dialogs/lorvan-permissions-chooser.h"
#include "app/dialogs/lorvan-size-label.h"
#include "app/icons/lorvan-icon-factory.h"
#include "extension/lorvanx-provider-factory.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-decoder.h"
#include "vfs/lorvan-vfs-util.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-icon-chooser-dialog.h"

constexpr int kDefaultWidth = 420;
constexpr int kDefaultHeight = 430;
constexpr int kRowPadding = 3;
constexpr int kSpacerHeight = 12;
constexpr int kFileIconSize = 48;
constexpr int kVolumeIconSize = 16;

struct LorvanPropertiesDialogPrivate {
  Ref<LorvanxProviderFactory> provider_factory = lorvanx_provider_factory_get_default();
  // The pages that are in the notebook now, kept so that replace_extension_pages can destroy them
  // when the file changes.
  List<Ref<LorvanxPropertyPage>> extension_pages;
  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  // These two connections go to objects that may outlive the dialog, and their handlers capture a
  // bare `self`, so dispose has to cut them.
  Connection date_style_changed;
  Connection icons_decoded;
  Ref<LorvanVfsVolumeManager> volume_manager = lorvan_vfs_volume_manager_get_default();

  // Null until the first call of set_file, and again from dispose on.
  Ref<LorvanFile> file;
  // The handlers on `file`, dropped together when another file takes its place.
  Connections file_signals;
  std::string shown_name;   // as the entry was last given it
  std::string entry_start;  // what the entry then held: less than the name when that is too long for it
  // Holds at most one pending rename.
  Source rename_idle;

  // The widgets belong to the widget tree; these pointers only borrow them.
  GtkNotebook *notebook;
  GtkWidget *icon_image;
  GtkWidget *icon_button;  // takes the image's place when the icon can be changed
  GtkEntry *name_entry;
  GtkWidget *kind_box;
  GtkWidget *kind_label;
  GtkWidget *open_with_button;
  GtkWidget *link_target_label;
  GtkWidget *original_path_label;
  GtkWidget *deleted_label;
  GtkWidget *modified_label;
  GtkWidget *accessed_label;
  GtkWidget *volume_box;
  GtkWidget *volume_image;
  GtkWidget *volume_label;
  GtkWidget *free_space_label;
  GtkWidget *permissions_page;
};

ZOV_DEFINE_TYPE(LorvanPropertiesDialog, lorvan_properties_dialog, lorvan_abstract_dialog_get_type())

static Ref<LorvanIconFactory> icon_factory_of(LorvanPropertiesDialog *self) {
  // The icon theme depends on the screen that the dialog is on, so the factory is looked up for
  // each use and not stored.
  GdkScreen *screen = gtk_widget_get_screen(GTK_WIDGET(self));
  return lorvan_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(screen));
}

// A value that is missing hides its row.
static void show_value(GtkWidget *label, const std::optional<std::string> &value) {
  gtk_label_set_text(GTK_LABEL(label), c_str(value));
  gtk_widget_set_visible(label, value && !value->empty());
}

// File names are bytes in the encoding of the file system, while labels need valid UTF-8. The
// converted string is newly allocated and taken over here; a missing name stays missing, so that
// show_value hides the row.
static std::optional<std::string> for_display(const std::optional<std::string> &filename) {
  return take_optional(filename ? g_filename_display_name(filename->c_str()) : nullptr);
}

static void show_icon(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  auto icon = lorvan_icon_factory_load_file_icon(icon_factory_of(self).get(), dialog.file,
                                                 LORVAN_FILE_ICON_STATE_DEFAULT, kFileIconSize);
  gtk_window_set_icon(GTK_WINDOW(self), icon);
  // Both images get the icon, the plain one and the one inside the button, because either may be
  // the visible one after the check below.
  for (GtkWidget *image : {dialog.icon_image, gtk_bin_get_child(GTK_BIN(dialog.icon_button))})
    gtk_image_set_from_pixbuf(GTK_IMAGE(image), icon);

  // Only a desktop file that can be written to gets the button. Exactly one of the two widgets is
  // visible at a time.
  bool changeable = lorvan_file_is_writable(dialog.file) && lorvan_file_is_desktop_file(dialog.file);
  gtk_widget_set_visible(dialog.icon_button, changeable);
  gtk_widget_set_visible(dialog.icon_image, !changeable);
}

// Puts the current name of the file into the entry, discarding whatever was typed there.
static void reset_name(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  const char *name = lorvan_file_get_display_name(dialog.file);
  dialog.shown_name = name;
  // When the entry already holds the name, as after a successful rename, the text, the focus and
  // the selection are left alone.
  if (dialog.shown_name == gtk_entry_get_text(dialog.name_entry))
    return;
  gtk_entry_set_text(dialog.name_entry, name);
  // Read back from the entry and not copied from `name`, since the entry may have cut it short.
  dialog.entry_start = gtk_entry_get_text(dialog.name_entry);
  gtk_widget_grab_focus(GTK_WIDGET(dialog.name_entry));
  // Selects the name without its last extension, so that typing replaces only that part:
  // "photo.tar.gz" selects the 9 characters of "photo.tar". The leading dot of ".profile" does not
  // count as the start of an extension. The offset is in characters, not bytes, as GtkEditable
  // expects. This follows the grab of the focus, which by default selects the whole text.
  if (const char *dot = strrchr(name, '.'); dot && dot != name)
    gtk_editable_select_region(GTK_EDITABLE(dialog.name_entry), 0, g_utf8_pointer_to_offset(name, dot));
}

static void show_name(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  const char *name = lorvan_file_get_display_name(dialog.file);
  gtk_window_set_title(
      GTK_WINDOW(self),
      strprintf(_("%s - Properties"), lorvan_file_get_shown_name(dialog.file).c_str()).c_str());
  gtk_editable_set_editable(GTK_EDITABLE(dialog.name_entry), lorvan_file_is_renameable(dialog.file));
  // A file that is being written to changes all the time, which must not wipe out what is being typed.
  if (dialog.shown_name != name)
    reset_name(self);
}

// The type "inode/symlink" is tested first; otherwise a broken link would be described as a "link
// to" something.
static std::string describe_kind(LorvanFile *file) {
  LorvanVfsMimeInfo *type = lorvan_file_get_mime_info(file);
  if (g_str_equal(lorvan_vfs_mime_info_get_name(type), "inode/symlink"))
    return _("broken link");
  const char *comment = lorvan_vfs_mime_info_get_comment(type);
  return lorvan_file_is_symlink(file) ? strprintf(_("link to %s"), comment) : comment;
}

// Gives the target as raw file name bytes; show_file converts it with for_display before showing
// it.
static std::optional<std::string> link_target_of(LorvanFile *file) {
  if (!lorvan_file_is_symlink(file))
    return std::nullopt;
  return lorvan_vfs_info_get_metadata(lorvan_file_get_info(file), LORVAN_VFS_INFO_METADATA_FILE_LINK_TARGET,
                                      nullptr);
}

static std::optional<std::string> free_space_in(LorvanFile *file) {
  LorvanVfsFileSize bytes;
  // `bytes` is only set when the query succeeds, so the test has to come before its use. Anything
  // but a directory has no value, which hides the row.
  if (!lorvan_file_is_directory(file) || !lorvan_vfs_info_get_free_space(lorvan_file_get_info(file), &bytes))
    return std::nullopt;
  return lorvan_vfs_humanize_size(bytes);
}

// A file in the trash is treated as having no volume, and without a volume the whole row is
// hidden.
static void show_volume(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  LorvanVfsVolume *volume = lorvan_file_is_trashed(dialog.file)
                                ? nullptr
                                : lorvan_file_get_volume(dialog.file, dialog.volume_manager);
  gtk_widget_set_visible(dialog.volume_box, volume != nullptr);
  if (!volume)
    return;
  auto factory = icon_factory_of(self);
  const char *icon_name =
      lorvan_vfs_volume_lookup_icon_name(volume, lorvan_icon_factory_get_icon_theme(factory));
  auto icon = lorvan_icon_factory_load_icon(factory, icon_name, kVolumeIconSize, false);
  gtk_image_set_from_pixbuf(GTK_IMAGE(dialog.volume_image), icon);
  gtk_label_set_text(GTK_LABEL(dialog.volume_label), lorvan_vfs_volume_get_name(volume));
}

static void show_file(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  LorvanFile *file = dialog.file;
  // Comes first, because the functions below read the file's info.
  lorvan_file_ensure_info(file);
  show_icon(self);
  show_name(self);

  show_value(dialog.kind_label, describe_kind(file));
  gtk_widget_set_tooltip_text(dialog.kind_box,
                              lorvan_vfs_mime_info_get_name(lorvan_file_get_mime_info(file)));
  // Offered for regular files only, and not for those that can be executed.
  gtk_widget_set_visible(dialog.open_with_button,
                         lorvan_file_is_regular(file) && !lorvan_file_is_executable(file));
  show_value(dialog.link_target_label, for_display(link_target_of(file)));
  show_value(dialog.original_path_label, for_display(lorvan_file_get_original_path(file)));

  // Read on each call, so a changed date style is picked up the next time the file is shown.
  auto style = get_property<LorvanDateStyle>(dialog.preferences, "misc-date-style");
  show_value(dialog.deleted_label, lorvan_file_get_deletion_date(file, style));
  show_value(dialog.modified_label, lorvan_file_get_date_string(file, LORVAN_FILE_DATE_MODIFIED, style));
  show_value(dialog.accessed_label, lorvan_file_get_date_string(file, LORVAN_FILE_DATE_ACCESSED, style));

  show_volume(self);
  show_value(dialog.free_space_label, free_space_in(file));
}

// The new pages are collected before the old ones are destroyed. The exchange stores the new list
// and hands back the old one, which keeps its references until the loop over it has ended.
static void replace_extension_pages(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  auto files = List<LorvanFile *>::of(dialog.file);
  for (LorvanxPropertyPage *page :
       std::exchange(dialog.extension_pages, lorvanx_collect_property_pages(files)))
    gtk_widget_destroy(GTK_WIDGET(page));
  for (LorvanxPropertyPage *page : dialog.extension_pages) {
    gtk_notebook_append_page(dialog.notebook, GTK_WIDGET(page), lorvanx_property_page_get_label_widget(page));
    gtk_widget_show(GTK_WIDGET(page));
  }
}

// Gives the file the name in the entry, if that is an edit, and afterwards shows the name that the
// file really has.
static void rename_file(LorvanPropertiesDialog *self) {
  // Renaming and the error dialog can let other code run that destroys this dialog or changes its
  // file. The references to the dialog and the file keep both usable until the end of the
  // function.
  auto alive = retain(self);
  auto &dialog = priv(self);
  auto file = dialog.file;
  if (!file || !zov_widget_is_sensitive(GTK_WIDGET(dialog.name_entry)))
    return;
  std::string new_name = gtk_entry_get_text(dialog.name_entry);
  // An entry holds a limited number of characters; what it cut off a name is no edit.
  if (new_name == lorvan_file_get_display_name(file) || new_name == dialog.entry_start)
    return;

  Owned<GError> error;
  bool renamed = lorvan_file_rename(file, new_name.c_str(), out(error));
  // The file is null here if the dialog was destroyed meanwhile. After a failure this puts the old
  // name back into the entry before the error is shown.
  if (dialog.file)
    reset_name(self);
  if (!renamed)
    lorvan_dialogs_show_error(self, error.get(), _("Failed to rename \"%s\""),
                              lorvan_file_get_shown_name(file).c_str());
}

// From an idle, since an error dialog must not run while the focus is on its way.
static void schedule_rename(LorvanPropertiesDialog *self) {
  // Pressing Enter and then leaving the entry asks twice; while a rename is pending the second
  // request is dropped.
  if (priv(self).file && !priv(self).rename_idle)
    priv(self).rename_idle.when_idle(G_PRIORITY_DEFAULT, [self] { rename_file(self); });
}

static void choose_icon(LorvanPropertiesDialog *self) {
  // The chooser runs its own loop, in which this dialog may be destroyed or given another file, so
  // both objects are held across it.
  auto alive = retain(self);
  auto file = priv(self).file;
  if (!file)
    return;
  auto icon = zov_icon_chooser_dialog_run(GTK_WINDOW(self), lorvan_file_get_shown_name(file).c_str(),
                                          lorvan_vfs_info_get_custom_icon(lorvan_file_get_info(file)));
  // An empty result means that no icon was chosen. The second test covers a dialog that now has
  // another file or, once disposed, none; the choice must not be applied then.
  if (!icon || priv(self).file != file.get())
    return;

  Owned<GError> error;
  if (!lorvan_file_set_custom_icon(file, icon->c_str(), out(error)))
    lorvan_dialogs_show_error(self, error.get(), _("Failed to change icon of \"%s\""),
                              lorvan_file_get_shown_name(file).c_str());
}

// Asks the file to reload itself and touches no widget; the display follows when the file emits
// "changed". The result tells whether there was a file, and the "reload" signal uses it to tell
// whether the key was handled.
static bool reload(LorvanPropertiesDialog *self) {
  auto file = priv(self).file;
  if (file)
    lorvan_file_reload(file);
  return bool(file);
}

static void respond(LorvanPropertiesDialog *self, int response) {
  // The class closure of the parent may be null, hence the check. Responses not handled here, such
  // as the one for closing the window, are passed on to it.
  auto inherited = GTK_DIALOG_CLASS(lorvan_properties_dialog_parent_class)->response;
  if (response == GTK_RESPONSE_CLOSE)
    gtk_widget_destroy(GTK_WIDGET(self));
  else if (response == GTK_RESPONSE_HELP)
    lorvan_dialogs_show_help(self, "working-with-files-and-folders", "file-properties");
  else if (inherited)
    inherited(GTK_DIALOG(self), response);
}

// GObject may run dispose more than once. The second time set_file finds the file already null and
// returns at once. Clearing the file first drops its watch and handlers, and also the pending
// rename, while the widgets still exist.
static void dispose(LorvanPropertiesDialog *self) {
  lorvan_properties_dialog_set_file(self, nullptr);
  priv(self).date_style_changed.disconnect();
  priv(self).icons_decoded.disconnect();
  G_OBJECT_CLASS(lorvan_properties_dialog_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_properties_dialog_class_init(LorvanPropertiesDialogClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_DIALOG_CLASS(klass)->response = slot<respond>;
  klass->reload = slot<reload>;

  define_property(
      klass, g_param_spec_object("file", "file", "file", lorvan_file_get_type(), G_PARAM_READWRITE),
      [](LorvanPropertiesDialog *self) { return priv(self).file; }, lorvan_properties_dialog_set_file);
  // The accumulator ends the emission at the first handler that returns TRUE. As an action signal
  // it can be emitted by the key bindings below, F5 and Ctrl+R.
  define_signal(klass, "reload", {},
                {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                 .slot = offsetof(LorvanPropertiesDialogClass, reload),
                 .returns = G_TYPE_BOOLEAN,
                 .accumulator = g_signal_accumulator_true_handled});

  GtkBindingSet *keys = gtk_binding_set_by_class(klass);
  gtk_binding_entry_add_signal(keys, GDK_KEY_F5, GdkModifierType(0), "reload", 0);
  gtk_binding_entry_add_signal(keys, GDK_KEY_r, GDK_CONTROL_MASK, "reload", 0);
}

// Ties the "file" property of a widget to that of the dialog, so set_file need not know about the
// widget.
static GtkWidget *following_file(LorvanPropertiesDialog *self, GtkWidget *widget) {
  zov_binding_new(self, "file", widget, "file");
  return widget;
}

static void build_name_row(LorvanPropertiesDialog *self, GtkWidget *form) {
  auto &dialog = priv(self);
  GtkWidget *box = zov_hbox_new(kRowSpacing);
  dialog.icon_image = zov_box_add(box, gtk_image_new());
  dialog.icon_button = zov_box_add(box, gtk_widget_new(GTK_TYPE_BUTTON, "child", gtk_image_new(), nullptr));
  connect_for_life(dialog.icon_button, "clicked", [self] { choose_icon(self); });

  // Not editable until show_name finds that the file can be renamed.
  GtkWidget *entry = gtk_widget_new(GTK_TYPE_ENTRY, "editable", FALSE, nullptr);
  dialog.name_entry = GTK_ENTRY(entry);
  connect_for_life(entry, "activate", [self] { schedule_rename(self); });
  connect_for_life(entry, "focus-out-event", [self] {
    schedule_rename(self);
    // The event has to go on to the entry's own handler, which ends its focus state.
    return false;
  });
  zov_label_describe(zov_box_add_expanding(box, zov_caption_new(_("Name:"))), entry);

  // The entry keeps its own height beside the taller icon.
  GtkWidget *centered = gtk_widget_new(GTK_TYPE_ALIGNMENT, "yscale", 0.0, "child", entry, nullptr);
  zov_form_add_cells(form, box, centered, kRowPadding);
}

// Sets kind_label and returns the event box around it, which build_general_page stores as kind_box
// and show_file gives the MIME type as its tooltip. The box has no visible window, so the
// background of the page shows through.
static GtkWidget *build_kind(LorvanPropertiesDialogPrivate &dialog) {
  dialog.kind_label = zov_value_label_new(PANGO_ELLIPSIZE_END);
  return gtk_widget_new(GTK_TYPE_EVENT_BOX, "visible-window", FALSE, "child", dialog.kind_label, nullptr);
}

static GtkWidget *build_volume(LorvanPropertiesDialogPrivate &dialog) {
  GtkWidget *box = zov_hbox_new(kRowSpacing);
  dialog.volume_image = zov_box_add(box, gtk_image_new());
  dialog.volume_label = zov_box_add_expanding(box, zov_value_label_new());
  return box;
}

// Creates the rows in the order in which they appear and stores the widgets that show_file fills
// in. Rows built with following_file are not stored unless their visibility changes, since the
// binding keeps them up to date.
static GtkWidget *build_general_page(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  GtkWidget *form = zov_form_new(kRowSpacing, 0);
  auto row = [form](const char *caption, GtkWidget *value) {
    return zov_form_add_row(form, caption, value, kRowPadding);
  };
  // A spacer is 12 + 2 * 3 = 18 high.
  auto spacer = [form] { zov_form_add_spacer(form, kSpacerHeight + 2 * kRowPadding); };

  build_name_row(self, form);
  spacer();
  dialog.kind_box = row(_("Kind:"), build_kind(dialog));
  dialog.open_with_button = row(_("Open With:"), following_file(self, lorvan_chooser_button_new()));
  dialog.link_target_label = row(_("Link Target:"), zov_value_label_new(PANGO_ELLIPSIZE_START));
  dialog.original_path_label = row(_("Original Path:"), zov_value_label_new(PANGO_ELLIPSIZE_START));
  spacer();
  dialog.deleted_label = row(_("Deleted:"), zov_value_label_new());
  dialog.modified_label = row(_("Modified:"), zov_value_label_new());
  dialog.accessed_label = row(_("Accessed:"), zov_value_label_new());
  spacer();
  row(_("Size:"), following_file(self, lorvan_size_label_new()));
  dialog.volume_box = row(_("Volume:"), build_volume(dialog));
  dialog.free_space_label = row(_("Free Space:"), zov_value_label_new());
  spacer();
  return form;
}

static GtkWidget *add_page(LorvanPropertiesDialog *self, const char *title, GtkWidget *page) {
  gtk_notebook_append_page(priv(self).notebook, page, gtk_label_new(title));
  return page;
}

static void lorvan_properties_dialog_init(LorvanPropertiesDialog *self) {
  auto &dialog = priv(self);
  g_object_set(self, "has-separator", FALSE, "default-width", kDefaultWidth, "default-height", kDefaultHeight,
               nullptr);
  gtk_dialog_add_buttons(GTK_DIALOG(self), GTK_STOCK_HELP, GTK_RESPONSE_HELP, GTK_STOCK_CLOSE,
                         GTK_RESPONSE_CLOSE, nullptr);
  // The labels hold formatted dates, so a new style needs the file to be shown again; without a
  // file reload does nothing.
  dialog.date_style_changed =
      connect(dialog.preferences, "notify::misc-date-style", [self] { reload(self); });
  // A launcher's own icon, decoded apart, comes after the dialog has shown the file's.
  dialog.icons_decoded = connect(zov_icon_decoder(), "decoded", [self] {
    // The decoder reports to each dialog, including one that has no file yet, for which there is
    // no icon to load.
    if (priv(self).file)
      show_icon(self);
  });

  GtkWidget *notebook = gtk_widget_new(GTK_TYPE_NOTEBOOK, "border-width", kRowSpacing, nullptr);
  dialog.notebook = GTK_NOTEBOOK(zov_box_add_expanding(zov_dialog_get_vbox(GTK_DIALOG(self)), notebook));
  add_page(self, _("General"), build_general_page(self));
  add_page(self, _("Emblems"), following_file(self, lorvan_emblem_chooser_new()));
  dialog.permissions_page =
      add_page(self, _("Permissions"), following_file(self, lorvan_permissions_chooser_new()));
  // Comes before a file is set, so that show_file can then hide the rows that do not apply to it.
  zov_widget_show_contents(notebook);
  gtk_widget_grab_focus(GTK_WIDGET(dialog.name_entry));
}

GtkWidget *lorvan_properties_dialog_new() {
  return gtk_widget_new(lorvan_properties_dialog_get_type(), nullptr);
}

// Accepts null, which leaves the dialog without a file. Setting the same file again does nothing
// and sends no notification.
void lorvan_properties_dialog_set_file(LorvanPropertiesDialog *self, LorvanFile *file) {
  auto &dialog = priv(self);
  if (dialog.file == file)
    return;
  // The pending rename was meant for the old file, and its callback captures a bare `self`. Since
  // dispose comes through here, it cannot run after the dialog is gone.
  dialog.rename_idle.cancel();
  dialog.file_signals.clear();
  // Forgetting the name makes show_name put the new file's name into the entry even if the user
  // was typing there.
  dialog.shown_name.clear();
  if (dialog.file)
    lorvan_file_unwatch(dialog.file);

  // Takes a reference of its own. The old file is released by this assignment, so its handlers and
  // its watch have to go first.
  dialog.file = retain(file);
  if (file) {
    lorvan_file_watch(file);
    dialog.file_signals.add(file, "changed", [self] { show_file(self); });
    // A file that goes away takes the dialog with it; the destruction comes back here through
    // dispose with a null file.
    dialog.file_signals.add(file, "destroy", [self] { gtk_widget_destroy(GTK_WIDGET(self)); });
    show_file(self);
    replace_extension_pages(self);
    // A file in the trash gets no permissions page.
    gtk_widget_set_visible(dialog.permissions_page, !lorvan_file_is_trashed(file));
  }
  // Needed because callers use this function directly and not only through g_object_set. It comes
  // last, so listeners find the dialog already showing the new file.
  g_object_notify(G_OBJECT(self), "file");
}

void lorvan_show_properties_dialog(GtkWidget *widget, LorvanFile *file) {
  GtkWidget *toplevel = gtk_widget_get_toplevel(widget);
  // For a widget that is in no window, GTK returns the topmost widget it has, which cannot serve
  // as a parent, so nothing is shown.
  if (!GTK_IS_WINDOW(toplevel))
    return;
  GtkWidget *dialog = lorvan_properties_dialog_new();
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(toplevel));
  lorvan_properties_dialog_set_file(LORVAN_PROPERTIES_DIALOG(dialog), file);
  // Shows the dialog alone; gtk_widget_show_all would also bring back the rows that show_file has
  // just hidden.
  gtk_widget_show(dialog);
}
