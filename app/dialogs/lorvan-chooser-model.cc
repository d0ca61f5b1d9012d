/*
 * Fills a two-level tree store with applications. A thread walks the "applications/" resource
 * folders and collects the desktop entries worth offering, while a polling source on the main loop
 * waits for a flag that says it is done. The result crosses over through one field of the private
 * struct: the thread fills it and then raises the flag, and the poll reads it after seeing the
 * flag and joining the thread. The poll then asks the MIME database for the recommended
 * applications and adds the rows, so the store itself is not touched by the thread.
 */
#include "app/dialogs/lorvan-chooser-model.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "util/zov-string.h"
#include "vfs/extra-resource.h"

constexpr guint kPollInterval = 200;

using Applications = std::vector<Ref<LorvanVfsMimeApplication>>;

struct LorvanChooserModelPrivate {
  Ref<LorvanVfsMimeInfo> mime_info;
  Source poll;

  Applications installed;  // the scanner's own until it has finished
  // Raised after `installed` is written. The default ordering of an atomic makes the whole vector
  // visible to a reader that sees true here.
  std::atomic<bool> finished = false;
  std::jthread scanner;  // last, so that it is stopped and joined before the rest goes
};

ZOV_DEFINE_TYPE(LorvanChooserModel, lorvan_chooser_model, GTK_TYPE_TREE_STORE)

static std::string_view name_of(const Ref<LorvanVfsMimeApplication> &application) {
  return lorvan_vfs_mime_handler_get_name(LORVAN_VFS_MIME_HANDLER(application));
}

// Accepts null, so that the result of loading an entry can be passed straight in. An entry that
// names no MIME types is refused just like a hidden one.
static bool is_offered(LorvanVfsMimeApplication *application) {
  return application && lorvan_vfs_mime_application_get_mime_types(application) &&
         !(lorvan_vfs_mime_handler_get_flags(LORVAN_VFS_MIME_HANDLER(application)) &
           LORVAN_VFS_MIME_HANDLER_HIDDEN);
}

namespace {

// The state of one walk through all folders. The ids are shared by every level and folder, which
// is how a duplicate in a later folder is noticed.
struct Scan {
  void read_folder(const std::string &folder, const std::string &id_prefix);

  std::stop_token stop;
  Applications applications;
  std::set<std::string> desktop_ids;
};

// Recurses into subfolders and builds the desktop id from the path on the way:
// "tools/edit.desktop" is reached with the prefix "tools-" and gets the id "tools-edit.desktop".
void Scan::read_folder(const std::string &folder, const std::string &id_prefix) {
  auto directory = own(g_dir_open(folder.c_str(), 0, nullptr));
  // A folder that is missing or unreadable adds nothing and does not end the scan.
  if (!directory)
    return;
  while (const char *name = g_dir_read_name(directory.get())) {
    // Asked at each entry, because the destructor of the jthread requests a stop and then waits.
    // The return leaves one level; the callers see the same request at their next entry.
    if (stop.stop_requested())
      return;
    std::string path = join_path(folder, name);
    std::string id = id_prefix + name;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
      read_folder(path, id + "-");
    } else if (id.ends_with(".desktop") && g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
      auto application = lorvan_vfs_mime_application_try_file(path.c_str(), id.c_str());
      // The insertion fails for an id that is already there, so the first folder to offer an id
      // wins.
      if (is_offered(application) && desktop_ids.insert(id).second)
        applications.push_back(application);
    }
  }
}

}  // namespace

static Applications scan_applications(std::stop_token stop, const Strings &folders) {
  Scan scan{stop, {}, {}};
  for (const std::string &folder : folders)
    scan.read_folder(folder, "");
  // Names are compared byte by byte, so "Zip" comes before "archive". Being stable, the sort
  // leaves applications of the same name in the order they were found.
  std::ranges::stable_sort(scan.applications, {}, name_of);
  // A member of a local is not moved by a plain return; without the move the vector would be
  // copied.
  return std::move(scan.applications);
}

static void append_group(LorvanChooserModel *self, const char *title, const char *icon,
                         const Applications &applications) {
  constexpr int kAtEnd = -1;
  GtkTreeStore *store = GTK_TREE_STORE(self);
  GtkTreeIter group;
  // clang-format off
  gtk_tree_store_insert_with_values(store, &group, nullptr, kAtEnd,
                                    LORVAN_CHOOSER_MODEL_COLUMN_NAME, title,
                                    LORVAN_CHOOSER_MODEL_COLUMN_ICON, icon,
                                    LORVAN_CHOOSER_MODEL_COLUMN_WEIGHT, PANGO_WEIGHT_SEMIBOLD,
                                    LORVAN_CHOOSER_MODEL_COLUMN_WEIGHT_SET, TRUE, -1);
  // An empty group still gets one child. It has no application, so lorvan_chooser_model_remove()
  // does nothing for it.
  if (applications.empty()) {
    gtk_tree_store_insert_with_values(store, nullptr, &group, kAtEnd,
                                      LORVAN_CHOOSER_MODEL_COLUMN_NAME, _("None available"),
                                      LORVAN_CHOOSER_MODEL_COLUMN_STYLE, PANGO_STYLE_ITALIC,
                                      LORVAN_CHOOSER_MODEL_COLUMN_STYLE_SET, TRUE, -1);
  }
  for (LorvanVfsMimeApplication *application : applications) {
    LorvanVfsMimeHandler *handler = LORVAN_VFS_MIME_HANDLER(application);
    const char *icon_name = lorvan_vfs_mime_handler_lookup_icon_name(handler, gtk_icon_theme_get_default());
    // The list only shows the name, which comes from a file that anybody may have written.
    std::string shown = zov_str_cap_shown(lorvan_vfs_mime_handler_get_name(handler));
    gtk_tree_store_insert_with_values(store, nullptr, &group, kAtEnd,
                                      LORVAN_CHOOSER_MODEL_COLUMN_NAME, shown.c_str(),
                                      LORVAN_CHOOSER_MODEL_COLUMN_ICON, icon_name,
                                      LORVAN_CHOOSER_MODEL_COLUMN_APPLICATION, application, -1);
  }
  // clang-format on
}

