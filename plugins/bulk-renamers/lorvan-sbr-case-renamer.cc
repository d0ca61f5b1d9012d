/*
 * Renames by changing the case of the given text, in the way the "mode" property says. The panel's
 * combo box works on that same property. The file and its position in the list play no part in the
 * result.
 */
#include "plugins/bulk-renamers/lorvan-sbr-case-renamer.h"

#include "plugins/bulk-renamers/lorvan-sbr-settings.h"

struct LorvanSbrCaseRenamerPrivate {
  LorvanSbrCaseRenamerMode mode = LORVAN_SBR_CASE_RENAMER_MODE_LOWER;
};

LORVANX_DEFINE_TYPE(LorvanSbrCaseRenamer, lorvan_sbr_case_renamer, lorvanx_renamer_get_type())

static char *process(LorvanSbrCaseRenamer *self, LorvanxFileInfo *, const char *text) {
  // The changed text is a temporary string that ends with this statement, so the caller gets a
  // heap copy.
  return g_strdup(lorvan_sbr_change_case(text, priv(self).mode).c_str());
}

static void lorvan_sbr_case_renamer_class_init(LorvanSbrCaseRenamerClass *klass) {
  LORVANX_RENAMER_CLASS(klass)->process = slot<process>;
  // The name "mode" must be the same here, in the combo box and in the setter.
  define_property(klass, lorvan_sbr_enum_setting("mode", lorvan_sbr_case_renamer_mode_get_type()),
                  lorvan_sbr_case_renamer_get_mode, lorvan_sbr_case_renamer_set_mode);
}

static void lorvan_sbr_case_renamer_init(LorvanSbrCaseRenamer *self) {
  GtkWidget *row = zov_box_add(GTK_WIDGET(self), zov_hbox_new(kColumnSpacing));
  // Made before its label, which takes the combo box as an argument, though the label stands first
  // in the row.
  GtkWidget *mode = zov_enum_combo_new(self, "mode");
  zov_box_add(row, lorvan_sbr_label_new(_("Con_vert to:"), mode));
  zov_box_add(row, mode);
  gtk_widget_show_all(row);
}

LorvanSbrCaseRenamerMode lorvan_sbr_case_renamer_get_mode(LorvanSbrCaseRenamer *renamer) {
  return priv(renamer).mode;
}

void lorvan_sbr_case_renamer_set_mode(LorvanSbrCaseRenamer *renamer, LorvanSbrCaseRenamerMode mode) {
  lorvan_sbr_store(renamer, "mode", priv(renamer).mode, mode);
}
