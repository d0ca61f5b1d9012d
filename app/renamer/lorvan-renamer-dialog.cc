#include <unordered_map>

#include "app/actions/lorvan-application.h"
#include "app/core/lorvan-component.h"
#include "app/core/lorvan-preferences.h"
#include "app/core/lorvan-util.h"
#include "app/renamer/lorvan-renamer-dialog-private.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "vfs/lorvan-vfs-exec.h"
#include "widgets/zov-dialog-layout.h"

constexpr int kDefaultWidth = 510;
constexpr int kDefaultHeight = 490;
constexpr int kBorder = 6;

ZOV_DEFINE_TYPE(LorvanRenamerDialog, lorvan_renamer_dialog, lorvan_abstract_dialog_get_type())

static void offer_cancel(LorvanRenamerDialog *self, bool cancel) {
  gtk_widget_set_visible(priv(self).cancel_button, cancel);
  gtk_widget_set_visible(priv(self).close_button, !cancel);
}

static void standalone_changed(LorvanRenamerDialog *self) {
  bool standalone = priv(self).standalone;
  gtk_window_set_title(GTK_WINDOW(self),
                       standalone ? _("Bulk Rename - Rename Multiple Files") : _("Rename Multiple Files"));
  offer_cancel(self, !standalone);
}

// The run

static LorvanRenamerPairList collect_pairs(GtkTreeModel *model) {
  LorvanRenamerPairList pairs;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    auto name = get_cell<std::string>(model, &iter, LORVAN_RENAMER_MODEL_COLUMN_NEWNAME);
    auto file = get_cell<Ref<LorvanFile>>(model, &iter, LORVAN_RENAMER_MODEL_COLUMN_FILE);
    if (!name.empty())
      pairs.push_back(lorvan_renamer_pair_new(file, name.c_str()));
  }
  return pairs;
}

// By the paths that they have before a run.
using Folders = std::unordered_map<Ref<LorvanVfsPath>, LorvanFile *, LorvanVfsPathHash, LorvanVfsPathEqual>;

static Folders folders_among(const LorvanRenamerPairList &pairs) {
  Folders folders;
  for (LorvanRenamerPair *pair : pairs) {
    if (lorvan_file_is_directory(pair->file))
      folders.emplace(retain(lorvan_file_get_path(pair->file)), pair->file);
  }
  return folders;
}

// A file's path has its own new name, but still the old names of the folders above it.
static Ref<LorvanVfsPath> path_after_run(LorvanVfsPath *path, const Folders &folders) {
  LorvanVfsPath *parent = lorvan_vfs_path_get_parent(path);
  if (!parent)
    return retain(path);
  if (auto renamed = folders.find(parent); renamed != folders.end())
    parent = lorvan_file_get_path(renamed->second);
  return lorvan_vfs_path_relative(path_after_run(parent, folders).get(), lorvan_vfs_path_get_name(path));
}

// Otherwise the next run would look for the contents of a renamed folder where they no longer are.
static void follow_folders(LorvanRenamerDialog *self, const Folders &folders) {
  GtkTreeModel *model = GTK_TREE_MODEL(priv(self).model.get());
  LorvanVfsPathList paths;
  bool moved = false;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    auto file = get_cell<Ref<LorvanFile>>(model, &iter, LORVAN_RENAMER_MODEL_COLUMN_FILE);
    paths.push_back(path_after_run(lorvan_file_get_path(file), folders));
    moved |= !lorvan_vfs_path_equal(paths.back(), lorvan_file_get_path(file));
  }
  if (moved) {
    _lorvan_renamer_dialog_clear(self);
    _lorvan_renamer_dialog_insert_paths(self, paths, 0);
  }
}

static void rename_files(LorvanRenamerDialog *self) {
  auto &dialog = priv(self);
  auto pairs = collect_pairs(GTK_TREE_MODEL(dialog.model.get()));
  Folders folders = folders_among(pairs);
  offer_cancel(self, true);
  _lorvan_renamer_dialog_save_settings(self);
  gtk_widget_show(GTK_WIDGET(dialog.progress));
  lorvan_renamer_progress_run(dialog.progress, pairs);
  if (dialog.destroyed)
    return;

  gtk_widget_hide(GTK_WIDGET(dialog.progress));
  if (dialog.standalone) {
    offer_cancel(self, false);
    follow_folders(self, folders);
  } else {
    gtk_widget_destroy(GTK_WIDGET(self));
  }
}