// Takes its own copy of the installed applications, as it strikes out the recommended ones: with
// A, B and C installed and B recommended, the second group is A and C.
static void append_groups(LorvanChooserModel *self, Applications others) {
  auto database = lorvan_vfs_mime_database_get_default();
  Applications recommended;
  for (LorvanVfsMimeApplication *application :
       lorvan_vfs_mime_database_get_applications(database, priv(self).mime_info)) {
    recommended.push_back(retain(application));
    std::erase_if(others,
                  [&](const auto &other) { return lorvan_vfs_mime_application_equal(other, application); });
  }
  append_group(self, _("Recommended Applications"), "preferences-desktop-default-applications", recommended);
  append_group(self, _("Other Applications"), "gnome-applications", others);
}

// Gives true to be called again and false once the rows are in.
static bool poll_scanner(LorvanChooserModel *self) {
  auto &model = priv(self);
  if (!model.finished)
    return true;
  // The wait is short, since raising the flag is the last thing the thread does. Joining also ends
  // "loading", so it has to come before the notification below.
  model.scanner.join();
  append_groups(self, std::move(model.installed));
  g_object_notify(G_OBJECT(self), "loading");
  return false;
}

static void lorvan_chooser_model_class_init(LorvanChooserModelClass *klass) {
  define_property(klass, g_param_spec_boolean("loading", "loading", "loading", FALSE, G_PARAM_READABLE),
                  lorvan_chooser_model_get_loading, nullptr);
  define_field<LorvanChooserModel>(
      klass,
      g_param_spec_boxed("mime-info", "mime-info", "mime-info", lorvan_vfs_mime_info_get_type(),
                         G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY),
      &LorvanChooserModelPrivate::mime_info);
}

// Runs before the construct-only "mime-info" is set. That is no problem, because the thread does
// not use it and append_groups() reads it later, from the poll.
static void lorvan_chooser_model_init(LorvanChooserModel *self) {
  // The types have to be in the order of LorvanChooserModelColumn.
  GType columns[] = {G_TYPE_STRING,    G_TYPE_STRING,  lorvan_vfs_mime_application_get_type(),
                     PANGO_TYPE_STYLE, G_TYPE_BOOLEAN, PANGO_TYPE_WEIGHT,
                     G_TYPE_BOOLEAN};
  gtk_tree_store_set_column_types(GTK_TREE_STORE(self), std::size(columns), columns);

  auto &model = priv(self);
  Strings folders = extra_resource_lookup_all(VUSK_RESOURCE_DATA, "applications/");
  model.scanner = std::jthread([&model, folders](std::stop_token stop) {
    model.installed = scan_applications(stop, folders);
    model.finished = true;
  });
  model.poll.every(kPollInterval, G_PRIORITY_LOW, [self] { return poll_scanner(self); });
}

Ref<LorvanChooserModel> lorvan_chooser_model_new(LorvanVfsMimeInfo *mime_info) {
  return make_object<LorvanChooserModel>(lorvan_chooser_model_get_type(), "mime-info", mime_info);
}

// The thread stays joinable after it has finished until poll_scanner() joins it, so this does not
// turn false before the rows are about to be readable.
bool lorvan_chooser_model_get_loading(LorvanChooserModel *model) {
  return priv(model).scanner.joinable();
}

Ref<LorvanVfsMimeApplication> lorvan_chooser_model_get_application(LorvanChooserModel *model,
                                                                   GtkTreeIter *iter) {
  return get_cell<Ref<LorvanVfsMimeApplication>>(GTK_TREE_MODEL(model), iter,
                                                 LORVAN_CHOOSER_MODEL_COLUMN_APPLICATION);
}

// Gives true for a row without an application, leaving it alone. If the database refuses, the row
// stays and `error` tells why.
bool lorvan_chooser_model_remove(LorvanChooserModel *model, GtkTreeIter *iter, GError **error) {
  auto application = lorvan_chooser_model_get_application(model, iter);
  if (!application)
    return true;
  if (!lorvan_vfs_mime_database_remove_application(lorvan_vfs_mime_database_get_default().get(), application,
                                                   error))
    return false;
  gtk_tree_store_remove(GTK_TREE_STORE(model), iter);
  return true;
}
