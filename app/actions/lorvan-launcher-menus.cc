// The launcher's menu items, which follow the selection.
#include <algorithm>

#include "app/actions/lorvan-launcher-private.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/icons/lorvan-icon-factory.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-string.h"
#include "vfs/mime/lorvan-vfs-mime-action.h"
#include "vfs/mime/lorvan-vfs-mime-application.h"

using Applications = List<Ref<LorvanVfsMimeApplication>>;
using ExtraActions = List<Ref<LorvanVfsMimeAction>>;

// More applications than this, besides the default one, go into the submenu.
constexpr size_t kMostInlineApplications = 2;

// Each item appears in both of these, at one of the places below.
constexpr const char *kMenus[] = {"/main-menu/file-menu", "/file-context-menu"};
constexpr char kInlineApplications[] = "placeholder-launcher/placeholder-applications";
constexpr char kSubmenuApplications[] = "placeholder-launcher/open-with-menu/placeholder-applications";
constexpr char kExtraActions[] = "placeholder-launcher/placeholder-actions";
constexpr char kSendtoActions[] = "sendto-menu/placeholder-sendto-actions";

namespace {

struct Look {
  std::string label;
  std::optional<std::string> tooltip;
  const char *icon;  // may be null
};

}  // namespace

static void show_action(LorvanLauncher *self, const char *name, bool visible) {
  gtk_action_set_visible(priv(self).menus.action(name), visible);
}

static void describe_open(LorvanLauncher *self, const std::string &label, const std::string &tooltip,
                          const char *stock_id = GTK_STOCK_OPEN) {
  g_object_set(priv(self).menus.action("open"), "label", label.c_str(), "tooltip", tooltip.c_str(),
               "stock-id", stock_id, nullptr);
}

// An application's or a volume's name, from a file that anybody may have written, as an item shows it: no
// wider than the screen has room for.
static std::string label_for(const char *name) {
  return zov_str_replace(zov_str_fit_screen(name).c_str(), "_", "__");
}

static const char *icon_of(LorvanVfsMimeHandler *handler) {
  return lorvan_vfs_mime_handler_lookup_icon_name(handler, gtk_icon_theme_get_default());
}

// The menus are made anew at every change of the selection, so an image file that an application names
// comes from the icon factory, which keeps it. False for one that may not be shown, as for no icon, or that
// is not yet decoded: then the menus are made anew once it is.
static bool insert_icon(LorvanLauncher *self, const char *stock_id, const char *icon) {
  auto &launcher = priv(self);
  Ref<GdkPixbuf> image;
  if (!g_path_is_absolute(icon)) {
    // A theme icon that the user's own icon folders give is decoded apart too.
    if (lorvan_gtk_icon_factory_insert_icon(launcher.icon_factory, stock_id, icon))
      return true;
  } else {
    int size = 0;
    gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, nullptr, &size);
    image = lorvan_icon_factory_load_icon(lorvan_icon_factory_get_default().get(), icon, size, false);
  }
  if (image)
    lorvan_gtk_icon_factory_insert_image(launcher.icon_factory, stock_id, image);
  else  // it may still be being decoded
    launcher.icons_decoded =
        connect(zov_icon_decoder(), "decoded", [self] { _lorvan_launcher_update_actions(self); });
  return bool(image);
}

static void add_separator(LorvanLauncher *self, const char *place) {
  for (const char *menu : kMenus)
    priv(self).generated_items->add_separator(join_path(menu, place));
}

static void add_item(LorvanLauncher *self, const char *place, const char *kind, int index, const Look &look,
                     std::function<void()> activate) {
  auto &launcher = priv(self);
  std::string name = strprintf("lorvan-launcher-%s%d-%p", kind, index, static_cast<void *>(self));
  bool has_icon = look.icon && insert_icon(self, name.c_str(), look.icon);

  auto action = adopt(gtk_action_new(name.c_str(), look.label.c_str(), c_str(look.tooltip),
                                     has_icon ? name.c_str() : nullptr));
  gtk_action_group_add_action(launcher.menus.group(), action);
  for (const char *menu : kMenus)
    launcher.generated_items->add_item(join_path(menu, place), action);
  launcher.generated_actions.push_back({action, connect(action, "activate", [activate] { activate(); })});
}

