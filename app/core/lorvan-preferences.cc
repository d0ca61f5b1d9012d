#include "app/core/lorvan-preferences.h"

#include <array>

#include "util/vusk-rc.h"
#include "vfs/lorvan-vfs-monitor.h"

constexpr char kResource[] = "Lorvan/lorvanrc";
constexpr char kGroup[] = "Configuration";
constexpr GParamFlags kFlags = G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY | G_PARAM_STATIC_STRINGS;

// A property's nick is its key in the file.
static GParamSpec *flag(const char *name, const char *key, bool initial) {
  return g_param_spec_boolean(name, key, name, initial, kFlags);
}

static GParamSpec *text(const char *name, const char *key, const char *initial) {
  return g_param_spec_string(name, key, name, initial, kFlags);
}

static GParamSpec *number(const char *name, const char *key, int minimum, int initial) {
  return g_param_spec_int(name, key, name, minimum, G_MAXINT, initial, kFlags);
}

static GParamSpec *duration(const char *name, const char *key, guint initial) {
  return g_param_spec_uint(name, key, name, 0, G_MAXUINT, initial, kFlags);
}

static GParamSpec *choice(const char *name, const char *key, GType type, int initial) {
  return g_param_spec_enum(name, key, name, type, initial, kFlags);
}

static GParamSpec *zoom(const char *name, const char *key, LorvanZoomLevel initial) {
  return choice(name, key, lorvan_zoom_level_get_type(), initial);
}

static const auto &settings() {
  static const std::array table = {
      text("default-view", "DefaultView", "void"),
      zoom("last-compact-view-zoom-level", "LastCompactViewZoomLevel", LORVAN_ZOOM_LEVEL_SMALLEST),
      text("last-details-view-column-order", "LastDetailsViewColumnOrder",
           "LORVAN_COLUMN_NAME,LORVAN_COLUMN_SIZE,LORVAN_COLUMN_TYPE,LORVAN_COLUMN_DATE_MODIFIED"),
      text("last-details-view-column-widths", "LastDetailsViewColumnWidths", ""),
      flag("last-details-view-fixed-columns", "LastDetailsViewFixedColumns", false),
      text("last-details-view-visible-columns", "LastDetailsViewVisibleColumns",
           "LORVAN_COLUMN_DATE_MODIFIED,LORVAN_COLUMN_NAME,LORVAN_COLUMN_SIZE,LORVAN_COLUMN_TYPE"),
      zoom("last-details-view-zoom-level", "LastDetailsViewZoomLevel", LORVAN_ZOOM_LEVEL_SMALLER),
      zoom("last-icon-view-zoom-level", "LastIconViewZoomLevel", LORVAN_ZOOM_LEVEL_NORMAL),
      zoom("last-thumbnails-view-zoom-level", "LastThumbnailsViewZoomLevel", LORVAN_ZOOM_LEVEL_WAV2),
      text("last-location-bar", "LastLocationBar", "LorvanLocationButtons"),
      number("last-separator-position", "LastSeparatorPosition", 0, 170),
      flag("last-show-hidden", "LastShowHidden", false),
      text("last-side-pane", "LastSidePane", "LorvanShortcutsPane"),
      choice("last-sort-column", "LastSortColumn", lorvan_column_get_type(), LORVAN_COLUMN_NAME),
      choice("last-sort-order", "LastSortOrder", GTK_TYPE_SORT_TYPE, GTK_SORT_ASCENDING),
      flag("last-statusbar-visible", "LastStatusbarVisible", true),
      text("last-view", "LastView", "LorvanIconView"),
      number("last-window-height", "LastWindowHeight", 1, 480),
      number("last-window-width", "LastWindowWidth", 1, 640),
      flag("misc-volume-management", "MiscVolumeManagement", true),
      flag("misc-case-sensitive", "MiscCaseSensitive", false),
      choice("misc-date-style", "MiscDateStyle", lorvan_date_style_get_type(), LORVAN_DATE_STYLE_SIMPLE),
      flag("misc-folders-first", "MiscFoldersFirst", true),
      flag("misc-horizontal-wheel-navigates", "MiscHorizontalWheelNavigates", false),
      choice("misc-recursive-permissions", "MiscRecursivePermissions",
             lorvan_recursive_permissions_get_type(), LORVAN_RECURSIVE_PERMISSIONS_ASK),
      flag("misc-remember-geometry", "MiscRememberGeometry", true),
      flag("misc-show-about-templates", "MiscShowAboutTemplates", true),
      flag("misc-single-click", "MiscSingleClick", false),
      duration("misc-single-click-timeout", "MiscSingleClickTimeout", 500),
      flag("misc-text-beside-icons", "MiscTextBesideIcons", false),
      flag("shortcuts-icon-emblems", "ShortcutsIconEmblems", true),
      choice("shortcuts-icon-size", "ShortcutsIconSize", lorvan_icon_size_get_type(),
             LORVAN_ICON_SIZE_SMALLER),
      flag("tree-icon-emblems", "TreeIconEmblems", true),
      choice("tree-icon-size", "TreeIconSize", lorvan_icon_size_get_type(), LORVAN_ICON_SIZE_SMALLEST),
      flag("always-new-window", "AlwaysNewWindow", false),
      flag("in-new-process", "InNewProcess", false),
      flag("show-toolbar", "ShowToolbar", false),
      flag("rox-backspace", "RoxBackspace", false),
      flag("mouseup-menu", "MouseUpMenu", false),
      flag("sane-wheel-zoom", "SaneWheelZoom", false),
      flag("show-buttons-location-bar", "ShowButtonsLocationBar", false),
      flag("show-entry-location-bar", "ShowEntryLocationBar", true),
  };
  return table;
}

