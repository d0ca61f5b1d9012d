// What surrounds the view: menu bar, toolbar, location bars, side pane and status bar; and the window's size.
#include "app/core/lorvan-component.h"
#include "app/dialogs/lorvan-throbber.h"
#include "app/location/lorvan-location-buttons.h"
#include "app/location/lorvan-location-entry.h"
#include "app/panes/lorvan-shortcuts-pane.h"
#include "app/panes/lorvan-tree-pane.h"
#include "app/views/lorvan-standard-view.h"
#include "app/window/lorvan-statusbar.h"
#include "app/window/lorvan-window-private.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"

constexpr int kViewSpacing = 6;
constexpr guint kSaveGeometryDelay = 1000;

namespace {

// The numbers are places in the table, and kRowCount, one more than the last row, is 7. Rows
// without a name here stay empty.
enum Row { kMenuRow = 0, kToolbarRow = 1, kPanedRow = 4, kStatusbarRow = 6, kRowCount };

// The type is stored as a function because GObject types are registered at run time, so their
// numbers cannot stand in a constant table.
struct LocationBarKind {
  GType (*type)();
  const char *preference;
  const char *toggle;
};

struct SidePaneKind {
  GType (*type)();
  const char *toggle;
};

}  // namespace

// The last one that is shown goes into the toolbar.
constexpr LocationBarKind kLocationBars[] = {
    {lorvan_location_buttons_get_type, "show-buttons-location-bar", "view-location-selector-pathbar"},
    {lorvan_location_entry_get_type, "show-entry-location-bar", "view-location-selector-toolbar"},
};

// The first entry is also the pane that window_toggle_side_pane falls back on.
constexpr SidePaneKind kSidePanes[] = {
    {lorvan_shortcuts_pane_get_type, "view-side-pane-shortcuts"},
    {lorvan_tree_pane_get_type, "view-side-pane-tree"},
};

static void add_row(LorvanWindow *self, Row row, GtkWidget *widget) {
  // Every row takes the full width, but only the row with the panes grows in height when the
  // window does.
  GtkAttachOptions fill = GTK_EXPAND | GTK_FILL;
  gtk_table_attach(priv(self).table, widget, 0, 1, row, row + 1, fill, row == kPanedRow ? fill : GTK_FILL, 0,
                   0);
  gtk_widget_show(widget);
}

// Gives a part what it needs to work with the window: the menus, the current folder and the view's
// selection. A part that is made before there is a view gets no selection from here.
static void connect_component(LorvanWindow *self, GtkWidget *part) {
  lorvan_component_set_ui_manager(LORVAN_COMPONENT(part), priv(self).ui_manager);
  window_connect_navigator(self, part);
  if (priv(self).view)
    zov_binding_new(priv(self).view, "selected-files", part, "selected-files");
}

static GtkWidget *create_location_bar(LorvanWindow *self, GType type) {
  GtkWidget *bar = gtk_widget_new(type, "visible", TRUE, nullptr);
  connect_component(self, bar);
  connect_for_life(bar, "popup-folder-menu", [self] {
    // The bar can be there before the view is, so a request for the folder menu may find none and
    // is then dropped.
    if (GtkWidget *view = priv(self).view)
      lorvan_standard_view_popup_folder_menu(LORVAN_STANDARD_VIEW(view));
  });
  return bar;
}

static void put_into_toolbar(GtkToolbar *toolbar, GtkWidget *bar) {
  GtkToolItem *holder = gtk_tool_item_new();
  gtk_tool_item_set_expand(holder, TRUE);
  gtk_container_add(GTK_CONTAINER(holder), bar);
  // The toolbar comes from the UI manager and is used again after a rebuild. The separator and the
  // holder are therefore tied to the bar's end; otherwise an empty pair would stay behind each
  // time. The weak pointer covers the case that the toolbar has destroyed them first.
  for (GtkToolItem *item : {gtk_separator_tool_item_new(), holder}) {
    gtk_toolbar_insert(toolbar, item, -1);
    gtk_widget_show(GTK_WIDGET(item));
    connect_for_life(bar, "destroy", [item = Weak(GTK_WIDGET(item))] {
      if (item)
        gtk_widget_destroy(item);
    });
  }
}

