// The bookmarks in the Go menu, their keys and their context menu.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "app/actions/lorvan-dialogs.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/window/lorvan-window-private.h"
#include "util/zov-string.h"

// The number of bookmarks that share a modifier. With three modifiers, the first thirty bookmarks
// have keys.
constexpr unsigned kDigits = 10;

// Each serves ten bookmarks, with the digits 1 to 9 and then 0.
constexpr GdkModifierType kModifiers[] = {GDK_CONTROL_MASK, GDK_MOD1_MASK, GDK_CONTROL_MASK | GDK_MOD1_MASK};

static GtkTreeModel *model_of(LorvanWindow *self) {
  return GTK_TREE_MODEL(priv(self).shortcuts_model.get());
}

// Calls `visit` for each row behind the separator, for as long as it answers true.
static void walk_bookmarks(LorvanWindow *self,
                           const std::function<bool(WindowBookmark, GtkTreeIter *)> &visit) {
  GtkTreeModel *model = model_of(self);
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    // Rows are chosen by this flag and not by their position.
    if (!get_cell<bool>(model, &iter, LORVAN_SHORTCUTS_MODEL_COLUMN_MUTABLE))
      continue;
    // The name and the file are copied out of the row, so a bookmark stays usable after its row
    // has changed or gone.
    WindowBookmark bookmark = {get_cell<std::string>(model, &iter, LORVAN_SHORTCUTS_MODEL_COLUMN_NAME),
                               get_cell<Ref<LorvanFile>>(model, &iter, LORVAN_SHORTCUTS_MODEL_COLUMN_FILE)};
    // A row without a file is passed over and the walk goes on; just a false answer from the
    // visitor ends it.
    if (bookmark.file && !visit(bookmark, &iter))
      return;
  }
}

// An action has only one accelerator; the keypad needs a group of its own.
static void add_keypad_key(LorvanWindow *self, GtkAction *action, guint key, GdkModifierType modifiers) {
  // The closure holds its own reference to the action, and its true result marks the key as
  // handled.
  auto closure = make_closure([action = retain(action)] {
    gtk_action_activate(action);
    return true;
  });
  gtk_accel_group_connect(priv(self).bookmarks_menu.keypad, key, modifiers, GtkAccelFlags(0), closure);
}

static void add_item(LorvanWindow *self, const WindowBookmark &bookmark) {
  auto &window = priv(self);
  auto &menu = window.bookmarks_menu;
  // Taken before the action is added, so it is the action's place in the list. The action and its
  // bookmark share that place, which window_run_bookmark_menu relies on.
  unsigned index = menu.actions.size();
  // The number keeps the names apart when two bookmarks are called the same, as a group finds its
  // actions by name.
  std::string name = strprintf("open-bookmark-%s-%u", bookmark.name.c_str(), index + 1);
  // GTK reads a single underscore in a label as the mark of a mnemonic, so "my_files" is passed as
  // "my__files". Doubling comes after shortening, so that a pair cannot be cut in half.
  std::string label = zov_str_replace(zov_str_shorten_name(bookmark.name.c_str()).c_str(), "_", "__");
  std::string tooltip = strprintf(_("Open the \"%s\" directory"), lorvan_file_get_uri(bookmark.file).c_str());
  auto action = adopt(gtk_action_new(name.c_str(), label.c_str(), tooltip.c_str(), GTK_STOCK_DIRECTORY));
  menu.actions.push_back(action);
  menu.activations.add(action, "activate", [self, file = bookmark.file] { window_open_folder(self, file); });

  std::string accelerator;
  // Index 9 gives modifier 0 and digit (9 + 1) % 10 = 0, thus Control+0; index 10 gives modifier 1
  // and digit 1, thus Alt+1. From index 30 on, the accelerator stays empty and the bookmark has no
  // key.
  if (index / kDigits < std::size(kModifiers)) {
    GdkModifierType modifiers = kModifiers[index / kDigits];
    unsigned digit = (index + 1) % kDigits;
    accelerator = take_string(gtk_accelerator_name(GDK_0 + digit, modifiers));
    add_keypad_key(self, action, GDK_KP_0 + digit, modifiers);
  }
  gtk_action_group_add_action_with_accel(window.action_group, action, accelerator.c_str());
  menu.items->add_item("/main-menu/go-menu/placeholder-bookmarks", action);
}