static void respond(LorvanRenamerDialog *self, int response) {
  auto keep_alive = retain(self);
  auto &dialog = priv(self);
  if (dialog.destroyed)
    return;
  if (response == GTK_RESPONSE_ACCEPT) {
    // Anything else would apply names that the list does not show yet, or shows in conflict.
    if (lorvan_renamer_model_get_can_rename(dialog.model))
      rename_files(self);
  } else if (lorvan_renamer_progress_running(dialog.progress)) {
    lorvan_renamer_progress_cancel(dialog.progress);
  } else {
    gtk_widget_destroy(GTK_WIDGET(self));
  }
}

// The class

static void realize(LorvanRenamerDialog *self) {
  GTK_WIDGET_CLASS(lorvan_renamer_dialog_parent_class)->realize(GTK_WIDGET(self));
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(self)));
  priv(self).icon_factory = lorvan_icon_factory_get_for_icon_theme(theme);
}

static void unrealize(LorvanRenamerDialog *self) {
  priv(self).icon_factory.reset();
  GTK_WIDGET_CLASS(lorvan_renamer_dialog_parent_class)->unrealize(GTK_WIDGET(self));
}

static void dispose(LorvanRenamerDialog *self) {
  auto &dialog = priv(self);
  if (!std::exchange(dialog.destroyed, true)) {
    dialog.connections.clear();
    dialog.current_directory.reset();
    lorvan_component_set_ui_manager(LORVAN_COMPONENT(dialog.launcher), nullptr);
    lorvan_launcher_set_widget(dialog.launcher, nullptr);
  }
  G_OBJECT_CLASS(lorvan_renamer_dialog_parent_class)->dispose(G_OBJECT(self));
}

static GList *get_selected_files(LorvanRenamerDialog *self) {
  return priv(self).selected_files;
}

static void lorvan_renamer_dialog_class_init(LorvanRenamerDialogClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->realize = slot<realize>;
  GTK_WIDGET_CLASS(klass)->unrealize = slot<unrealize>;
  GTK_DIALOG_CLASS(klass)->response = slot<respond>;

  using Private = LorvanRenamerDialogPrivate;
  define_field<LorvanRenamerDialog>(
      klass,
      g_param_spec_object("current-directory", "current-directory", "current-directory",
                          lorvan_file_get_type(), G_PARAM_READWRITE),
      &Private::current_directory);
  define_property(klass,
                  g_param_spec_boxed("selected-files", "selected-files", "selected-files",
                                     lorvanx_file_info_list_get_type(), G_PARAM_READABLE),
                  get_selected_files, nullptr);
  define_field<LorvanRenamerDialog>(
      klass, g_param_spec_boolean("standalone", "standalone", "standalone", FALSE, G_PARAM_READWRITE),
      &Private::standalone, standalone_changed);
}

