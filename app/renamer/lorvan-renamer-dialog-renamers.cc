#include <algorithm>

#include "app/actions/lorvan-dialogs.h"
#include "app/renamer/lorvan-renamer-dialog-private.h"
#include "extension/lorvanx-provider-factory.h"
#include "util/vusk-rc.h"
#include "vfs/lorvan-vfs-launch.h"
#include "widgets/zov-dialog-layout.h"

constexpr char kSettingsFile[] = "Lorvan/renamerrc";
constexpr char kMainGroup[] = "Configuration";
constexpr char kModeKey[] = "LastActiveMode";
constexpr char kRenamerKey[] = "LastActiveRenamer";

using Renamers = std::vector<Ref<LorvanxRenamer>>;

// The settings file. Each renamer has a group that is named after its type.

static GEnumClass *modes() {
  return G_ENUM_CLASS(g_type_class_peek(lorvan_renamer_mode_get_type()));
}

static void load_renamer(VuskRc *rc, LorvanxRenamer *renamer) {
  auto keys = vusk_rc_get_entries(rc, G_OBJECT_TYPE_NAME(renamer));
  if (!keys)
    return;
  vusk_rc_set_group(rc, G_OBJECT_TYPE_NAME(renamer));
  auto settings = lorvanx_renamer_settings_new();
  for (const auto &key : *keys)
    g_hash_table_replace(settings, g_strdup(key.c_str()),
                         g_strdup(vusk_rc_read_entry_untranslated(rc, key.c_str(), "")));
  lorvanx_renamer_load(renamer, settings);
}

// Gives the index of the renamer that was used last.
static int load_settings(LorvanRenamerDialog *self, const Renamers &renamers) {
  auto rc = vusk_rc_open_config(VUSK_RESOURCE_CONFIG, kSettingsFile, true);
  if (!rc)
    return 0;
  for (const auto &renamer : renamers)
    load_renamer(rc.get(), renamer);

  vusk_rc_set_group(rc.get(), kMainGroup);
  if (GEnumValue *mode =
          g_enum_get_value_by_name(modes(), vusk_rc_read_entry_untranslated(rc.get(), kModeKey, "")))
    lorvan_renamer_model_set_mode(priv(self).model, LorvanRenamerMode(mode->value));
  std::string last = vusk_rc_read_entry_untranslated(rc.get(), kRenamerKey, "");
  auto found = std::ranges::find_if(
      renamers, [&](const auto &renamer) { return G_OBJECT_TYPE_NAME(renamer.get()) == last; });
  return found == renamers.end() ? 0 : found - renamers.begin();
}

void _lorvan_renamer_dialog_save_settings(LorvanRenamerDialog *self) {
  LorvanRenamerModel *model = priv(self).model;
  LorvanxRenamer *renamer = lorvan_renamer_model_get_renamer(model);
  auto rc = vusk_rc_open_config(VUSK_RESOURCE_CONFIG, kSettingsFile, false);
  if (!rc || !renamer)
    return;
  vusk_rc_set_group(rc.get(), kMainGroup);
  vusk_rc_write_entry(rc.get(), kModeKey,
                      g_enum_get_value(modes(), lorvan_renamer_model_get_mode(model))->value_name);
  vusk_rc_write_entry(rc.get(), kRenamerKey, G_OBJECT_TYPE_NAME(renamer));

  vusk_rc_delete_group(rc.get(), G_OBJECT_TYPE_NAME(renamer));
  vusk_rc_set_group(rc.get(), G_OBJECT_TYPE_NAME(renamer));
  auto settings = lorvanx_renamer_settings_new();
  lorvanx_renamer_save(renamer, settings);
  auto write = [](gpointer key, gpointer value, gpointer file) {
    vusk_rc_write_entry(static_cast<VuskRc *>(file), static_cast<char *>(key), static_cast<char *>(value));
  };
  g_hash_table_foreach(settings, write, rc.get());
}

