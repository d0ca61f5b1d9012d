// The places of the Go menu: parent, home, trash, the special folders and a typed location.
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-trash-action.h"
#include "app/core/lorvan-location-bar.h"
#include "app/core/lorvan-pango-extensions.h"
#include "app/location/lorvan-location-dialog.h"
#include "app/window/lorvan-window-private.h"
#include "util/vusk-files.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"

// Opens the folders that the Go menu leads to, and creates a special folder that has gone missing.
// window_add_place_actions turns the rows of one table into actions and ties each to
// open_special_folder with its row. The special folders, home and trash go through open_path,
// which gets a file object for a path and leaves the choice of window to window_open_folder. The
// parent and a typed location begin with a file object instead and take their own way. A failed
// lookup ends in an error dialog, so the callers get no result to check.
constexpr mode_t kSpecialFolderMode = 0755;

// Declared early because the table below needs its address.
static void show_templates_note(LorvanWindow *self);

namespace {

struct SpecialFolder {
  const char *action;
  const char *stock_id;
  const char *name;  // in the home folder; translated, the action's label
  const char *tooltip;
  // Null in a row that leaves it out; open_special_folder checks this before the call.
  void (*after_opening)(LorvanWindow *self);
};

}  // namespace

constexpr SpecialFolder kSpecialFolders[] = {
    {"open-desktop", "lorvan-desktop", N_("Desktop"), N_("Go to the desktop folder")},
    {"open-documents", "lorvan-documents", N_("Documents"), N_("Go to the documents folder")},
    {"open-downloads", "lorvan-downloads", N_("Downloads"), N_("Go to the downloads folder")},
    {"open-music", "lorvan-music", N_("Music"), N_("Go to the music folder")},
    {"open-pictures", "lorvan-pictures", N_("Pictures"), N_("Go to the pictures folder")},
    {"open-public", "lorvan-public", N_("Public"), N_("Go to the public folder")},
    {"open-templates", "lorvan-templates", N_("Templates"), N_("Go to the templates folder"),
     show_templates_note},
    {"open-videos", "lorvan-videos", N_("Videos"), N_("Go to the videos folder")},
};

static GtkWidget *build_templates_text(LorvanWindow *self) {
  GtkWidget *heading =
      gtk_label_new(_("All files in this folder will appear in the \"Create Document\" menu."));
  gtk_label_set_attributes(GTK_LABEL(heading), lorvan_pango_attr_list_big_bold());
  GtkWidget *text = gtk_label_new(
      _("If you frequently create certain kinds  of documents, make a copy of one and put it in this folder. "
        "Lorvan will add an entry for this document in the \"Create Document\" menu.\n\n"
        "You can then select the entry from the \"Create Document\" menu and a copy of the document will be "
        "created in the directory you are viewing."));
  GtkWidget *never_again = gtk_check_button_new_with_mnemonic(_("Do _not display this message again"));
  // The binding is negated: ticking the box clears the preference at once, so no one has to read
  // the box when the dialog closes.
  zov_mutual_binding_new_negated(priv(self).preferences, "misc-show-about-templates", never_again, "active");

  GtkWidget *box = gtk_vbox_new(FALSE, 18);
  for (GtkWidget *label : {heading, text})
    g_object_set(label, "xalign", 0.0, "wrap", TRUE, nullptr);
  for (GtkWidget *child : {heading, text, never_again})
    gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0);
  return box;
}

static void show_templates_note(LorvanWindow *self) {
  // The same preference that the check button clears; once it is false, the note stays away.
  if (!get_property<bool>(priv(self).preferences, "misc-show-about-templates"))
    return;
  GtkWidget *dialog = gtk_dialog_new_with_buttons(_("About Templates"), nullptr, GTK_DIALOG_NO_SEPARATOR,
                                                  GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  GtkWidget *image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DIALOG);
  gtk_misc_set_alignment(GTK_MISC(image), 0.5, 0);
  GtkWidget *box = gtk_widget_new(GTK_TYPE_HBOX, "spacing", 12, "border-width", 8, nullptr);
  gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), build_templates_text(self), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(zov_dialog_get_vbox(GTK_DIALOG(dialog))), box, TRUE, TRUE, 0);
  // Shows the contents only; the dialog itself is left to lorvan_dialogs_run_once.
  gtk_widget_show_all(box);
  lorvan_dialogs_run_once(self, dialog);
}

// The table's name is used untranslated here, so "Music" leads to /home/user/Music in any
// language, while the menu label is translated.
static Ref<LorvanVfsPath> path_of(const SpecialFolder &folder) {
  return lorvan_vfs_path_relative(lorvan_vfs_path_get_for_home().get(), folder.name);
}

// True means that a file object was found and handed on, not that a window already shows it. On
// false the caller has `error` to report.
static bool open_path(LorvanWindow *self, LorvanVfsPath *path, GError **error) {
  auto folder = lorvan_file_get_for_path(path, error);
  if (folder)
    window_open_folder(self, folder);
  return bool(folder);
}