namespace {

struct Setting {
  GParamSpec *pspec;
  Value value;
  bool unsaved = false;  // changed here, so the file has no say on it until it is stored
};

}  // namespace

struct LorvanPreferencesPrivate {
  std::vector<Setting> settings;
  Watch watch;
  Source pending_load;
  Source pending_store;
};

ZOV_DEFINE_TYPE(LorvanPreferences, lorvan_preferences, G_TYPE_OBJECT)

static std::optional<Value> parse(GParamSpec *pspec, const char *entry) {
  if (G_IS_PARAM_SPEC_ENUM(pspec) && !g_enum_get_value_by_name(G_PARAM_SPEC_ENUM(pspec)->enum_class, entry))
    return std::nullopt;

  Value source(G_TYPE_STRING), result(pspec->value_type);
  value_set(source.get(), entry);
  if (!g_value_transform(source.get(), result.get())) {
    g_warning("Failed to load property \"%s\"", pspec->name);
    return std::nullopt;
  }
  g_param_value_validate(pspec, result.get());
  return result;
}

static bool differs(const Setting &setting, const GValue *value) {
  return g_param_values_cmp(setting.pspec, setting.value.get(), value) != 0;
}

// The caller has frozen the notifications, so that no listener runs while the file is open.
static void read_settings(LorvanPreferences *self, VuskRc *rc) {
  vusk_rc_set_group(rc, kGroup);
  for (Setting &setting : priv(self).settings) {
    const char *entry = vusk_rc_read_entry_untranslated(rc, g_param_spec_get_nick(setting.pspec));
    if (!entry || setting.unsaved)
      continue;
    if (auto value = parse(setting.pspec, entry); value && differs(setting, value->get())) {
      setting.value = std::move(*value);
      g_object_notify_by_pspec(G_OBJECT(self), setting.pspec);
    }
  }
}

static bool write_settings(LorvanPreferences *self, VuskRc *rc) {
  for (const Setting &setting : priv(self).settings) {
    Value entry(G_TYPE_STRING);
    if (g_value_transform(setting.value.get(), entry.get()) && g_value_get_string(entry.get()))
      vusk_rc_write_entry(rc, g_param_spec_get_nick(setting.pspec), g_value_get_string(entry.get()));
  }
  bool saved = vusk_rc_save(rc, nullptr);
  vusk_rc_rollback(rc);
  return saved;
}

