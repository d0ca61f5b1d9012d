/*
 * Settles what a drop means and starts it. A menu narrows several possible actions to one, which
 * is then looked up to start a transfer into a folder, while a file that is no folder is run with
 * the paths. One table feeds both the menu and the lookup, so an action added there appears in
 * both. The selection functions carry paths and other text as 8-bit data.
 */
#include "app/actions/lorvan-dnd.h"

#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-menus.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "extension/lorvanx-provider-factory.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-names.h"

constexpr int kByteFormat = 8;

// The rows stand in menu order. N_() only marks a label for translation, which _() does when the
// menu is built; a null icon leaves the item without an image.
static const struct {
  GdkDragAction action;
  const char *label;
  const char *icon;
  decltype(&lorvan_application_copy_into) start;
} kTransfers[] = {
    {GDK_ACTION_COPY, N_("_Copy here"), "stock_folder-copy", lorvan_application_copy_into},
    {GDK_ACTION_MOVE, N_("_Move here"), "stock_folder-move", lorvan_application_move_into},
    {GDK_ACTION_LINK, N_("_Link here"), nullptr, lorvan_application_link_into},
};

// Extensions deal in file objects, so they are asked only when every path has one.
static List<Ref<GtkAction>> extension_actions(GtkWidget *widget, LorvanFile *folder, GList *paths) {
  GtkWidget *window = gtk_widget_get_toplevel(widget);
  if (!zov_widget_is_toplevel(window))
    return {};

  List<Ref<LorvanFile>> files;
  for (LorvanVfsPath *path : items<LorvanVfsPath>(paths)) {
    LorvanFile *file = lorvan_file_cache_lookup(path);
    // A single path without a file object withdraws all extension items, so that no extension acts
    // on just part of the drop.
    if (!file)
      return {};
    files.push_back(retain(file));
  }
  return lorvanx_collect_dnd_actions(window, LORVANX_FILE_INFO(folder), files);
}

GdkDragAction lorvan_dnd_ask(GtkWidget *widget, LorvanFile *folder, GList *paths, guint time,
                             GdkDragAction actions) {
  // Only the transfer items change this, so Cancel, a dismissed menu and an extension's item all
  // return none.
  GdkDragAction chosen = kNoDragAction;
  GtkWidget *menu = gtk_menu_new();
  for (const auto &transfer : kTransfers) {
    if (!(actions & transfer.action))
      continue;
    GtkWidget *item = zov_menu_append(menu, gtk_image_menu_item_new_with_mnemonic(_(transfer.label)));
    if (transfer.icon)
      gtk_image_menu_item_set_image(
          GTK_IMAGE_MENU_ITEM(item),
          gtk_image_new_from_icon_name(zov_icon_name(transfer.icon), GTK_ICON_SIZE_MENU));
    // `chosen` is captured by reference, so the menu has to be finished before this function
    // returns.
    connect_for_life(item, "activate", [&chosen, action = transfer.action] { chosen = action; });
  }
  zov_menu_append(menu, gtk_separator_menu_item_new());

  List<Ref<GtkAction>> extensions = extension_actions(widget, folder, paths);
  for (GtkAction *action : extensions)
    zov_menu_append(menu, gtk_action_create_menu_item(action));
  if (!extensions.empty())
    zov_menu_append(menu, gtk_separator_menu_item_new());

  zov_menu_append(menu, gtk_image_menu_item_new_from_stock(GTK_STOCK_CANCEL, nullptr));
  lorvan_gtk_menu_run(GTK_MENU(menu), widget, nullptr, nullptr, kRightButton, time);
  return chosen;
}

bool lorvan_dnd_perform(GtkWidget *widget, LorvanFile *file, GList *paths, GdkDragAction action,
                        GClosure *new_files_closure) {
  if (lorvan_file_is_directory(file)) {
    for (const auto &transfer : kTransfers) {
      // Compared as a whole, not as a mask: GDK_ACTION_ASK or two actions combined match no row,
      // and the drop fails.
      if (transfer.action == action) {
        transfer.start(lorvan_application_get().get(), widget, paths, lorvan_file_get_path(file),
                       new_files_closure);
        return true;
      }
    }
    return false;
  }
  if (!lorvan_file_is_executable(file))
    return false;

  Owned<GError> error;
  LorvanFileRunResult result = lorvan_file_run(file, widget, paths, out(error));
  // Only kFailed is reported here. A launcher that the user declined, or that could not be marked,
  // returns false without a second message.
  if (result != LorvanFileRunResult::kFailed)
    return result == LorvanFileRunResult::kRan;
  lorvan_dialogs_show_error(widget, error.get(), _("Failed to execute file \"%s\""),
                            lorvan_file_get_shown_name(file).c_str());
  return false;
}

void lorvan_dnd_set_paths(GtkSelectionData *selection, GList *paths) {
  lorvan_selection_set_text(selection, lorvan_vfs_path_list_to_string(paths));
}

std::string lorvan_selection_get_text(const GtkSelectionData *selection) {
  int length = zov_selection_data_get_length(selection);
  // GTK gives a length of -1 when the selection could not be fetched. Formats 16 and 32 hold wider
  // units, not bytes of text.
  if (length <= 0 || zov_selection_data_get_format(selection) != kByteFormat)
    return "";
  return std::string(reinterpret_cast<const char *>(zov_selection_data_get_data(selection)), length);
}

void lorvan_selection_set_text(GtkSelectionData *selection, std::string_view text) {
  // Answers with the very target that was asked for, which the receiver compares with its own.
  gtk_selection_data_set(selection, zov_selection_data_get_target(selection), kByteFormat,
                         reinterpret_cast<const guchar *>(text.data()), text.size());
}