static void remove_location_bars(LorvanWindow *self) {
  auto &window = priv(self);
  // The entries are expected to be null once their bars are destroyed, as rebuild_location_bars
  // sets just those that are switched on and then places whatever it finds.
  for (GtkWidget *bar : window.location_bars) {
    if (bar)
      gtk_widget_destroy(bar);
  }
  if (window.toolbar)
    gtk_container_remove(GTK_CONTAINER(window.table), window.toolbar);
  // The toolbar was taken out of the table and not destroyed, because the UI manager owns it and
  // hands it out again at the next rebuild.
  window.toolbar.reset();
}

static void rebuild_location_bars(LorvanWindow *self) {
  auto &window = priv(self);
  remove_location_bars(self);
  if (window_is_toggled(self, "view-toolbar")) {
    window.toolbar = gtk_ui_manager_get_widget(window.ui_manager, "/location-toolbar");
    gtk_toolbar_set_style(GTK_TOOLBAR(window.toolbar.get()), GTK_TOOLBAR_ICONS);
    add_row(self, kToolbarRow, window.toolbar);
  }

  // Two passes are needed, because the last bar is not known until all have been considered. With
  // both bars on, the buttons go above the view and the entry into the toolbar; with the buttons
  // alone, they go into the toolbar. Without a toolbar, every bar goes above the view.
  GtkWidget *last = nullptr;
  for (size_t i = 0; i < std::size(kLocationBars); i++) {
    if (window_is_toggled(self, kLocationBars[i].toggle))
      window.location_bars[i] = last = create_location_bar(self, kLocationBars[i].type());
  }
  for (GtkWidget *bar : window.location_bars) {
    if (bar && bar == last && window.toolbar)
      put_into_toolbar(GTK_TOOLBAR(window.toolbar.get()), bar);
    else if (bar)
      gtk_box_pack_start(window.view_box, bar, FALSE, FALSE, 0);
  }
}

static void rebuild_statusbar(LorvanWindow *self) {
  auto &window = priv(self);
  if (window.statusbar)
    gtk_widget_destroy(window.statusbar);
  if (!window_is_toggled(self, "view-statusbar"))
    return;
  window.statusbar = lorvan_statusbar_new();
  add_row(self, kStatusbarRow, window.statusbar);
  if (window.view)
    zov_binding_new(window.view, "statusbar-text", window.statusbar, "text");
}

// The toggle starts as the preference has it; from then on the preference and the layout follow the toggle.
static void link_toggle(LorvanWindow *self, const char *toggle, const char *preference,
                        void (*rebuild)(LorvanWindow *)) {
  auto &window = priv(self);
  // Set before the handler is connected, so that the starting state neither writes the preference
  // back nor causes a rebuild. That is why window_build_layout calls the rebuild functions itself.
  window_set_toggled(self, toggle, get_property<bool>(window.preferences, preference));
  window.connections.add(window_action(self, toggle), "activate", [=] {
    g_object_set(priv(self).preferences, preference, window_is_toggled(self, toggle), nullptr);
    rebuild(self);
  });
}