static void open_special_folder(LorvanWindow *self, const SpecialFolder &folder) {
  auto path = path_of(folder);
  std::string filename = lorvan_vfs_path_dup_string(path);
  // Only ENOENT counts as missing. With another failure, such as a parent that may not be
  // searched, nothing is created and open_path is left to report the trouble. errno must be read
  // straight after access, before another call can change it.
  bool missing = access(filename.c_str(), F_OK) != 0 && errno == ENOENT;

  Owned<GError> error;
  // The order matters: when creating the folder fails, open_path is skipped, so `error` is filled
  // at most once, as GLib requires. The follow-up runs only when both steps went well.
  if ((missing && !vusk_mkdirhier(filename.c_str(), kSpecialFolderMode, out(error))) ||
      !open_path(self, path, out(error)))
    lorvan_dialogs_show_error(self, error.get(), _("Failed to open folder \"%s\""), folder.name);
  else if (folder.after_opening)
    folder.after_opening(self);
}

static void open_trash(LorvanWindow *self) {
  Owned<GError> error;
  if (!open_path(self, lorvan_vfs_path_get_for_trash().get(), out(error)))
    lorvan_dialogs_show_error(self, error.get(), _("Failed to display the contents of the trash can"));
}

void window_add_place_actions(LorvanWindow *self) {
  auto &window = priv(self);
  for (const SpecialFolder &folder : kSpecialFolders) {
    auto action = adopt(gtk_action_new(folder.action, _(folder.name), _(folder.tooltip), folder.stock_id));
    std::string filename = lorvan_vfs_path_dup_string(path_of(folder).get());
    // Decided once, when the actions are made: a folder absent at that time gets no visible entry.
    // One that is deleted later keeps its entry, and open_special_folder creates it again.
    gtk_action_set_visible(action, g_file_test(filename.c_str(), G_FILE_TEST_IS_DIR));
    gtk_action_group_add_action_with_accel(window.action_group, action, "");
    // Capturing `folder` by reference is sound because it refers to a row of the static table,
    // which outlives the window.
    if (!window.desktop)
      window.connections.add(action, "activate", [self, &folder] { open_special_folder(self, folder); });
  }

  auto trash = lorvan_trash_action_new();
  gtk_action_group_add_action_with_accel(window.action_group, trash, "");
  window.connections.add(trash, "activate", [self] { open_trash(self); });
}

void window_open_home(LorvanWindow *self) {
  Owned<GError> error;
  if (!open_path(self, lorvan_vfs_path_get_for_home().get(), out(error)))
    lorvan_dialogs_show_error(self, error.get(), _("Failed to open the home folder"));
}

// A root, where the action is insensitive, has no parent to open; its key does nothing there either.
void window_open_parent(LorvanWindow *self, bool in_same_window) {
  // Also covers a window that has no folder yet, where there is nothing to ask for a parent.
  if (!priv(self).current_directory || lorvan_file_is_root(priv(self).current_directory))
    return;
  Owned<GError> error;
  auto parent = lorvan_file_get_parent(priv(self).current_directory, out(error));
  // With in_same_window the launcher is told so outright and the user's preference is passed over;
  // otherwise window_open_folder consults it.
  if (!parent)
    lorvan_dialogs_show_error(self, error.get(), _("Failed to open parent folder"));
  else if (in_same_window)
    lorvan_launcher_open_file(priv(self).launcher, parent, true);
  else
    window_open_folder(self, parent);
}

static Ref<LorvanFile> ask_for_location(LorvanWindow *self, const char *initial_text) {
  // Our own reference keeps the widget valid until the answer has been read and the dialog
  // destroyed.
  auto widget = retain(lorvan_location_dialog_new());
  LorvanLocationDialog *dialog = LORVAN_LOCATION_DIALOG(widget);
  g_object_set(dialog, "transient-for", self, "modal", TRUE, nullptr);
  lorvan_location_dialog_set_selected_file(dialog, priv(self).current_directory);
  if (initial_text)
    lorvan_location_dialog_start_with_text(dialog, initial_text);

  Ref<LorvanFile> file;
  // The file is retained before the dialog goes, since the dialog may be its only other holder.
  // Any other response leaves `file` null.
  if (lorvan_dialogs_run(self, widget) == GTK_RESPONSE_ACCEPT)
    file = retain(lorvan_location_dialog_get_selected_file(dialog));
  // Dropping our reference would not close it: GTK holds a toplevel window until it is destroyed.
  gtk_widget_destroy(widget);
  return file;
}

void window_open_location(LorvanWindow *self, const char *initial_text) {
  // The first bar that accepts the focus takes over the typing, and no dialog appears. Slots
  // without a bar are skipped.
  for (GtkWidget *bar : priv(self).location_bars) {
    if (bar && lorvan_location_bar_accept_focus(LORVAN_LOCATION_BAR(bar), initial_text))
      return;
  }

  auto file = ask_for_location(self, initial_text);
  if (!file)
    return;
  Owned<GError> error;
  // A typed folder replaces the one in this window, whatever the preference for new windows says;
  // any other file is launched.
  if (lorvan_file_is_directory(file))
    lorvan_window_set_current_directory(self, file);
  else if (!lorvan_file_launch(file, self, out(error)))
    lorvan_dialogs_show_error(self, error.get(), _("Failed to launch \"%s\""),
                              lorvan_file_get_shown_name(file).c_str());
}