void window_clear_bookmarks(LorvanWindow *self) {
  auto &window = priv(self);
  auto &menu = window.bookmarks_menu;
  // Without items nothing has been built, and there is no keypad group to remove either.
  if (!menu.items)
    return;
  menu.activations.clear();
  menu.bookmarks.clear();
  menu.items.reset();
  // The UI manager puts off its changes until it is idle. Forcing them here takes the items out of
  // the menu before their actions leave the group, and before new actions come in under the same
  // names.
  gtk_ui_manager_ensure_update(window.ui_manager);
  for (GtkAction *action : std::exchange(menu.actions, {}))
    gtk_action_group_remove_action(window.action_group, action);
  gtk_window_remove_accel_group(GTK_WINDOW(self), std::exchange(menu.keypad, {}).get());
}

void window_update_bookmarks(LorvanWindow *self) {
  std::vector<WindowBookmark> bookmarks;
  walk_bookmarks(self, [&](WindowBookmark bookmark, GtkTreeIter *) {
    bookmarks.push_back(bookmark);
    return true;
  });

  // A row changes whenever its folder does, perhaps under an open menu.
  auto &menu = priv(self).bookmarks_menu;
  // Two empty lists are equal as well, so without bookmarks nothing is built at first.
  if (bookmarks == menu.bookmarks)
    return;

  window_clear_bookmarks(self);
  // Stored after the clearing, which empties this list too.
  menu.bookmarks = std::move(bookmarks);
  menu.items.emplace(priv(self).ui_manager);
  menu.keypad = adopt(gtk_accel_group_new());
  gtk_window_add_accel_group(GTK_WINDOW(self), menu.keypad);
  for (const WindowBookmark &bookmark : menu.bookmarks)
    add_item(self, bookmark);
}

void window_add_bookmark(LorvanWindow *self) {
  if (LorvanFile *directory = priv(self).current_directory)
    lorvan_shortcuts_model_append(priv(self).shortcuts_model, directory);
}

static void close_main_menu(LorvanWindow *self) {
  gtk_menu_shell_cancel(GTK_MENU_SHELL(gtk_ui_manager_get_widget(priv(self).ui_manager, "/main-menu")));
}

// The rows may have changed since the bookmark was chosen.
static void with_row(LorvanWindow *self, const WindowBookmark &wanted,
                     const std::function<void(GtkTreeIter *)> &change) {
  // The walk ends right after the change, because the change may remove the row that the iterator
  // stands on. Of several equal bookmarks the first is changed; if none is left, nothing happens.
  walk_bookmarks(self, [&](WindowBookmark bookmark, GtkTreeIter *iter) {
    if (bookmark == wanted)
      change(iter);
    return bookmark != wanted;
  });
}

void window_remove_chosen_bookmark(LorvanWindow *self) {
  close_main_menu(self);
  with_row(self, priv(self).bookmarks_menu.chosen, [self](GtkTreeIter *iter) {
    lorvan_shortcuts_model_remove(priv(self).shortcuts_model,
                                  own(gtk_tree_model_get_path(model_of(self), iter)).get());
  });
}

void window_rename_chosen_bookmark(LorvanWindow *self) {
  close_main_menu(self);
  // A copy, because window_run_bookmark_menu empties the chosen bookmark when the popup is done,
  // while this one is needed until the dialog has been answered. Without a new name the row stays
  // as it is.
  WindowBookmark chosen = priv(self).bookmarks_menu.chosen;
  if (auto name = lorvan_dialogs_show_rename_bookmark(self, chosen.name.c_str()))
    with_row(self, chosen, [&](GtkTreeIter *iter) {
      lorvan_shortcuts_model_rename(priv(self).shortcuts_model, iter, name->c_str());
    });
}

bool window_run_bookmark_menu(LorvanWindow *self, GtkAction *action, GdkEventButton *event) {
  auto &menu = priv(self).bookmarks_menu;
  auto found = std::ranges::find(menu.actions, action, &Ref<GtkAction>::get);
  if (found == menu.actions.end())
    return false;

  // The popup runs until it is closed, and the window may be destroyed in the meantime. The
  // reference keeps the private data readable for the lines after it, and the test of the view
  // below decides whether the main menu is still to be closed.
  auto held = retain(self);
  menu.chosen = menu.bookmarks[found - menu.actions.begin()];
  GtkWidget *popup = gtk_ui_manager_get_widget(priv(self).ui_manager, "/bookmark-context-menu");
  lorvan_gtk_menu_run(GTK_MENU(popup), self, nullptr, nullptr, 0, event->time);
  menu.chosen = {};

  // The popup took the main menu's grab.
  if (priv(self).view)
    close_main_menu(self);
  return true;
}