// The widgets

static Renamers renamers_by_name() {
  Renamers renamers;
  for (LorvanxRenamer *renamer : lorvanx_collect_renamers())
    renamers.push_back(retain(renamer));
  std::ranges::sort(renamers, [](const auto &a, const auto &b) {
    return g_utf8_collate(lorvanx_renamer_get_name(a), lorvanx_renamer_get_name(b)) < 0;
  });
  return renamers;
}

static void show_help(LorvanRenamerDialog *self) {
  LorvanxRenamer *renamer = lorvan_renamer_model_get_renamer(priv(self).model);
  const char *url = renamer ? lorvanx_renamer_get_help_url(renamer) : nullptr;
  if (!url)
    lorvan_dialogs_show_help(self, "advanced-topics", "to-bulk-rename-files");
  else if (!lorvan_vfs_mime_open_URI_as(url, gtk_widget_get_screen(GTK_WIDGET(self)), "WebBrowser"))
    lorvan_dialogs_show_error(self, nullptr, "%s", _("Failed to open the documentation browser"));
}

static GtkWidget *build_help_button(LorvanRenamerDialog *self) {
  GtkWidget *image = gtk_image_new_from_stock(GTK_STOCK_HELP, GTK_ICON_SIZE_BUTTON);
  GtkWidget *button = gtk_widget_new(GTK_TYPE_BUTTON, "child", image, nullptr);
  priv(self).connections.add(button, "clicked", [self] { show_help(self); });
  return button;
}

static GtkWidget *build_apology() {
  GtkWidget *box = zov_hbox_new(kColumnSpacing, kDialogBorder);
  zov_box_add(box, gtk_image_new_from_stock(GTK_STOCK_DIALOG_ERROR, GTK_ICON_SIZE_DIALOG));
  GtkWidget *label =
      zov_label_new(_("No renamer modules were found on your system. Please check your\n"
                      "installation or contact your system administrator. If you install Lorvan\n"
                      "from source, be sure to enable the built-in renamers."));
  gtk_label_set_selectable(GTK_LABEL(zov_box_add_expanding(box, label)), TRUE);
  gtk_widget_show_all(box);
  return box;
}

static void choose_renamer(LorvanRenamerDialog *self, GtkNotebook *pages, int index) {
  gtk_notebook_set_current_page(pages, index);
  lorvan_renamer_model_set_renamer(priv(self).model,
                                   LORVANX_RENAMER(gtk_notebook_get_nth_page(pages, index)));
}

bool _lorvan_renamer_dialog_build_renamers(LorvanRenamerDialog *self, GtkWidget *row, GtkWidget *frame) {
  Renamers renamers = renamers_by_name();
  if (renamers.empty()) {
    gtk_container_add(GTK_CONTAINER(frame), build_apology());
    return false;
  }

  auto *combo = GTK_COMBO_BOX(zov_box_add(row, gtk_combo_box_text_new()));
  zov_box_add(row, build_help_button(self));
  gtk_box_pack_end(GTK_BOX(row), zov_enum_combo_new(priv(self).model, "mode"), FALSE, FALSE, 0);
  gtk_widget_show_all(row);

  auto *pages = GTK_NOTEBOOK(gtk_widget_new(GTK_TYPE_NOTEBOOK, "show-tabs", FALSE, "show-border", FALSE,
                                            "visible", TRUE, "parent", frame, nullptr));
  for (const auto &renamer : renamers) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), lorvanx_renamer_get_name(renamer));
    gtk_widget_show(GTK_WIDGET(renamer.get()));
    gtk_notebook_append_page(pages, GTK_WIDGET(renamer.get()), nullptr);
  }
  priv(self).connections.add(combo, "changed",
                             [=] { choose_renamer(self, pages, gtk_combo_box_get_active(combo)); });
  gtk_combo_box_set_active(combo, load_settings(self, renamers));
  return true;
}
