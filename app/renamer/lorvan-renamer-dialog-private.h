// The bulk-rename dialog's parts: its frame and the run (lorvan-renamer-dialog.cc), its menus (-actions.cc),
// the list of files (-list.cc), and the renamers with their settings file (-renamers.cc).
#pragma once

#include "app/actions/lorvan-launcher.h"
#include "app/actions/lorvan-menus.h"
#include "app/icons/lorvan-icon-factory.h"
#include "app/renamer/lorvan-renamer-dialog.h"
#include "app/renamer/lorvan-renamer-model.h"
#include "app/renamer/lorvan-renamer-progress.h"

struct LorvanRenamerDialogPrivate {
  Ref<LorvanRenamerModel> model = lorvan_renamer_model_new();
  Ref<LorvanFile> current_directory;
  List<Ref<LorvanFile>> selected_files;
  bool standalone = false;
  bool drop_highlighted = false;
  bool destroyed = false;

  Ref<LorvanIconFactory> icon_factory;  // keeps the icons cached while the dialog is realized
  Ref<LorvanLauncher> launcher;
  Ref<GtkActionGroup> actions;
  Ref<GtkUIManager> ui_manager;
  std::optional<LorvanMenuMerge> menus;

  GtkWidget *cancel_button = nullptr;
  GtkWidget *close_button = nullptr;
  GtkTreeView *tree_view = nullptr;
  LorvanRenamerProgress *progress = nullptr;

  Connections connections;
};

// Gives the toolbar.
GtkWidget *_lorvan_renamer_dialog_build_actions(LorvanRenamerDialog *self);
void _lorvan_renamer_dialog_update_actions(LorvanRenamerDialog *self);
void _lorvan_renamer_dialog_run_context_menu(LorvanRenamerDialog *self, guint button, guint32 time);

GtkWidget *_lorvan_renamer_dialog_build_list(LorvanRenamerDialog *self);
void _lorvan_renamer_dialog_insert_paths(LorvanRenamerDialog *self, GList *paths, int position);
void _lorvan_renamer_dialog_remove_selected(LorvanRenamerDialog *self);
void _lorvan_renamer_dialog_clear(LorvanRenamerDialog *self);

// Fills the row of choices and the frame of settings below it. False when there are no renamers.
bool _lorvan_renamer_dialog_build_renamers(LorvanRenamerDialog *self, GtkWidget *row, GtkWidget *frame);
void _lorvan_renamer_dialog_save_settings(LorvanRenamerDialog *self);
