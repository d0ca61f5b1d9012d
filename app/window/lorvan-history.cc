/*
 * Keeps the visited folders as one line, split at the current folder into a list behind it and a
 * list ahead of it. Every move along the line goes through step, which takes the nearest folder
 * from one list and puts the folder being left on the other. The actions and their drop-down menus
 * step through the lists and then ask for the new folder through the navigator interface. A folder
 * set through "current-directory" is turned into a step forward instead.
 */
#include "app/window/lorvan-history.h"

#include <deque>

#include "app/core/lorvan-navigator.h"
#include "app/icons/lorvan-icon-factory.h"
#include "app/window/lorvan-history-action.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"

constexpr int kMenuIconSize = 16;

struct HistoryDirection {
  Ref<GtkAction> action;
  const char *accelerator;
  std::deque<Ref<LorvanFile>> folders;  // the nearest first
};

// After visits to A, B and C and one move back, back holds A, current_directory is B and forward
// holds C.
struct LorvanHistoryPrivate {
  Ref<LorvanFile> current_directory;
  Ref<GtkActionGroup> action_group;
  HistoryDirection back;
  HistoryDirection forward;
  Connections connections;
};

static void navigator_init(LorvanNavigatorIface *iface);

ZOV_DEFINE_TYPE(LorvanHistory, lorvan_history, G_TYPE_OBJECT,
                implements<navigator_init>(lorvan_navigator_get_type()))

static void update_actions(LorvanHistory *self) {
  for (HistoryDirection *direction : {&priv(self).back, &priv(self).forward})
    gtk_action_set_sensitive(direction->action, !direction->folders.empty());
}

// The list must not be empty, as its front is taken without a test; move and set_current_directory
// see to that. A null current directory is not put on the other list, so the lists gain no empty
// entry at the first visit.
static void step(LorvanHistory *self, HistoryDirection *direction) {
  auto &history = priv(self);
  HistoryDirection &behind = direction == &history.back ? history.forward : history.back;
  if (history.current_directory)
    behind.folders.push_front(history.current_directory);
  history.current_directory = direction->folders.front();
  direction->folders.pop_front();
}

// Takes several steps but announces just the folder where it ends. With C current and B, A behind,
// two steps back leave A current and B, C ahead. A count beyond the end of the list stops at its
// last folder.
static void move(LorvanHistory *self, HistoryDirection *direction, int steps) {
  for (; steps > 0 && !direction->folders.empty(); steps--)
    step(self, direction);
  update_actions(self);
  // The lists are already up to date here, so a listener that answers by setting
  // "current-directory" to this folder meets the early return in set_current_directory, and no
  // second step is made.
  if (auto directory = priv(self).current_directory)
    lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), directory);
}

static void fill_menu(LorvanHistory *self, HistoryDirection *direction, GtkWidget *menu) {
  auto factory =
      lorvan_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(menu)));
  int position = 0;
  for (LorvanFile *folder : direction->folders) {
    auto icon =
        lorvan_icon_factory_load_file_icon(factory, folder, LORVAN_FILE_ICON_STATE_DEFAULT, kMenuIconSize);
    std::string name = zov_str_shorten_name(lorvan_file_get_display_name(folder));
    GtkWidget *item = gtk_image_menu_item_new_with_label(name.c_str());
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(icon));
    // Counts from 1 because the number is also how many steps lead to the folder: the nearest one,
    // at the front of the list, is one step away.
    g_object_set_data(G_OBJECT(item), "lorvan-history-index", GINT_TO_POINTER(++position));
    // The item may outlive the history. The direction points into the history's private data, so
    // it is used only after the weak pointer has been tested.
    connect_for_life(item, "activate", [history = Weak(self), direction, position] {
      if (history)
        move(history, direction, position);
    });
    zov_menu_append(menu, item);
  }
}

static LorvanFile *get_current_directory(LorvanHistory *self) {
  return priv(self).current_directory;
}

static void set_current_directory(LorvanHistory *self, LorvanFile *directory) {
  auto &history = priv(self);
  if (history.current_directory == directory)
    return;

  // Any other way than the one that was taken before starts a new future.
  if (history.forward.folders.empty() || history.forward.folders.front() != directory)
    history.forward.folders = {retain(directory)};
  // The front of the forward list is now the wanted folder in either case. With A current and B, C
  // ahead, setting B keeps C ahead, while setting X drops both and leaves nothing ahead.
  step(self, &history.forward);
  update_actions(self);
  g_object_notify(G_OBJECT(self), "current-directory");
}

static GtkActionGroup *get_action_group(LorvanHistory *self) {
  return priv(self).action_group;
}

static void set_action_group(LorvanHistory *self, GtkActionGroup *group) {
  auto &history = priv(self);
  if (history.action_group == group)
    return;
  // Each action leaves the old group before it joins the new one. Either group may be null, which
  // skips that half.
  for (HistoryDirection *direction : {&history.back, &history.forward}) {
    if (history.action_group)
      gtk_action_group_remove_action(history.action_group, direction->action);
    if (group)
      gtk_action_group_add_action_with_accel(group, direction->action, direction->accelerator);
  }
  history.action_group = retain(group);
  g_object_notify(G_OBJECT(self), "action-group");
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<get_current_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

static void dispose(GObject *object) {
  LorvanHistory *self = LORVAN_HISTORY(object);
  // The handlers go first, so that the changes below cannot set off a move. Both setters return
  // early once their value is null, so a repeated dispose changes nothing through them.
  priv(self).connections.clear();
  set_current_directory(self, nullptr);
  set_action_group(self, nullptr);
  G_OBJECT_CLASS(lorvan_history_parent_class)->dispose(object);
}

static void lorvan_history_class_init(LorvanHistoryClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  override_property(klass, "current-directory", get_current_directory, set_current_directory);
  define_property(klass,
                  g_param_spec_object("action-group", "action-group", "action-group", GTK_TYPE_ACTION_GROUP,
                                      G_PARAM_READWRITE),
                  get_action_group, set_action_group);
}

static void lorvan_history_init(LorvanHistory *self) {
  auto &history = priv(self);
  history.back = {
      lorvan_history_action_new("back", _("Back"), _("Go to the previous visited folder"), GTK_STOCK_GO_BACK),
      "<alt>Left"};
  history.forward = {lorvan_history_action_new("forward", _("Forward"), _("Go to the next visited folder"),
                                               GTK_STOCK_GO_FORWARD),
                     "<alt>Right"};
  // The handlers capture pointers to the two fields, which keep their address for as long as the
  // object lives.
  for (HistoryDirection *direction : {&history.back, &history.forward}) {
    history.connections.add(direction->action, "activate", [=] { move(self, direction, 1); });
    history.connections.add(direction->action, "show-menu",
                            [=](GtkWidget *menu) { fill_menu(self, direction, menu); });
  }
}

Ref<LorvanHistory> lorvan_history_new() {
  return make_object<LorvanHistory>(lorvan_history_get_type());
}