static void load(LorvanPreferences *self) {
  g_object_freeze_notify(G_OBJECT(self));
  if (auto rc = vusk_rc_open_config(VUSK_RESOURCE_CONFIG, kResource, true))
    read_settings(self, rc.get());
  else
    g_warning("Failed to load lorvan preferences.");
  g_object_thaw_notify(G_OBJECT(self));
}

// Every key is written, so what another process has saved meanwhile is taken in first.
static bool merge_and_write(LorvanPreferences *self) {
  auto rc = vusk_rc_open_config(VUSK_RESOURCE_CONFIG, kResource, false);
  if (!rc)
    return false;
  read_settings(self, rc.get());
  return write_settings(self, rc.get());
}

static void store(LorvanPreferences *self) {
  g_object_freeze_notify(G_OBJECT(self));
  if (merge_and_write(self)) {
    for (Setting &setting : priv(self).settings)
      setting.unsaved = false;
  } else {
    g_warning("Failed to store lorvan preferences.");
  }
  g_object_thaw_notify(G_OBJECT(self));
}

static void change(LorvanPreferences *self, size_t index, const GValue *value) {
  auto &preferences = priv(self);
  Setting &setting = preferences.settings[index];
  if (!differs(setting, value))
    return;
  g_value_copy(value, setting.value.get());
  setting.unsaved = true;
  if (!preferences.pending_store)
    preferences.pending_store.when_idle(G_PRIORITY_LOW, [self] { store(self); });
  g_object_notify_by_pspec(G_OBJECT(self), setting.pspec);
}

// The watch stays through the program's own saves, which read back as no change, since a gap in it could
// lose another process's.
static void watch_file(LorvanPreferences *self) {
  auto filename = vusk_resource_save_location(VUSK_RESOURCE_CONFIG, kResource, true);
  auto path = filename ? lorvan_vfs_path_new(filename->c_str(), nullptr) : nullptr;
  if (!path)
    return;
  priv(self).watch = Watch::file(path, [self](LorvanVfsMonitorEvent event, LorvanVfsPath *) {
    if (event != LORVAN_VFS_MONITOR_EVENT_DELETED && !priv(self).pending_load)
      priv(self).pending_load.when_idle(G_PRIORITY_LOW, [self] { load(self); });
  });
}

static void dispose(LorvanPreferences *self) {
  auto &preferences = priv(self);
  if (preferences.pending_store)
    store(self);
  preferences.pending_store.cancel();
  preferences.pending_load.cancel();
  preferences.watch.cancel();
  G_OBJECT_CLASS(lorvan_preferences_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_preferences_class_init(LorvanPreferencesClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  lorvan_value_transforms_register();

  for (size_t index = 0; index < settings().size(); ++index) {
    auto get = [index](GObject *object, GValue *value) {
      g_value_copy(priv(LORVAN_PREFERENCES(object)).settings[index].value.get(), value);
    };
    auto set = [index](GObject *object, const GValue *value) {
      change(LORVAN_PREFERENCES(object), index, value);
    };
    define_property(klass, settings()[index], PropertyAccess{get, set});
  }
}

static void lorvan_preferences_init(LorvanPreferences *self) {
  for (GParamSpec *pspec : settings()) {
    Value initial(pspec->value_type);
    g_param_value_set_default(pspec, initial.get());
    priv(self).settings.push_back({pspec, std::move(initial)});
  }
  watch_file(self);
  load(self);
}

Ref<LorvanPreferences> lorvan_preferences_get() {
  return shared_instance<LorvanPreferences>(lorvan_preferences_get_type());
}

bool lorvan_preferences_get_boolean(const char *name) {
  return get_property<bool>(lorvan_preferences_get().get(), name);
}
