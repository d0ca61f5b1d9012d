/*
 * Carries out the commands on a folder or volume by passing them to the volume, the application
 * object, the clipboard or the create dialog. Mounting, unmounting and ejecting share one helper
 * that returns the error, and each caller words its own message. Opening a place builds on
 * mounting: the volume is mounted, its mount point is looked up, and the result must be a
 * directory.
 */
#include "app/actions/lorvan-places.h"

#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-clipboard-manager.h"
#include "app/actions/lorvan-create-dialog.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-dnd.h"
#include "app/core/lorvan-removable-volumes.h"
#include "vfs/lorvan-vfs.h"

// Runs one volume operation with the widget's window as parent. The result is null on success:
// callers judge by the error alone, as the operation's own return value is dropped.
static Owned<GError> operate(GtkWidget *widget, LorvanVfsVolume *volume,
                             decltype(lorvan_vfs_volume_mount) operation) {
  GtkWidget *toplevel = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  Owned<GError> error;
  // gtk_widget_get_toplevel() returns the topmost ancestor even when that is no window, as for a
  // widget not yet placed in one, so the type is checked before it serves as a parent.
  operation(volume, GTK_IS_WINDOW(toplevel) ? toplevel : nullptr, out(error));
  return error;
}

bool lorvan_places_mount(GtkWidget *widget, LorvanVfsVolume *volume) {
  if (lorvan_vfs_volume_is_mounted(volume))
    return true;
  auto error = operate(widget, volume, lorvan_vfs_volume_mount);
  if (error)
    lorvan_dialogs_show_error(widget, error.get(), _("Failed to mount \"%s\""),
                              lorvan_vfs_volume_get_name(volume));
  return !error;
}

void lorvan_places_unmount(GtkWidget *widget, LorvanVfsVolume *volume) {
  if (auto error = operate(widget, volume, lorvan_vfs_volume_unmount))
    lorvan_dialogs_show_error(widget, error.get(), _("Failed to unmount \"%s\""),
                              lorvan_vfs_volume_get_name(volume));
}

void lorvan_places_eject(GtkWidget *widget, LorvanVfsVolume *volume) {
  if (auto error = operate(widget, volume, lorvan_vfs_volume_eject))
    lorvan_dialogs_show_error(widget, error.get(), _("Failed to eject \"%s\""),
                              lorvan_vfs_volume_get_name(volume));
}

static Ref<LorvanFile> open_volume(GtkWidget *widget, LorvanVfsVolume *volume) {
  // A failed mount has already been reported by then, so there is no second message here.
  if (!lorvan_places_mount(widget, volume))
    return nullptr;
  Owned<GError> error;
  auto folder = lorvan_volume_get_mount_file(volume, out(error));
  if (!folder)
    lorvan_dialogs_show_error(widget, error.get(), _("Failed to determine the mount point for %s"),
                              lorvan_vfs_volume_get_name(volume));
  return folder;
}

Ref<LorvanFile> lorvan_places_open(GtkWidget *widget, const LorvanPlace &place) {
  // A volume takes precedence over a folder in the same place. An empty place leaves the folder
  // null, and the result is null too.
  auto folder = place.volume ? open_volume(widget, place.volume) : place.folder;
  return folder && lorvan_file_is_directory(folder) ? folder : nullptr;
}

void lorvan_places_open_in_new_window(GtkWidget *widget, const LorvanPlace &place) {
  // Without a folder no window opens. A place that turns out not to be a directory is passed over
  // without a message.
  if (auto folder = lorvan_places_open(widget, place))
    lorvan_application_open_folder_window(lorvan_application_get().get(), folder,
                                          gtk_widget_get_screen(widget));
}

void lorvan_places_create_folder(GtkWidget *widget, LorvanFile *parent, GClosure *new_files) {
  auto name = lorvan_show_create_dialog(widget, lorvan_vfs_mime_inode_directory, _("New Folder"),
                                        _("Create New Folder"));
  // No name means that there is nothing to create, and the closure is then not handed on.
  if (!name)
    return;
  auto paths = LorvanVfsPathList::of(lorvan_vfs_path_relative(lorvan_file_get_path(parent), name->c_str()));
  lorvan_application_mkdir(lorvan_application_get().get(), widget, paths, new_files);
}

void lorvan_places_paste_into(GtkWidget *widget, LorvanFile *folder) {
  auto clipboard = lorvan_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
  lorvan_clipboard_manager_paste_files(clipboard, lorvan_file_get_path(folder), widget, nullptr);
}

void lorvan_places_empty_trash(GtkWidget *widget) {
  lorvan_application_empty_trash(lorvan_application_get().get(), widget);
}

void lorvan_places_set_drag_data(GtkSelectionData *selection, LorvanFile *file) {
  if (file)
    lorvan_dnd_set_paths(selection, List<LorvanVfsPath *>::of(lorvan_file_get_path(file)).get());
}

bool lorvan_places_is_trash(LorvanFile *folder) {
  // Both tests are needed: being trashed alone does not tell the trash folder from what lies in
  // it, and being a root alone does not tell it from other roots.
  return folder && lorvan_file_is_trashed(folder) && lorvan_file_is_root(folder);
}
