/*
 * Builds context menu actions from the rows of the custom actions model that match the selected
 * files, and runs a row's command when its action is activated. The action carries what activation
 * needs: a reference to its row, the context with the files and the window, and a mark when it
 * came from a folder's own menu. Activation reads these back, has the model turn the row into an
 * argument list and spawns it. The child is then watched, so that its end makes the file views
 * look at its folder again.
 */
#include "plugins/custom-actions/lorvan-uca-provider.h"

#include "extension/lorvanx-providers.h"
#include "plugins/custom-actions/lorvan-uca-chooser.h"
#include "plugins/custom-actions/lorvan-uca-context.h"
#include "plugins/custom-actions/lorvan-uca-model.h"
#include "util/zov-filename.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "widgets/zov-error-dialog.h"

// Data under these keys lives on the GtkAction itself and is set before the menu gets the action.
// The folder key is set only by get_folder_actions.
constexpr char kRowKey[] = "lorvan-uca-row";
constexpr char kContextKey[] = "lorvan-uca-context";
constexpr char kFolderKey[] = "lorvan-uca-folder";

struct LorvanUcaProviderPrivate {
  Ref<LorvanUcaModel> model = lorvan_uca_model_get_default();
  // Raised before use, so the names run action-1, action-2 and so on, and no two actions of one
  // provider share a name.
  int last_action_id = 0;

  // Where the latest command runs. The watches of earlier ones find theirs expired.
  std::shared_ptr<std::string> child_watch_path;
};

// The command may have changed anything in its folder, so the views look again once it has ended.
static void watch_child(GPid child, std::weak_ptr<std::string> folder) {
  using Folder = std::weak_ptr<std::string>;
  // The lock succeeds only while the provider still holds this very string. After a later launch,
  // or when there was no folder, it yields null and nothing is fed to the monitor, but the pid is
  // closed in either case.
  auto exited = [](GPid pid, int, gpointer data) {
    auto filename = static_cast<Folder *>(data)->lock();
    if (auto path = filename ? lorvan_vfs_path_new(filename->c_str(), nullptr) : nullptr)
      lorvan_vfs_monitor_feed(lorvan_vfs_monitor_get_default().get(), LORVAN_VFS_MONITOR_EVENT_CHANGED, path);
    g_spawn_close_pid(pid);
  };
  // The watch owns the heap copy of the weak pointer. It is freed by the destroy notification and
  // not by the handler, so it also goes away if the watch is removed before the child ends.
  g_child_watch_add_full(G_PRIORITY_LOW, child, exited, new Folder(folder),
                         [](gpointer data) { delete static_cast<Folder *>(data); });
}

