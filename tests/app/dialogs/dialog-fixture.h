// A display and the file-system layer, with the test's own MIME types.
#pragma once

#include <sys/stat.h>

#include "app/core/lorvan-file.h"
#include "app/core/lorvan-preferences.h"
#include "extension/lorvanx-provider-factory.h"
#include "tests/support/applications.h"
#include "tests/support/display.h"
#include "tests/support/test.h"
#include "tests/support/widget-tree.h"
#include "util/zov-icon-names.h"
#include "vfs/lorvan-vfs.h"

using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;

// Brings up the display, icon theme, value transforms and VFS before each test, and takes down
// what outlives it. Tests derive from this class, open a dialog, drive it through the static
// helpers and then compare the preferences or the mode bits on disk. The preferences are fetched
// last and dropped before the provider factory is released and the VFS shut down.
class DialogFixture : public testing::Test {
 protected:
  DialogFixture() {
    add_test_data_dir();
    open_display();
    zov_icon_theme_prepare(build_path("share").c_str());
    lorvan_value_transforms_register();
    lorvan_vfs_init();
    preferences = lorvan_preferences_get();
  }

  ~DialogFixture() override {
    // An assertion that ends a test early can leave dialogs open. They are destroyed first, and
    // their pending events run while the preferences and the VFS still exist.
    while (GtkWidget *window = shown_toplevel(GTK_TYPE_DIALOG))
      gtk_widget_destroy(window);
    run_pending();
    preferences = nullptr;
    lorvanx_provider_factory_release_default();
    lorvan_vfs_shutdown();
  }

  static Ref<LorvanFile> file_at(const std::string &path) {
    return lorvan_file_get_for_uri(path.c_str(), nullptr);
  }

  static mode_t mode_of(const std::string &name) {
    struct stat status {};
    stat(home_path(name).c_str(), &status);
    // Drops the file type bits, so 0100644 gives 0644. The struct starts zeroed, so a name that
    // cannot be read gives 0.
    return status.st_mode & ALLPERMS;
  }

  static void click(GtkWidget *button) { gtk_button_clicked(GTK_BUTTON(button)); }
  static bool is_active(GtkWidget *button) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)); }

  // The rows of a model, children indented; "-" for one without a text.
  static Strings rows_of(GtkTreeModel *model) {
    Strings rows;
    auto add = [](GtkTreeModel *model, GtkTreePath *path, GtkTreeIter *row, gpointer rows) -> gboolean {
      auto text = get_cell<std::optional<std::string>>(model, row, 0).value_or("-");
      // Depth is 1 at the top level, so those rows get no space and their children get one.
      static_cast<Strings *>(rows)->push_back(std::string(gtk_tree_path_get_depth(path) - 1, ' ') + text);
      return FALSE;
    };
    gtk_tree_model_foreach(model, add, &rows);
    return rows;
  }

  static std::string chosen(GtkWidget *combo) {
    int index = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    // The active index counts top-level rows while rows_of also lists children, so the two agree
    // only for a flat model.
    return index < 0 ? "" : rows_of(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)))[index];
  }

  static void choose(GtkWidget *combo, const std::string &text) {
    Strings rows = rows_of(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)));
    // A failed assertion returns from this helper only, not from the calling test. Without it a
    // missing text would select an index one past the last row.
    ASSERT_THAT(rows, Contains(text));
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), std::ranges::find(rows, text) - rows.begin());
  }

  static void show_page(GtkWidget *dialog, int page, const std::string &picture) {
    gtk_notebook_set_current_page(GTK_NOTEBOOK(shown_widgets(dialog, GTK_TYPE_NOTEBOOK).front()), page);
    settle();
    snapshot(picture);
  }

  Ref<LorvanPreferences> preferences;
};
