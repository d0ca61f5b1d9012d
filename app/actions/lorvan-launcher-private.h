// Between the launcher's two halves: opening files, and the menu items that offer it.
#pragma once

#include "app/actions/lorvan-component-menus.h"
#include "app/actions/lorvan-launcher.h"
#include "app/actions/lorvan-sendto-model.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-preferences.h"
#include "vfs/lorvan-vfs-volume-manager.h"
#include "vfs/mime/lorvan-vfs-mime-application.h"

// An action made for one application, volume or send-to handler.
struct GeneratedAction {
  Ref<GtkAction> action;
  Connection activated;
};

struct LorvanLauncherPrivate {
  ~LorvanLauncherPrivate() { gtk_icon_factory_remove_default(icon_factory); }

  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  Ref<LorvanVfsVolumeManager> volume_manager = lorvan_vfs_volume_manager_get_default();
  Ref<LorvanSendtoModel> sendto_model = lorvan_sendto_model_get_default();
  Connections connections;

  Ref<LorvanFile> current_directory;
  List<Ref<LorvanFile>> selected_files;
  Ref<GtkWidget> widget;
  Connection widget_destroyed;
  Ref<GdkScreen> screen;
  bool new_process = false;

  Ref<GtkIconFactory> icon_factory = adopt(gtk_icon_factory_new());
  LorvanComponentMenus menus{"LorvanLauncher", "menus/launcher.ui"};

  // These follow the selection.
  Ref<LorvanVfsMimeHandler> default_handler;  // the application that "open" names, if any
  std::optional<LorvanMenuMerge> generated_items;
  std::vector<GeneratedAction> generated_actions;
  Source sendto_update;
  Connection file_changed;
  Connection icons_decoded;
};

void _lorvan_launcher_open_selection_with(LorvanLauncher *self, LorvanVfsMimeHandler *handler);
void _lorvan_launcher_send_to_volume(LorvanLauncher *self, LorvanVfsVolume *volume);

void _lorvan_launcher_update_actions(LorvanLauncher *self);
void _lorvan_launcher_remove_generated(LorvanLauncher *self);
