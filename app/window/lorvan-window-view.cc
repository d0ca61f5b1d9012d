// Which view the window shows, with which flags and zoom level, and what a folder has stored of these.
#include <algorithm>

#include "app/core/lorvan-folder.h"
#include "app/core/lorvan-view.h"
#include "app/views/lorvan-compact-view.h"
#include "app/views/lorvan-details-view.h"
#include "app/views/lorvan-icon-view.h"
#include "app/views/lorvan-thumbnails-view.h"
#include "app/window/lorvan-window-private.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"

// Chooses, builds and replaces the widget that lists the files, and keeps its flags and zoom level
// in step with the menu and with what a folder has stored. On a change of folder,
// window_choose_view comes first and may replace the view; window_apply_folder_settings follows
// once the view has its folder. A choice in the menu reaches replace_view through the radio
// group's signal instead. Settings taken from a folder are marked as such in the window's state,
// so that the next folder without any gets the window's own back.
constexpr char kNoViewType[] = "void";

namespace {

// One row for each kind of view: how to build it and how the menu offers it. `flags` is what a new
// view of the kind starts with.
struct ViewKind {
  GType (*type)();
  const char *action;
  const char *label;
  const char *tooltip;
  const char *accelerator;
  int flags = kDefaultViewFlags;
};

}  // namespace

// The first is the one to fall back on. A radio action's value is the index of its row.
constexpr ViewKind kViewKinds[] = {
    {lorvan_icon_view_get_type, "view-as-icons", N_("View as _Icons"),
     N_("Display folder content in an icon view"), "<control><alt>i"},
    {lorvan_details_view_get_type, "view-as-detailed-list", N_("View as _Detailed List"),
     N_("Display folder content in a detailed list view"), "<control><alt>d"},
    {lorvan_compact_view_get_type, "view-as-compact-list", N_("View as _Compact List"),
     N_("Display folder content in a compact list view"), "<control><alt>l"},
    {lorvan_thumbnails_view_get_type, "view-as-thumbnails", N_("View as _Thumbnails"),
     N_("Display folder content with one thumbnail for each file"), "<control><alt>t",
     kDefaultViewFlags | kViewMetadata | kViewThumbnails},
};

// Ties each toggle action to its bit; show_view_flags reads the pairs one way and toggle_view_flag
// the other.
constexpr std::pair<const char *, int> kFlagToggles[] = {
    {"show-icon", kViewIcons},
    {"show-name", kViewNames},
    {"show-metadata", kViewMetadata},
    {"show-thumbnail", kViewThumbnails},
    {"light-selection-apparence", kViewLightSelection},
};

// Needs a view; callers make sure that there is one.
static int get_view_flags(LorvanWindow *self) {
  return get_property<int>(priv(self).view, "view-flags");
}

static void set_view_flags(LorvanWindow *self, int flags) {
  // An equal value is not set again, which spares the view a needless change and the toggles
  // another update.
  if (flags != get_view_flags(self))
    g_object_set(priv(self).view, "view-flags", flags, nullptr);
}

static void show_view_flags(LorvanWindow *self) {
  // Setting a toggle activates its action just as a click does. The mark makes toggle_view_flag
  // ignore these activations, so it must stay set until the loop is done.
  priv(self).updating_toggles = true;
  for (auto [name, bit] : kFlagToggles)
    window_set_toggled(self, name, get_view_flags(self) & bit);
  priv(self).updating_toggles = false;
}

static void toggle_view_flag(LorvanWindow *self, const char *name, int bit) {
  if (priv(self).updating_toggles || !priv(self).view)
    return;
  int flags = window_is_toggled(self, name) ? get_view_flags(self) | bit : get_view_flags(self) & ~bit;
  // A view must show icons or names, or its files could not be seen. If names alone are shown and
  // the user turns them off, the view keeps its flags and show_view_flags switches the toggle back
  // on.
  if (flags & (kViewIcons | kViewNames))
    set_view_flags(self, flags);
  else
    show_view_flags(self);
}

static std::optional<int> stored_number(LorvanFile *folder, LorvanMetafileKey key) {
  int number;
  // Text that starts with no number, or with a negative one, counts as nothing stored: "48" gives
  // 48, "-1" gives none.
  if (sscanf(lorvan_file_get_metadata(folder, key, "").c_str(), "%d", &number) != 1 || number < 0)
    return std::nullopt;
  return number;
}

static void apply_folder_flags(LorvanWindow *self) {
  auto &window = priv(self);
  auto stored = stored_number(window.current_directory, LORVAN_METAFILE_KEY_VIEW_FLAGS);
  if (stored && *stored < kMaxViewFlags) {
    // value_or keeps the first flags remembered. Suppose the view has 3 and two folders in a row
    // store 1 and 2: the second visit must not remember 1, so that a third folder without flags
    // gets 3 back.
    window.own_view_flags = window.own_view_flags.value_or(get_view_flags(self));
    set_view_flags(self, *stored);
  } else if (window.own_view_flags) {
    // Takes the remembered flags and empties the slot in one step, so they are restored only once.
    set_view_flags(self, *std::exchange(window.own_view_flags, {}));
  }
}

