// Type-ahead search, in a popup below the view.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"
#include "widgets/zov-dialog-layout.h"

constexpr guint kHideDelay = 5000;
constexpr int kPopupBorder = 3;

static std::optional<std::string> fold(const char *text) {
  auto normal = own(text ? g_utf8_normalize(text, -1, G_NORMALIZE_ALL) : nullptr);
  return take_optional(normal ? g_utf8_casefold(normal.get(), -1) : nullptr);
}

static gboolean differs_in_prefix(GtkTreeModel *model, int column, const char *key, GtkTreeIter *iter,
                                  gpointer) {
  Value value, text(G_TYPE_STRING);
  gtk_tree_model_get_value(model, iter, column, value.get());
  if (!g_value_transform(value.get(), text.get()))
    return TRUE;
  auto folded = fold(g_value_get_string(text.get()));
  auto prefix = fold(key);
  return !folded || !prefix || !folded->starts_with(*prefix);
}

static void place_below_view(ZovIconView *self, GtkWidget *popup, gpointer) {
  GdkWindow *window = zov_widget_get_window(GTK_WIDGET(self));
  GdkScreen *screen = zov_drawable_get_screen(window);
  int left, top, width, height;
  gdk_window_get_origin(window, &left, &top);
  zov_drawable_get_size(window, &width, &height);
  gtk_widget_realize(popup);
  GtkRequisition size = zov_widget_size_request(popup);

  int x = std::min(left + width, gdk_screen_get_width(screen)) - size.width;
  int y = std::min(top + height, gdk_screen_get_height(screen) - size.height);
  gtk_window_move(GTK_WINDOW(popup), std::max(x, 0), std::max(y, 0));
}

// A popup never gets the real focus, but its entry must behave as if it had.
static void _zov_widget_send_focus_change(GtkWidget *widget, bool in) {
  auto event = own(gdk_event_new(GDK_FOCUS_CHANGE));
  event->focus_change.window = retain(zov_widget_get_window(widget)).release();
  event->focus_change.in = in;
  gtk_widget_send_focus_change(widget, event.get());
}

static const char *typed_text(ZovIconView *self) {
  return gtk_entry_get_text(GTK_ENTRY(priv(self).search.entry));
}

void hide_search(ZovIconView *self) {
  auto &search = priv(self).search;
  if (!search.window)
    return;
  search.text_changed.disconnect();
  search.hide_timer.cancel();
  _zov_widget_send_focus_change(search.entry, false);
  gtk_widget_hide(search.window);
  gtk_entry_set_text(GTK_ENTRY(search.entry), "");
}

static void restart_hide_timer(ZovIconView *self) {
  priv(self).search.hide_timer.after(kHideDelay, G_PRIORITY_LOW, [self] { hide_search(self); });
}

// The nearest match from `row` on, in a direction.
static int find_match(ZovIconView *self, int row, int direction) {
  auto &view = priv(self);
  auto &equal = view.search.equal;
  const char *key = typed_text(self);
  for (; *key && view.search.column >= 0 && view.items.has(row); row += direction) {
    GtkTreeIter iter = iter_of(self, row);
    if (!equal.function(view.model, view.search.column, key, &iter, equal.data.get()))
      return row;
  }
  return kNoRow;
}

static void show_match(ZovIconView *self, int row) {
  priv(self).search.match = row;
  zov_icon_view_unselect_all(self);
  if (row == kNoRow)
    return;
  auto path = zov_tree_path_new_for_row(row);
  zov_icon_view_select_path(self, path.get());
  zov_icon_view_set_cursor(self, path.get(), nullptr, false);
}

static void text_changed(ZovIconView *self) {
  restart_hide_timer(self);
  show_match(self, find_match(self, 0, 1));
}

static bool go_to_next_match(ZovIconView *self, int direction) {
  restart_hide_timer(self);
  if (int row = find_match(self, priv(self).search.match + direction, direction); row != kNoRow)
    show_match(self, row);
  return true;
}

