#include <algorithm>

#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-launcher-private.h"
#include "app/actions/lorvan-places.h"
#include "app/actions/lorvan-show-chooser.h"
#include "app/core/lorvan-component.h"
#include "app/core/lorvan-navigator.h"
#include "vfs/lorvan-vfs-exec.h"
#include "vfs/lorvan-vfs-launch.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

using Files = List<Ref<LorvanFile>>;

namespace {

// The files that one application is to open.
struct Batch {
  Ref<LorvanVfsMimeApplication> application;
  LorvanVfsPathList paths;
};

}  // namespace

static void navigator_init(LorvanNavigatorIface *iface);
static void component_init(LorvanComponentIface *iface);

ZOV_DEFINE_TYPE(LorvanLauncher, lorvan_launcher, G_TYPE_OBJECT,
                implements<navigator_init>(lorvan_navigator_get_type()),
                implements<component_init>(lorvan_component_get_type()))

static GdkScreen *screen_of_widget(LorvanLauncher *self) {
  return priv(self).widget ? gtk_widget_get_screen(priv(self).widget) : gdk_screen_get_default();
}

// A copy, since the selection may change while a dialog runs.
static Files selection_of(LorvanLauncher *self) {
  return Files::copy(priv(self).selected_files);
}

static bool is_one_folder(const Files &files) {
  return files.size() == 1 && lorvan_file_is_directory(files.front());
}

static bool confirm_windows(LorvanLauncher *self, int count) {
  std::string detail = strprintf(ngettext("This will open %d separate file manager window.",
                                          "This will open %d separate file manager windows.", count),
                                 count);
  std::string accept = strprintf(ngettext("Open %d New Window", "Open %d New Windows", count), count);
  return lorvan_dialogs_confirm(priv(self).widget, _("Are you sure you want to open all folders?"),
                                detail.c_str(), accept.c_str());
}

static void open_windows(LorvanLauncher *self, const Files &files) {
  auto keep_alive = retain(self);
  if (files.size() > 1 && !confirm_windows(self, files.size()))
    return;

  auto &launcher = priv(self);
  GdkScreen *screen = launcher.screen ? launcher.screen.get() : screen_of_widget(self);
  bool new_process = launcher.new_process || get_property<bool>(launcher.preferences, "in-new-process");
  for (LorvanFile *file : files) {
    if (!lorvan_file_is_directory(file))
      continue;
    if (new_process)
      lorvan_vfs_exec_on_screen(screen, nullptr,
                                {lorvan_application_get_invocation_name(), lorvan_file_get_uri(file)},
                                nullptr, G_SPAWN_SEARCH_PATH, nullptr);
    else
      lorvan_application_open_window(lorvan_application_get().get(), file, screen);
  }
}

static void open_in_same_window(LorvanLauncher *self, const Files &files) {
  if (is_one_folder(files) && priv(self).current_directory && !priv(self).new_process)
    lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), files.front());
  else
    open_windows(self, files);
}

static void open_paths_with(LorvanLauncher *self, LorvanVfsMimeHandler *handler,
                            const LorvanVfsPathList &paths) {
  Owned<GError> error;
  if (lorvan_vfs_mime_handler_exec(handler, screen_of_widget(self), paths, out(error)))
    return;

  int count = paths.size();
  if (count == 1)
    lorvan_dialogs_show_error(priv(self).widget, error.get(), _("Failed to open file \"%s\""),
                              lorvan_vfs_path_dup_display_name(paths.front()).c_str());
  else
    lorvan_dialogs_show_error(priv(self).widget, error.get(),
                              ngettext("Failed to open %d file", "Failed to open %d files", count), count);
}

void _lorvan_launcher_open_selection_with(LorvanLauncher *self, LorvanVfsMimeHandler *handler) {
  open_paths_with(self, handler, lorvan_file_list_to_path_list(priv(self).selected_files));
}