static void build_buttons(LorvanRenamerDialog *self) {
  auto &dialog = priv(self);
  dialog.cancel_button = gtk_dialog_add_button(GTK_DIALOG(self), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  dialog.close_button = gtk_dialog_add_button(GTK_DIALOG(self), GTK_STOCK_CLOSE, GTK_RESPONSE_DELETE_EVENT);
  GtkWidget *rename = gtk_dialog_add_button(GTK_DIALOG(self), _("_Rename Files"), GTK_RESPONSE_ACCEPT);
  gtk_widget_set_tooltip_text(rename,
                              _("Click here to actually rename the files listed above to their new names."));
  gtk_dialog_set_default_response(GTK_DIALOG(self), GTK_RESPONSE_ACCEPT);
  zov_binding_new(dialog.model, "can-rename", rename, "sensitive");
}

// The progress bar takes the place of the choices, and everything else holds still.
static void hold_still_during_runs(LorvanRenamerDialog *self, GtkWidget *choices,
                                   std::initializer_list<GtkWidget *> others) {
  auto &dialog = priv(self);
  auto heights = adopt(gtk_size_group_new(GTK_SIZE_GROUP_VERTICAL));
  gtk_size_group_add_widget(heights, choices);
  gtk_size_group_add_widget(heights, GTK_WIDGET(dialog.progress));

  zov_binding_new(dialog.progress, "visible", dialog.model, "frozen");
  zov_binding_new_negated(dialog.progress, "visible", choices, "visible");
  for (GtkWidget *widget : others)
    zov_binding_new_negated(dialog.progress, "visible", widget, "sensitive");
}

static void lorvan_renamer_dialog_init(LorvanRenamerDialog *self) {
  gtk_dialog_set_has_separator(GTK_DIALOG(self), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(self), kDefaultWidth, kDefaultHeight);
  build_buttons(self);
  standalone_changed(self);

  GtkWidget *vbox = zov_dialog_get_vbox(GTK_DIALOG(self));
  GtkWidget *toolbar = zov_box_add(vbox, _lorvan_renamer_dialog_build_actions(self));
  zov_binding_new(self, "standalone", toolbar, "visible");

  GtkWidget *content = zov_box_add_expanding(vbox, zov_vbox_new(kColumnSpacing, kBorder));
  GtkWidget *list = zov_box_add_expanding(content, _lorvan_renamer_dialog_build_list(self));
  GtkWidget *below = zov_box_add(content, zov_vbox_new(kRowSpacing));
  GtkWidget *choices = zov_box_add(below, zov_hbox_new(kRowSpacing));
  priv(self).progress = LORVAN_RENAMER_PROGRESS(zov_box_add(below, lorvan_renamer_progress_new()));
  gtk_widget_set_no_show_all(GTK_WIDGET(priv(self).progress), TRUE);
  GtkWidget *frame =
      zov_box_add(below, gtk_widget_new(GTK_TYPE_FRAME, "shadow-type", GTK_SHADOW_ETCHED_IN, nullptr));
  gtk_widget_show_all(content);

  if (_lorvan_renamer_dialog_build_renamers(self, choices, frame)) {
    hold_still_during_runs(self, choices, {toolbar, list, frame});
    gtk_widget_grab_focus(GTK_WIDGET(priv(self).tree_view));
  } else {
    gtk_widget_set_sensitive(toolbar, FALSE);
    gtk_widget_set_sensitive(list, FALSE);
  }
}

// This fails when the names are too many for a command line.
static bool start_in_new_process(GdkScreen *screen, GList *files) {
  Strings arguments = {lorvan_application_get_invocation_name(), "-N", "--"};
  for (auto *file : items<LorvanFile>(files))
    arguments.push_back(lorvan_file_get_uri(file));
  return lorvan_vfs_exec_on_screen(screen, nullptr, arguments, nullptr, G_SPAWN_SEARCH_PATH, nullptr);
}

void lorvan_show_renamer_dialog(gpointer parent, LorvanFile *current_directory, GList *files, bool standalone,
                                bool may_spawn) {
  GtkWindow *toplevel = nullptr;
  GdkScreen *screen = lorvan_util_parse_parent(parent, &toplevel);
  if (may_spawn && lorvan_preferences_get_boolean("in-new-process") && start_in_new_process(screen, files))
    return;

  GtkWidget *dialog = gtk_widget_new(lorvan_renamer_dialog_get_type(), "current-directory", current_directory,
                                     "screen", screen, "standalone", standalone, nullptr);
  if (toplevel)
    g_object_set(dialog, "destroy-with-parent", TRUE, "transient-for", toplevel, nullptr);
  for (auto *file : items<LorvanFile>(files))
    lorvan_renamer_model_insert(priv(LORVAN_RENAMER_DIALOG(dialog)).model, file, -1);
  lorvan_application_take_window(lorvan_application_get().get(), GTK_WINDOW(dialog));
  gtk_widget_show(dialog);
}