static void apply_folder_zoom(LorvanWindow *self) {
  auto &window = priv(self);
  auto size = stored_number(window.current_directory, LORVAN_METAFILE_KEY_ICON_SIZE);
  // Remembers whether the last level came from a folder while noting whether this one does.
  bool was_stored = std::exchange(window.folder_zoom_level, size.has_value());
  if (size) {
    // Only on leaving a folder that had its own size does the level go back to the preference,
    // which belongs to the view's class. Between two folders without one, the level stays as the
    // user left it.
    lorvan_window_set_zoom_level(self, lorvan_icon_size_to_zoom_level(*size));
  } else if (was_stored) {
    const char *preference = LORVAN_STANDARD_VIEW_GET_CLASS(window.view)->zoom_level_property_name;
    lorvan_window_set_zoom_level(self, get_property<LorvanZoomLevel>(window.preferences, preference));
  }
}

void window_apply_folder_settings(LorvanWindow *self) {
  // Without a folder there is nothing to read, and without a view nothing to set; the helpers
  // below check neither.
  if (!priv(self).current_directory || !priv(self).view)
    return;
  apply_folder_flags(self);
  apply_folder_zoom(self);
}

static void show_loading(LorvanWindow *self) {
  // The cursor belongs to the window's GdkWindow, which does not exist before it is realized.
  if (zov_widget_get_realized(GTK_WIDGET(self)))
    zov_widget_show_busy_cursor(GTK_WIDGET(self), lorvan_view_get_loading(LORVAN_VIEW(priv(self).view)));
}

static void connect_view(LorvanWindow *self, GtkWidget *view) {
  auto &window = priv(self);
  window.view_connections.add(view, "notify::loading", [self] { show_loading(self); });
  window.view_connections.add(view, "notify::view-flags", [self] { show_view_flags(self); });
  window.view_connections.add(view, "start-open-location",
                              [self](const char *text) { window_open_location(self, text); });

  // Zoom goes both ways, since either side may change it; lorvan_window_set_zoom_level stops at an
  // equal value, so the two do not echo each other. Hidden files go only from window to view.
  zov_mutual_binding_new(view, "zoom-level", self, "zoom-level");
  zov_binding_new(self, "show-hidden", view, "show-hidden");
  window_connect_navigator(self, view);

  auto feed = [view](const char *source, gpointer part, const char *target) {
    // The parts around the view are optional, and a null one is passed over.
    if (part)
      zov_binding_new(view, source, part, target);
  };
  feed("loading", window.throbber, "animated");
  feed("statusbar-text", window.statusbar, "text");
  feed("selected-files", window.launcher, "selected-files");
  feed("selected-files", window.side_pane, "selected-files");
  for (GtkWidget *bar : window.location_bars)
    feed("selected-files", bar, "selected-files");
}

static void replace_view(LorvanWindow *self, const ViewKind &kind) {
  auto &window = priv(self);
  // Read before the old view is destroyed. During a change of folder current_directory is null
  // here, so the old folder's position is not carried into the new one.
  auto first_visible = window.current_directory ? window_first_visible_file(self) : nullptr;

  // Held meanwhile, the folder is not listed again.
  auto folder = window.current_directory ? lorvan_folder_get_for_file(window.current_directory) : nullptr;
  if (window.view) {
    // Disconnected first, so that nothing the dying view emits reaches handlers that expect a
    // working one.
    window.view_connections.clear();
    gtk_widget_destroy(window.view);
    // GtkUIManager applies changes later, when idle. This finishes them now, before the new view
    // is given the same manager.
    gtk_ui_manager_ensure_update(window.ui_manager);
  }

  GtkWidget *view =
      gtk_widget_new(kind.type(), "ui-manager", window.ui_manager.get(), "view-flags", kind.flags, nullptr);
  window.view = view;
  // The remembered flags belonged to the old view; kept, they would later be forced on this one.
  window.own_view_flags.reset();
  gtk_box_pack_end(window.view_box, view, TRUE, TRUE, 0);
  connect_view(self, view);
  show_view_flags(self);
  // Covers a switch of view within a folder, whose stored flags hold for the new view too. During
  // a change of folder window_apply_folder_settings does this later.
  if (window.current_directory)
    apply_folder_flags(self);

  gtk_widget_show(view);
  gtk_widget_grab_focus(view);
  if (first_visible)
    lorvan_window_scroll_to_file(self, first_visible, false, true, 0, 0);
  // A view that a folder chose is not the user's general taste, so it does not become the one for
  // other folders.
  if (!window.desktop && !window.folder_view_type)
    g_object_set(window.preferences, "last-view", G_OBJECT_TYPE_NAME(view), nullptr);
}