static void execute_files(LorvanLauncher *self, const Files &files) {
  for (LorvanFile *file : files) {
    Owned<GError> error;
    LorvanFileRunResult result = lorvan_file_run(file, priv(self).widget, nullptr, out(error));
    if (result == LorvanFileRunResult::kFailed)
      lorvan_dialogs_show_error(priv(self).widget, error.get(), _("Failed to execute file \"%s\""),
                                lorvan_file_get_shown_name(file).c_str());
    // A failure, reported either way, ends the run of the others.
    if (result == LorvanFileRunResult::kFailed || result == LorvanFileRunResult::kNotMarked)
      return;
  }
}

static void open_with_default_applications(LorvanLauncher *self, const Files &files) {
  auto database = lorvan_vfs_mime_database_get_default();
  std::vector<Batch> batches;
  for (LorvanFile *file : files) {
    auto application =
        lorvan_vfs_mime_database_get_default_application(database, lorvan_file_get_mime_info(file));
    if (!application) {
      lorvan_show_chooser_dialog(priv(self).widget, file, true);
      break;
    }
    auto batch = std::ranges::find_if(batches, [&](const Batch &other) {
      return lorvan_vfs_mime_application_equal(other.application, application);
    });
    if (batch == batches.end())
      batch = batches.insert(batch, Batch{application});
    batch->paths.push_back(retain(lorvan_file_get_path(file)));
  }

  for (const Batch &batch : batches)
    open_paths_with(self, LORVAN_VFS_MIME_HANDLER(batch.application), batch.paths);
}

static void open_each_by_its_kind(LorvanLauncher *self, const Files &selection) {
  Files folders, files;
  for (LorvanFile *file : selection)
    (lorvan_file_is_directory(file) ? folders : files).push_back(retain(file));

  open_windows(self, folders);
  if (std::ranges::all_of(files, lorvan_file_is_executable))
    execute_files(self, files);
  else
    open_with_default_applications(self, files);
}

static void action_open(LorvanLauncher *self) {
  auto &launcher = priv(self);
  if (launcher.default_handler)
    _lorvan_launcher_open_selection_with(self, launcher.default_handler);
  else if (is_one_folder(launcher.selected_files) &&
           !get_property<bool>(launcher.preferences, "always-new-window"))
    open_in_same_window(self, selection_of(self));
  else
    open_each_by_its_kind(self, selection_of(self));
}

static void action_open_in_new_window(LorvanLauncher *self) {
  open_windows(self, selection_of(self));
}

static void action_open_in_same_window(LorvanLauncher *self) {
  open_in_same_window(self, selection_of(self));
}

static void action_open_with_other(LorvanLauncher *self) {
  if (Files files = selection_of(self); !files.empty())
    lorvan_show_chooser_dialog(priv(self).widget, files.front(), true);
}

static void action_sendto_desktop(LorvanLauncher *self) {
  auto desktop = lorvan_vfs_path_relative(lorvan_vfs_path_get_for_home().get(), "Desktop");
  LorvanVfsPathList paths = lorvan_file_list_to_path_list(priv(self).selected_files);
  lorvan_application_link_into(lorvan_application_get().get(), priv(self).widget, paths, desktop, nullptr);
}

void _lorvan_launcher_send_to_volume(LorvanLauncher *self, LorvanVfsVolume *volume) {
  Ref<GtkWidget> widget = priv(self).widget;
  LorvanVfsPathList paths = lorvan_file_list_to_path_list(priv(self).selected_files);
  if (!lorvan_places_mount(widget, volume))
    return;
  if (LorvanVfsPath *mount_point = lorvan_vfs_volume_get_mount_point(volume))
    lorvan_application_copy_into(lorvan_application_get().get(), widget, paths, mount_point, nullptr);
}

static const LorvanActionEntry<LorvanLauncher> kActions[] = {
    {"open", GTK_STOCK_OPEN, N_("_Open"), "<control>O", nullptr, action_open},
    {"open-in-new-window", nullptr, N_("Open in New Window"), "<control><shift>O",
     N_("Open the selected directory in a new window"), action_open_in_new_window},
    {"open-in-same-window", nullptr, N_("Open in Same Window"), nullptr,
     N_("Open the selected directory in the same window"), action_open_in_same_window},
    {"open-with-other", nullptr, N_("Open With Other _Application..."), nullptr,
     N_("Choose another application with which to open the selected file"), action_open_with_other},
    {"open-with-menu", nullptr, N_("Open With")},
    {"open-with-other-in-menu", nullptr, N_("Open With Other _Application..."), nullptr,
     N_("Choose another application with which to open the selected file"), action_open_with_other},
    {"sendto-desktop", "lorvan-desktop", "", nullptr, nullptr, action_sendto_desktop},
};