static void add_handler_item(LorvanLauncher *self, const char *place, const char *kind, int index,
                             gpointer object, std::optional<std::string> tooltip) {
  auto handler = retain(LORVAN_VFS_MIME_HANDLER(object));
  Look look{label_for(lorvan_vfs_mime_handler_get_name(handler)), std::move(tooltip), icon_of(handler)};
  add_item(self, place, kind, index, look,
           [self, handler] { _lorvan_launcher_open_selection_with(self, handler); });
}

static std::string open_with_tooltip(LorvanVfsMimeApplication *application, size_t count) {
  return strprintf(
      ngettext("Use \"%s\" to open the selected file", "Use \"%s\" to open the selected files", count),
      zov_str_cap_shown(lorvan_vfs_mime_handler_get_name(LORVAN_VFS_MIME_HANDLER(application))).c_str());
}

static void offer_default_application(LorvanLauncher *self, LorvanVfsMimeApplication *application) {
  auto &launcher = priv(self);
  launcher.default_handler = retain(LORVAN_VFS_MIME_HANDLER(application));
  std::string stock_id = GTK_STOCK_OPEN;
  if (const char *icon = icon_of(launcher.default_handler)) {
    std::string own_stock_id = strprintf("icon-with-name-%s", icon);
    if (insert_icon(self, own_stock_id.c_str(), icon))
      stock_id = own_stock_id;
  }
  describe_open(self, label_for(lorvan_vfs_mime_handler_get_name(launcher.default_handler)),
                open_with_tooltip(application, launcher.selected_files.size()), stock_id.c_str());
}

static void offer_other_applications(LorvanLauncher *self, const Applications &applications,
                                     bool in_submenu) {
  if (!in_submenu && !applications.empty())
    add_separator(self, kInlineApplications);
  int index = 0;
  for (LorvanVfsMimeApplication *application : applications)
    add_handler_item(self, in_submenu ? kSubmenuApplications : kInlineApplications, "addon-application",
                     index++, application, open_with_tooltip(application, priv(self).selected_files.size()));
}

static void offer_extra_actions(LorvanLauncher *self, const ExtraActions &actions) {
  if (!actions.empty())
    add_separator(self, kExtraActions);
  int index = 0;
  for (LorvanVfsMimeAction *action : actions)
    add_handler_item(self, kExtraActions, "addon-action", index++, action, std::nullopt);
}

// A file that stays selected may be renamed, made executable or given another application. Any other change
// leaves the items alone, since their menu may be open.
static void follow_file(LorvanLauncher *self, LorvanFile *file) {
  auto ways_to_open = [self, file] {
    Strings ids;
    for (LorvanVfsMimeApplication *application : lorvan_file_list_get_applications(priv(self).selected_files))
      ids.push_back(lorvan_vfs_mime_application_get_desktop_id(application));
    return std::pair(lorvan_file_is_executable(file), ids);
  };
  priv(self).file_changed = connect(file, "changed", [self, ways_to_open, offered = ways_to_open()] {
    if (ways_to_open() != offered)
      _lorvan_launcher_update_actions(self);
  });
}

static void offer_for_files(LorvanLauncher *self) {
  auto &files = priv(self).selected_files;
  size_t count = files.size();
  Applications applications = lorvan_file_list_get_applications(files);
  ExtraActions extra_actions;
  for (LorvanVfsMimeApplication *application : applications)
    extra_actions.append(lorvan_vfs_mime_application_get_actions(application));

  bool executable = std::ranges::all_of(files, lorvan_file_is_executable);
  bool has_applications = !applications.empty();
  if (executable)
    describe_open(self, _("_Execute"),
                  ngettext("Execute the selected file", "Execute the selected files", count),
                  GTK_STOCK_EXECUTE);
  else if (has_applications)
    offer_default_application(self, applications.pop_front().get());
  else if (count == 1)
    describe_open(self, _("_Open With Other Application..."),
                  _("Choose another application with which to open the selected file"));
  else
    describe_open(self, _("_Open With Default Applications"),
                  ngettext("Open the selected file with the default application",
                           "Open the selected files with the default applications", count));

  bool in_submenu = executable || applications.size() > kMostInlineApplications;
  show_action(self, "open-with-other", count == 1 && !in_submenu && has_applications);
  show_action(self, "open-with-other-in-menu", count == 1 && in_submenu);
  offer_other_applications(self, applications, in_submenu);
  offer_extra_actions(self, extra_actions);
  if (count == 1)
    follow_file(self, files.front());
}