static bool popup_key_press(ZovIconView *self, GdkEventKey *event) {
  switch (event->keyval) {
    case GDK_KEY_Escape:
    case GDK_KEY_Tab:
      hide_search(self);
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return go_to_next_match(self, -1);
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return go_to_next_match(self, 1);
    case GDK_KEY_g:
    case GDK_KEY_G:
      return (event->state & GDK_CONTROL_MASK) &&
             go_to_next_match(self, event->state & GDK_SHIFT_MASK ? -1 : 1);
    default:
      return false;
  }
}

static bool popup_scroll(ZovIconView *self, GdkEventScroll *event) {
  if (event->direction != GDK_SCROLL_UP && event->direction != GDK_SCROLL_DOWN)
    return false;
  return go_to_next_match(self, event->direction == GDK_SCROLL_UP ? -1 : 1);
}

// Being modal, the popup also gets the clicks that are meant for the view.
static bool popup_button_press(ZovIconView *self, GdkEventButton *event) {
  hide_search(self);
  if (event->window == priv(self).bin_window)
    GTK_WIDGET_GET_CLASS(self)->button_press_event(GTK_WIDGET(self), event);
  return true;
}

static void accept_match(ZovIconView *self) {
  auto &view = priv(self);
  hide_search(self);
  if (view.cursor != kNoRow && view.items[view.cursor].selected)
    zov_icon_view_item_activated(self, zov_tree_path_new_for_row(view.cursor).get());
}

static void build_popup(ZovIconView *self) {
  auto &search = priv(self).search;
  search.window = retain(gtk_window_new(GTK_WINDOW_POPUP));
  gtk_window_set_modal(GTK_WINDOW(search.window.get()), TRUE);
  gtk_window_set_screen(GTK_WINDOW(search.window.get()), gtk_widget_get_screen(GTK_WIDGET(self)));
  connect_for_life(search.window, "key-press-event",
                   [self](GdkEventKey *event) { return popup_key_press(self, event); });
  connect_for_life(search.window, "scroll-event",
                   [self](GdkEventScroll *event) { return popup_scroll(self, event); });
  connect_for_life(search.window, "button-press-event",
                   [self](GdkEventButton *event) { return popup_button_press(self, event); });
  connect_for_life(search.window, "delete-event", [self] {
    hide_search(self);
    return true;
  });

  search.entry = gtk_entry_new();
  connect_for_life(search.entry, "activate", [self] { accept_match(self); });

  GtkWidget *box = zov_vbox_new(0, kPopupBorder);
  zov_box_add_expanding(box, search.entry);
  GtkWidget *frame =
      gtk_widget_new(GTK_TYPE_FRAME, "shadow-type", GTK_SHADOW_ETCHED_IN, "child", box, nullptr);
  gtk_container_add(GTK_CONTAINER(search.window.get()), frame);
  gtk_widget_show_all(frame);
  gtk_widget_realize(search.entry);
}

// The popup's grab reaches only the windows of its own group.
static void ensure_popup(ZovIconView *self) {
  if (!priv(self).search.window)
    build_popup(self);
  GtkWindow *popup = GTK_WINDOW(priv(self).search.window.get());
  GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self));
  if (GtkWindowGroup *group = GTK_IS_WINDOW(toplevel) ? zov_window_get_group(GTK_WINDOW(toplevel)) : nullptr)
    gtk_window_group_add_window(group, popup);
  else if (GtkWindowGroup *former = zov_window_get_group(popup))
    gtk_window_group_remove_window(former, popup);
}

static bool searching(ZovIconView *self) {
  return priv(self).search.window && zov_widget_get_visible(priv(self).search.window);
}

// Shows the popup with what its entry holds, which is nothing unless type_ahead() put it there.
static bool start_search(ZovIconView *self) {
  auto &search = priv(self).search;
  if (searching(self))
    return true;
  if (!zov_widget_has_focus(GTK_WIDGET(self)) || search.column < 0)
    return false;

  ensure_popup(self);
  search.position.function(self, search.window, search.position.data.get());
  gtk_widget_show(search.window);
  search.text_changed = connect(search.entry, "changed", [self] { text_changed(self); });

  // The entry's own way of taking the focus would select the text, and the next key would replace it.
  GTK_WIDGET_CLASS(g_type_class_peek(GTK_TYPE_WIDGET))->grab_focus(search.entry);
  _zov_widget_send_focus_change(search.entry, true);
  text_changed(self);
  return true;
}