static LorvanFile *get_current_directory(LorvanLauncher *self) {
  return priv(self).current_directory;
}

static void set_current_directory(LorvanLauncher *self, LorvanFile *directory) {
  priv(self).current_directory = retain(directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

static GList *get_selected_files(LorvanLauncher *self) {
  return priv(self).selected_files;
}

static void set_selected_files(LorvanLauncher *self, GList *files) {
  if (std::ranges::equal(priv(self).selected_files, items<LorvanFile>(files)))
    return;
  priv(self).selected_files = Files::copy(files);
  _lorvan_launcher_update_actions(self);
  g_object_notify(G_OBJECT(self), "selected-files");
}

static GtkUIManager *get_ui_manager(LorvanLauncher *self) {
  return priv(self).menus.manager();
}

static void set_ui_manager(LorvanLauncher *self, GtkUIManager *ui_manager) {
  _lorvan_launcher_remove_generated(self);
  priv(self).menus.set_manager(ui_manager);
  _lorvan_launcher_update_actions(self);
  g_object_notify(G_OBJECT(self), "ui-manager");
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<get_current_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

static void component_init(LorvanComponentIface *iface) {
  iface->get_selected_files = slot<get_selected_files>;
  iface->set_selected_files = slot<set_selected_files>;
  iface->get_ui_manager = slot<get_ui_manager>;
  iface->set_ui_manager = slot<set_ui_manager>;
}

static void dispose(LorvanLauncher *self) {
  priv(self).connections.clear();
  set_current_directory(self, nullptr);
  set_ui_manager(self, nullptr);
  lorvan_launcher_set_widget(self, nullptr);
  priv(self).selected_files.clear();
  G_OBJECT_CLASS(lorvan_launcher_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_launcher_class_init(LorvanLauncherClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;

  override_property(klass, "current-directory", get_current_directory, set_current_directory);
  override_property(klass, "selected-files", get_selected_files, set_selected_files);
  override_property(klass, "ui-manager", get_ui_manager, set_ui_manager);
  define_property(klass,
                  g_param_spec_object("widget", "widget", "widget", GTK_TYPE_WIDGET, G_PARAM_READWRITE),
                  lorvan_launcher_get_widget, lorvan_launcher_set_widget);
}

static void lorvan_launcher_init(LorvanLauncher *self) {
  auto &launcher = priv(self);
  launcher.menus.add_actions(kActions, self);
  gtk_icon_factory_add_default(launcher.icon_factory);
  for (const char *signal : {"volumes-added", "volumes-removed"})
    launcher.connections.add(launcher.volume_manager, signal,
                             [self] { _lorvan_launcher_update_actions(self); });
}

Ref<LorvanLauncher> lorvan_launcher_new(bool new_process, GdkScreen *screen) {
  auto launcher = make_object<LorvanLauncher>(lorvan_launcher_get_type());
  priv(launcher).new_process = new_process;
  priv(launcher).screen = retain(screen);
  return launcher;
}

GtkWidget *lorvan_launcher_get_widget(LorvanLauncher *launcher) {
  return priv(launcher).widget;
}

void lorvan_launcher_set_widget(LorvanLauncher *launcher, GtkWidget *widget) {
  priv(launcher).widget_destroyed =
      widget ? connect(widget, "destroy", [launcher] { lorvan_launcher_set_widget(launcher, nullptr); })
             : Connection();
  priv(launcher).widget = retain(widget);
  g_object_notify(G_OBJECT(launcher), "widget");
}

void lorvan_launcher_open_file(LorvanLauncher *launcher, LorvanFile *file, bool same_window) {
  Files files = Files::of(retain(file));
  if (same_window)
    open_in_same_window(launcher, files);
  else
    open_windows(launcher, files);
}