static void offer_for_folders(LorvanLauncher *self, int folders) {
  int count = priv(self).selected_files.size();
  if (folders == count && count > 1)
    describe_open(self, strprintf(ngettext("Open in %d New Window", "Open in %d New Windows", count), count),
                  strprintf(ngettext("Open the selected directory in %d new window",
                                     "Open the selected directories in %d new windows", count),
                            count));
  else
    describe_open(self, count == 1 && !priv(self).current_directory ? _("_Open in New Window") : _("_Open"),
                  ngettext("Open the selected file", "Open the selected files", count));

  show_action(self, "open-with-other", false);
  show_action(self, "open-with-other-in-menu", false);
}

// Of the two window items, the one that does not repeat what "open" does.
static void offer_windows(LorvanLauncher *self, size_t folders) {
  auto &launcher = priv(self);
  bool has_choice = folders <= 1 && folders == launcher.selected_files.size() && launcher.current_directory &&
                    !launcher.new_process;
  bool always_new = get_property<bool>(launcher.preferences, "always-new-window");
  for (auto [name, wanted] :
       {std::pair{"open-in-new-window", !always_new}, {"open-in-same-window", always_new}}) {
    show_action(self, name, has_choice && wanted);
    gtk_action_set_sensitive(priv(self).menus.action(name), folders == 1);
  }
}

static void update_sendto_menu(LorvanLauncher *self) {
  auto &launcher = priv(self);
  auto &files = launcher.selected_files;
  size_t count = files.size();
  show_action(self, "sendto-desktop", count > 0 && std::ranges::none_of(files, lorvan_file_is_trashed));
  if (count == 0)
    return;
  g_object_set(priv(self).menus.action("sendto-desktop"), "label",
               ngettext("Desktop (Create Link)", "Desktop (Create Links)", count), "tooltip",
               ngettext("Create a link to the selected file on the desktop",
                        "Create links to the selected files on the desktop", count),
               nullptr);

  auto tooltip_for = [count](const char *name) {
    return strprintf(ngettext("Send the selected file to \"%s\"", "Send the selected files to \"%s\"", count),
                     zov_str_cap_shown(name).c_str());
  };
  int index = 0;
  for (auto *volume :
       items<LorvanVfsVolume>(lorvan_vfs_volume_manager_get_volumes(launcher.volume_manager))) {
    if (!lorvan_vfs_volume_is_removable(volume) || lorvan_vfs_volume_is_disc(volume))
      continue;
    const char *name = lorvan_vfs_volume_get_name(volume);
    Look look{label_for(name), tooltip_for(name),
              lorvan_vfs_volume_lookup_icon_name(volume, gtk_icon_theme_get_default())};
    add_item(self, kSendtoActions, "sendto", index++, look,
             [self, volume = retain(volume)] { _lorvan_launcher_send_to_volume(self, volume); });
  }
  for (LorvanVfsMimeApplication *handler : lorvan_sendto_model_get_matching(launcher.sendto_model, files))
    add_handler_item(self, kSendtoActions, "sendto", index++, handler,
                     tooltip_for(lorvan_vfs_mime_handler_get_name(LORVAN_VFS_MIME_HANDLER(handler))));
}

void _lorvan_launcher_remove_generated(LorvanLauncher *self) {
  auto &launcher = priv(self);
  launcher.sendto_update.cancel();
  launcher.file_changed.disconnect();
  launcher.icons_decoded.disconnect();
  launcher.default_handler.reset();
  launcher.generated_items.reset();
  for (const GeneratedAction &generated : std::exchange(launcher.generated_actions, {}))
    gtk_action_group_remove_action(launcher.menus.group(), generated.action);
}

void _lorvan_launcher_update_actions(LorvanLauncher *self) {
  auto &launcher = priv(self);
  if (!launcher.menus.manager())
    return;
  _lorvan_launcher_remove_generated(self);
  launcher.generated_items.emplace(launcher.menus.manager());

  auto &files = launcher.selected_files;
  size_t folders = std::ranges::count_if(files, lorvan_file_is_directory);
  gtk_action_set_sensitive(priv(self).menus.action("open"), !files.empty());
  if (folders == 0 && !files.empty())
    offer_for_files(self);
  else
    offer_for_folders(self, folders);
  offer_windows(self, folders);
  launcher.sendto_update.when_idle(G_PRIORITY_LOW, [self] { update_sendto_menu(self); });
}