// With null, there is no side pane.
static void show_side_pane(LorvanWindow *self, const SidePaneKind *kind) {
  auto &window = priv(self);
  // Setting the toggles below activates their actions, whose handlers call this function again.
  // The flag makes those inner calls return at once.
  if (std::exchange(window.updating_toggles, true))
    return;
  // Makes the toggles exclude each other. The comparison is by address, so the argument has to
  // point into kSidePanes; null switches them all off.
  for (const SidePaneKind &other : kSidePanes)
    window_set_toggled(self, other.toggle, &other == kind);
  window.updating_toggles = false;

  // The old pane has to go first, as the left side of a GtkPaned holds a single child.
  if (window.side_pane)
    gtk_widget_destroy(window.side_pane);
  if (kind) {
    GtkWidget *pane = gtk_widget_new(kind->type(), "visible", TRUE, nullptr);
    window.side_pane = pane;
    zov_binding_new(self, "show-hidden", pane, "show-hidden");
    connect_component(self, pane);
    gtk_paned_pack1(window.paned, pane, FALSE, FALSE);
  }
  // Without a pane, the name stored is that of G_TYPE_NONE, "void". It matches no entry in
  // find_side_pane, so the next window starts without a pane too.
  g_object_set(window.preferences, "last-side-pane", g_type_name(kind ? kind->type() : G_TYPE_NONE), nullptr);
}

static const SidePaneKind *find_side_pane(const std::string &type_name) {
  for (const SidePaneKind &kind : kSidePanes) {
    if (type_name == g_type_name(kind.type()))
      return &kind;
  }
  return nullptr;
}

static const SidePaneKind *last_side_pane(LorvanWindow *self) {
  return find_side_pane(get_property<std::string>(priv(self).preferences, "last-side-pane"));
}

bool window_toggle_side_pane(LorvanWindow *self) {
  auto &window = priv(self);
  if (window.side_pane) {
    // Remembered here because closing the pane overwrites the preference with a name that stands
    // for none. Opening it again tries this type first, then the preference, then the first kind
    // in the table.
    window.side_pane_type = G_OBJECT_TYPE(window.side_pane.get());
    show_side_pane(self, nullptr);
  } else if (!window.desktop) {
    const SidePaneKind *kind = find_side_pane(g_type_name(window.side_pane_type));
    if (!kind)
      kind = last_side_pane(self);
    show_side_pane(self, kind ? kind : &kSidePanes[0]);
  }
  return true;
}

static void build_side_pane(LorvanWindow *self) {
  auto &window = priv(self);
  // The stored position is applied before the binding is made, so that the binding starts from it
  // and not from the position of a new GtkPaned.
  gtk_paned_set_position(window.paned, get_property<int>(window.preferences, "last-separator-position"));
  zov_binding_new(window.paned, "position", window.preferences, "last-separator-position");

  // The pane is shown before the handlers below are connected, so setting its toggle does not lead
  // back here.
  if (const SidePaneKind *kind = last_side_pane(self))
    show_side_pane(self, kind);
  for (const SidePaneKind &kind : kSidePanes)
    window.connections.add(window_action(self, kind.toggle), "activate", [self, &kind] {
      show_side_pane(self, window_is_toggled(self, kind.toggle) ? &kind : nullptr);
    });
}

static void build_menu_bar(LorvanWindow *self) {
  auto &window = priv(self);
  window.throbber = lorvan_throbber_new();
  // The throbber sits at the far end of the menu bar inside an item that is insensitive, so it can
  // be seen but not chosen.
  GtkWidget *item = gtk_widget_new(GTK_TYPE_MENU_ITEM, "sensitive", FALSE, "right-justified", TRUE, "child",
                                   window.throbber.get(), nullptr);
  gtk_widget_show_all(item);

  GtkWidget *menu_bar = gtk_ui_manager_get_widget(window.ui_manager, "/main-menu");
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), item);
  add_row(self, kMenuRow, menu_bar);
}

static void cover_screen(GtkWindow *window) {
  GdkScreen *screen = gtk_window_get_screen(window);
  GdkGeometry geometry{};
  // Equal minimum and maximum sizes fix the window to the screen: at 1920 by 1080, the window
  // manager is told to allow no other size.
  geometry.min_width = geometry.max_width = geometry.base_width = gdk_screen_get_width(screen);
  geometry.min_height = geometry.max_height = geometry.base_height = gdk_screen_get_height(screen);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DESKTOP);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE | GDK_HINT_BASE_SIZE));
}