static std::optional<std::string> working_directory_of(GtkAction *action, GList *files) {
  if (!files)
    return std::nullopt;
  std::string uri = lorvanx_file_info_get_uri(LORVANX_FILE_INFO(files->data));
  auto filename = take_optional(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  // In a folder's own menu the single file is the folder itself, so its path is used whole and not
  // cut to the parent.
  if (!filename || g_object_get_data(G_OBJECT(action), kFolderKey))
    return filename;
  return zov_filename_folder(*filename);
}

// On false, the error comes from the parsing or from the spawning, and the provider's state is
// untouched.
static bool launch(LorvanUcaProvider *self, GtkAction *action, GtkTreeIter *row, GList *files,
                   GError **error) {
  auto &provider = priv(self);
  auto argv = lorvan_uca_model_parse_argv(provider.model, row, files, error);
  auto folder = working_directory_of(action, files);
  GPid child;
  // The parsing is tested first, so argv is read only when it exists. The do-not-reap flag is what
  // lets the child watch collect the exit.
  if (!argv ||
      !g_spawn_async(c_str(folder), c_strings(*argv).data(), nullptr,
                     G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child, error))
    return false;
  // Replacing the pointer drops the last strong hold on the previous folder, which expires the
  // earlier watch. It must come before watch_child, which gets only a weak pointer to the new
  // string.
  provider.child_watch_path = folder ? std::make_shared<std::string>(*folder) : nullptr;
  watch_child(child, provider.child_watch_path);
  return true;
}

static void lorvan_uca_provider_activated(LorvanUcaProvider *uca_provider, GtkAction *action) {
  g_return_if_fail(LORVAN_UCA_IS_PROVIDER(uca_provider));
  g_return_if_fail(GTK_IS_ACTION(action));
  // Looked up at activation, since rows may have moved or gone while the menu was open. A removed
  // row ends the handler without a message.
  auto row = lorvan_uca_model_find_row(attached<GtkTreeRowReference>(action, kRowKey));
  auto *context = attached<LorvanUcaContext>(action, kContextKey);
  Owned<GError> error;
  if (!row || launch(uca_provider, action, &*row, lorvan_uca_context_get_files(context), out(error)))
    return;
  std::string what = strprintf(_("Failed to launch action \"%s\"."), gtk_action_get_label(action));
  zov_error_dialog_run(GTK_WINDOW(lorvan_uca_context_get_window(context)), what.c_str(), error.get());
}

static Ref<GtkAction> new_action(LorvanUcaProvider *self, GtkTreePath *path, LorvanUcaContext *context) {
  GtkTreeModel *model = GTK_TREE_MODEL(priv(self).model.get());
  GtkTreeIter iter;
  gtk_tree_model_get_iter(model, &iter, path);
  auto cell = [&](int column) { return get_cell<std::optional<std::string>>(model, &iter, column); };
  // The label and the tooltip are only shown, and whatever wrote the file may have made them of any length.
  auto shown = [&](int column) -> std::optional<std::string> {
    if (auto text = cell(column))
      return zov_str_cap_shown(*text);
    return std::nullopt;
  };

  std::string name = strprintf("LorvanUca::action-%d", ++priv(self).last_action_id);
  // A menu item is as wide as its label: the label is cut to what the screen can show.
  std::optional<std::string> label;
  if (auto text = cell(LORVAN_UCA_MODEL_COLUMN_NAME))
    label = zov_str_fit_screen(*text);
  auto action =
      adopt(gtk_action_new(name.c_str(), c_str(label), c_str(shown(LORVAN_UCA_MODEL_COLUMN_DESCRIPTION)),
                           c_str(cell(LORVAN_UCA_MODEL_COLUMN_STOCK_ID))));
  // A row reference follows its row through changes of the model, which the path would not. The
  // action owns it, and the callback frees it by taking ownership for a moment.
  g_object_set_data_full(G_OBJECT(action.get()), kRowKey, gtk_tree_row_reference_new(model, path),
                         [](gpointer row) { own(static_cast<GtkTreeRowReference *>(row)); });
  attach(action, kContextKey, retain(context));
  // The handler retains the provider but holds the action as a plain pointer: a reference to the
  // action from its own handler would be a cycle that keeps it alive for good.
  connect_for_life(action, "activate", [provider = retain(self), action = action.get()] {
    lorvan_uca_provider_activated(provider, action);
  });
  return action;
}

static GList *get_file_actions(LorvanUcaProvider *self, GtkWidget *window, GList *files) {
  auto paths = lorvan_uca_model_match(priv(self).model, files);
  if (paths.empty())
    return nullptr;

  // One context serves the whole batch, and each action retains it.
  auto context = lorvan_uca_context_new(window, files);
  List<Ref<GtkAction>> actions;
  // Taking from the back and pushing to the front keeps the model's order: rows 0, 2, 5 are made
  // as 5, 2, 0 and end up as 0, 2, 5.
  while (!paths.empty())
    actions.push_front(new_action(self, paths.pop_back().get(), context));
  return actions.release();
}

static GList *get_folder_actions(LorvanxMenuProvider *self, GtkWidget *window, LorvanxFileInfo *folder) {
  auto actions =
      lorvanx_menu_provider_get_file_actions(self, window, List<LorvanxFileInfo *>::of(folder).get());
  // Marking the finished actions is early enough, because the key is read only on activation.
  for (GtkAction *action : actions)
    g_object_set_data(G_OBJECT(action), kFolderKey, GINT_TO_POINTER(TRUE));
  return actions.release();
}

static GList *get_actions(LorvanxPreferencesProvider *, GtkWidget *window) {
  GtkAction *action =
      gtk_action_new("LorvanUca::manage-actions", _("Configure c_ustom actions..."),
                     _("Setup custom actions that will appear in the file managers context menus"), nullptr);
  // The action can outlast the window it was made for, so the window is held weakly and the dialog
  // opens only if it still exists.
  connect_for_life(action, "activate", [parent = Weak(window)] {
    if (parent)
      gtk_widget_show(lorvan_uca_chooser_new(GTK_WINDOW(parent.get())));
  });
  return g_list_prepend(nullptr, action);
}

static void menu_provider_init(LorvanxMenuProviderIface *iface) {
  iface->get_file_actions = slot<get_file_actions>;
  iface->get_folder_actions = get_folder_actions;
}

static void preferences_provider_init(LorvanxPreferencesProviderIface *iface) {
  iface->get_actions = get_actions;
}

LORVANX_DEFINE_TYPE(LorvanUcaProvider, lorvan_uca_provider, G_TYPE_OBJECT,
                    implements<menu_provider_init>(lorvanx_menu_provider_get_type()),
                    implements<preferences_provider_init>(lorvanx_preferences_provider_get_type()))

static void lorvan_uca_provider_class_init(LorvanUcaProviderClass *) {}

static void lorvan_uca_provider_init(LorvanUcaProvider *) {}