static const ViewKind &view_kind_for(LorvanWindow *self, LorvanFile *folder) {
  auto &window = priv(self);
  auto is_choice = [](const std::string &name) { return !name.empty() && name != kNoViewType; };
  std::string name = lorvan_file_get_metadata(folder, LORVAN_METAFILE_KEY_VIEW_TYPE, "");
  window.folder_view_type = is_choice(name);
  // Asks in order the folder, the default and the last view used, and stops at the first real
  // choice. With nothing stored and a default of "void", the last view decides.
  for (const char *preference : {"default-view", "last-view"}) {
    if (!is_choice(name))
      name = get_property<std::string>(window.preferences, preference);
  }
  for (const ViewKind &kind : kViewKinds) {
    // The stored name is the view's GType name, as window_save_folder_settings and replace_view
    // write it. A name that matches no row falls through to the first.
    if (name == g_type_name(kind.type()))
      return kind;
  }
  return kViewKinds[0];
}

void window_choose_view(LorvanWindow *self, LorvanFile *folder) {
  const ViewKind &kind = priv(self).desktop ? kViewKinds[0] : view_kind_for(self, folder);
  // With a view in place, a change of the radio action runs replace_view through its "changed"
  // signal; if the same kind is already active, the view stays. That handler does nothing without
  // a view, so the first one is built below, and only once.
  window_set_toggled(self, kind.action, true);
  if (!priv(self).view)
    replace_view(self, kind);
}

void window_add_view_actions(LorvanWindow *self) {
  auto &window = priv(self);
  GSList *group = nullptr;
  for (const ViewKind &kind : kViewKinds) {
    auto action =
        adopt(gtk_radio_action_new(kind.action, _(kind.label), _(kind.tooltip), nullptr, &kind - kViewKinds));
    // Each action joins the group of those before it; the group is fetched again because its list
    // has a new head after each addition.
    gtk_radio_action_set_group(action, group);
    group = gtk_radio_action_get_group(action);
    gtk_action_group_add_action_with_accel(window.action_group, GTK_ACTION(action.get()),
                                           window.desktop ? "" : kind.accelerator);
  }
  // The desktop keeps its one kind of view, so nothing is connected for it.
  if (window.desktop)
    return;

  // GTK emits "changed" on every member of a radio group, so one connection is enough; more would
  // replace the view several times.
  GtkAction *any = window_action(self, kViewKinds[0].action);
  window.connections.add(any, "changed", [self](GtkRadioAction *current) {
    if (priv(self).view)
      replace_view(self, kViewKinds[gtk_radio_action_get_current_value(current)]);
  });
  for (const auto &toggle : kFlagToggles)
    window.connections.add(window_action(self, toggle.first), "activate",
                           [self, &toggle] { toggle_view_flag(self, toggle.first, toggle.second); });
}

Ref<LorvanFile> window_first_visible_file(LorvanWindow *self) {
  Ref<LorvanFile> file;
  if (GtkWidget *view = priv(self).view)
    lorvan_view_get_visible_range(LORVAN_VIEW(view), &file, nullptr);
  return file;
}

static std::string describe_geometry(GtkWindow *window) {
  int x, y, width, height;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &width, &height);
  // Position first, then size: a window at 10, 20 of 800 by 600 gives "10x20,800x600".
  return strprintf("%dx%d,%dx%d", x, y, width, height);
}

void window_save_folder_settings(LorvanWindow *self, LorvanMetafileScope scopes) {
  auto &window = priv(self);
  if (!window.current_directory || !window.view)
    return;
  auto store = [&](LorvanMetafileKey key, const std::string &value, const char *default_value) {
    lorvan_file_set_metadata(window.current_directory, key, value.c_str(), default_value, scopes);
  };
  store(LORVAN_METAFILE_KEY_VIEW_TYPE, G_OBJECT_TYPE_NAME(window.view.get()), kNoViewType);
  store(LORVAN_METAFILE_KEY_ICON_SIZE, std::to_string(lorvan_zoom_level_to_icon_size(window.zoom_level)),
        "32");
  store(LORVAN_METAFILE_KEY_VIEW_FLAGS, std::to_string(get_view_flags(self)), "3");
  // Position and size are kept for this very folder only, not when a wider scope is stored.
  if (scopes == LORVAN_METAFILE_SCOPE_SELF)
    store(LORVAN_METAFILE_KEY_GEOMETRY, describe_geometry(GTK_WINDOW(self)), "");

  // From now on these are the folder's, and are left behind with it.
  window.folder_view_type = true;
  // Reads the settings back, so that own_view_flags and folder_zoom_level match what the folder
  // now stores.
  window_apply_folder_settings(self);
}