void window_build_layout(LorvanWindow *self) {
  auto &window = priv(self);
  window.table = GTK_TABLE(gtk_table_new(kRowCount, 1, FALSE));
  window.paned = GTK_PANED(gtk_hpaned_new());
  window.view_box = GTK_BOX(gtk_vbox_new(FALSE, kViewSpacing));
  gtk_paned_pack2(window.paned, GTK_WIDGET(window.view_box), TRUE, FALSE);
  add_row(self, kPanedRow, GTK_WIDGET(window.paned));
  gtk_widget_show_all(GTK_WIDGET(window.table));
  gtk_container_add(GTK_CONTAINER(self), GTK_WIDGET(window.table));
  // The desktop gets no bars, no side pane and no linked toggles. Code that uses these parts has
  // to allow for their being null.
  if (window.desktop) {
    cover_screen(GTK_WINDOW(self));
    return;
  }

  // No folder is known yet, so this applies the size from the preferences.
  window_restore_geometry(self, nullptr);
  build_menu_bar(self);
  for (const LocationBarKind &kind : kLocationBars)
    link_toggle(self, kind.toggle, kind.preference, rebuild_location_bars);
  link_toggle(self, "view-toolbar", "show-toolbar", rebuild_location_bars);
  link_toggle(self, "view-statusbar", "last-statusbar-visible", rebuild_statusbar);
  // Runs after all the toggles have been set, since it reads "view-toolbar" as well as the toggles
  // of the bars.
  rebuild_location_bars(self);
  build_side_pane(self);
  rebuild_statusbar(self);
}

// The position comes before the size: "200x100,800x600" means x 200, y 100, width 800 and height
// 600. A folder without the entry yields an empty text, from which sscanf reads no numbers. A size
// of zero or less is refused, because a window cannot be resized to it.
static std::optional<GdkRectangle> stored_geometry(LorvanFile *folder) {
  if (!folder)
    return std::nullopt;
  std::string text = lorvan_file_get_metadata(folder, LORVAN_METAFILE_KEY_GEOMETRY, "");
  GdkRectangle area;
  if (sscanf(text.c_str(), "%dx%d,%dx%d", &area.x, &area.y, &area.width, &area.height) != 4 ||
      area.width <= 0 || area.height <= 0)
    return std::nullopt;
  return area;
}

// A folder's own geometry sets size and position; the preferences hold a size only, so the
// fallback leaves the position alone.
void window_restore_geometry(LorvanWindow *self, LorvanFile *folder) {
  if (auto area = stored_geometry(folder)) {
    gtk_window_resize(GTK_WINDOW(self), area->width, area->height);
    gtk_window_move(GTK_WINDOW(self), area->x, area->y);
    return;
  }
  gtk_window_resize(GTK_WINDOW(self), get_property<int>(priv(self).preferences, "last-window-width"),
                    get_property<int>(priv(self).preferences, "last-window-height"));
}

static void save_geometry(LorvanWindow *self) {
  auto &window = priv(self);
  GtkWidget *widget = GTK_WIDGET(self);
  // A size that belongs to one folder, or to a maximized or fullscreen window, must not become the
  // default for others. Visibility is tested before the state, because a widget that was never
  // shown may have no GdkWindow to ask.
  if (!get_property<bool>(window.preferences, "misc-remember-geometry") ||
      stored_geometry(window.current_directory) || !zov_widget_get_visible(widget) ||
      gdk_window_get_state(zov_widget_get_window(widget)) &
          (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))
    return;
  int width, height;
  gtk_window_get_size(GTK_WINDOW(self), &width, &height);
  g_object_set(window.preferences, "last-window-width", width, "last-window-height", height, nullptr);
}

// The size is read when the timer fires and not at the time of the call, so what is saved is the
// size that the window has by then.
void window_save_geometry_soon(LorvanWindow *self) {
  // The screen's size is no size for the next ordinary window.
  if (!priv(self).desktop)
    priv(self).geometry_timer.after(kSaveGeometryDelay, G_PRIORITY_LOW, [self] { save_geometry(self); });
}