// Only the entry and its input method know which keys make text, so it tries the key out of sight.
static bool types_text(ZovIconView *self, GdkEventKey *event) {
  auto &search = priv(self).search;
  std::string before = typed_text(self);
  Connection no_menu = connect(search.entry, "popup-menu", [] { return true; });
  GdkScreen *screen = gtk_widget_get_screen(GTK_WIDGET(self));
  gtk_window_move(GTK_WINDOW(search.window.get()), gdk_screen_get_width(screen) + 1,
                  gdk_screen_get_height(screen) + 1);
  gtk_widget_show(search.window);

  auto copy = own(gdk_event_copy(reinterpret_cast<GdkEvent *>(event)));
  auto original_window = adopt(copy->key.window);
  copy->key.window = retain(zov_widget_get_window(search.entry)).release();
  bool handled = gtk_widget_event(search.entry, copy.get());

  // The key may have been one that activates the entry, and that may have ended the view.
  if (!search.window)
    return false;
  gtk_widget_hide(search.window);
  return handled && before != typed_text(self);
}

bool type_ahead(ZovIconView *self, GdkEventKey *event) {
  if (!priv(self).search.enabled || event->is_modifier)
    return false;
  ensure_popup(self);
  if (!types_text(self, event))
    return false;
  if (!start_search(self)) {
    gtk_entry_set_text(GTK_ENTRY(priv(self).search.entry), "");
    return false;
  }
  gtk_widget_grab_focus(GTK_WIDGET(self));
  return true;
}

void reset_search(ZovIconView *self) {
  auto &search = priv(self).search;
  search.text_changed.disconnect();
  search.hide_timer.cancel();
  search.entry = nullptr;
  if (Ref<GtkWidget> window = std::move(search.window))
    gtk_widget_destroy(window);
  zov_icon_view_set_search_equal_func(self, nullptr, nullptr, nullptr);
  zov_icon_view_set_search_position_func(self, nullptr, nullptr, nullptr);
}

void install_search(ZovIconViewClass *klass) {
  klass->start_interactive_search = slot<start_search>;
}

bool zov_icon_view_get_enable_search(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), false);
  return priv(icon_view).search.enabled;
}

void zov_icon_view_set_enable_search(ZovIconView *icon_view, bool enable_search) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  store_property(icon_view, priv(icon_view).search.enabled, enable_search, "enable-search");
}

int zov_icon_view_get_search_column(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).search.column;
}

void zov_icon_view_set_search_column(ZovIconView *icon_view, int search_column) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  g_return_if_fail(search_column >= -1);
  store_property(icon_view, priv(icon_view).search.column, search_column, "search-column");
}

ZovIconViewSearchEqualFunc zov_icon_view_get_search_equal_func(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), nullptr);
  return priv(icon_view).search.equal.function;
}

void zov_icon_view_set_search_equal_func(ZovIconView *icon_view, ZovIconViewSearchEqualFunc search_equal_func,
                                         gpointer search_equal_data, GDestroyNotify search_equal_destroy) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  g_return_if_fail(search_equal_func != NULL || (search_equal_data == NULL && search_equal_destroy == NULL));
  priv(icon_view).search.equal = {search_equal_func ? search_equal_func : differs_in_prefix,
                                  search_equal_data, search_equal_destroy};
}

ZovIconViewSearchPositionFunc zov_icon_view_get_search_position_func(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), nullptr);
  return priv(icon_view).search.position.function;
}

void zov_icon_view_set_search_position_func(ZovIconView *icon_view,
                                            ZovIconViewSearchPositionFunc search_position_func,
                                            gpointer search_position_data,
                                            GDestroyNotify search_position_destroy) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  g_return_if_fail(search_position_func != NULL ||
                   (search_position_data == NULL && search_position_destroy == NULL));
  priv(icon_view).search.position = {search_position_func ? search_position_func : place_below_view,
                                     search_position_data, search_position_destroy};
}
