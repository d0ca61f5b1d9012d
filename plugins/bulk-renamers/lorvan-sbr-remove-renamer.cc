#include "plugins/bulk-renamers/lorvan-sbr-remove-renamer.h"

#include "plugins/bulk-renamers/lorvan-sbr-settings.h"

struct LorvanSbrRemoveRenamerPrivate {
  LorvanSbrPosition start;
  LorvanSbrPosition end;
  std::vector<Ref<GtkWidget>> spin_buttons;
};

LORVANX_DEFINE_TYPE(LorvanSbrRemoveRenamer, lorvan_sbr_remove_renamer, lorvanx_renamer_get_type())

static char *process(LorvanSbrRemoveRenamer *self, LorvanxFileInfo *, const char *text) {
  return g_strdup(lorvan_sbr_remove(text, priv(self).start, priv(self).end).c_str());
}

static void show_validity(LorvanSbrRemoveRenamer *self) {
  auto &renamer = priv(self);
  for (const auto &spin : renamer.spin_buttons)
    lorvan_sbr_mark_invalid(spin, !lorvan_sbr_range_is_valid(renamer.start, renamer.end));
}

static void build_row(LorvanSbrRemoveRenamer *self, GtkWidget *grid, int row, const char *label,
                      const char *offset, const char *mode) {
  GtkWidget *spin = lorvan_sbr_spin_new(self, offset);
  priv(self).spin_buttons.push_back(retain(spin));
  connect_for_life(spin, "realize", [self] { show_validity(self); });
  lorvan_sbr_grid_put(grid, row, 0, lorvan_sbr_label_new(label, spin, kAlignEnd));
  lorvan_sbr_grid_put(grid, row, 1, spin);
  lorvan_sbr_grid_put(grid, row, 2, zov_enum_combo_new(self, mode));
}

static void lorvan_sbr_remove_renamer_class_init(LorvanSbrRemoveRenamerClass *klass) {
  LORVANX_RENAMER_CLASS(klass)->process = slot<process>;
  define_property(klass, lorvan_sbr_offset_setting("end-offset", 1, kSetAtConstruction),
                  lorvan_sbr_remove_renamer_get_end_offset, lorvan_sbr_remove_renamer_set_end_offset);
  define_property(klass, lorvan_sbr_enum_setting("end-offset-mode", lorvan_sbr_offset_mode_get_type()),
                  lorvan_sbr_remove_renamer_get_end_offset_mode,
                  lorvan_sbr_remove_renamer_set_end_offset_mode);
  define_property(klass, lorvan_sbr_offset_setting("start-offset"),
                  lorvan_sbr_remove_renamer_get_start_offset, lorvan_sbr_remove_renamer_set_start_offset);
  define_property(klass, lorvan_sbr_enum_setting("start-offset-mode", lorvan_sbr_offset_mode_get_type()),
                  lorvan_sbr_remove_renamer_get_start_offset_mode,
                  lorvan_sbr_remove_renamer_set_start_offset_mode);
}

static void lorvan_sbr_remove_renamer_init(LorvanSbrRemoveRenamer *self) {
  GtkWidget *grid = zov_box_add_expanding(GTK_WIDGET(self), lorvan_sbr_grid_new());
  build_row(self, grid, 0, _("Remove _From Position:"), "start-offset", "start-offset-mode");
  build_row(self, grid, 1, _("_To Position:"), "end-offset", "end-offset-mode");
  gtk_widget_show_all(grid);
}

guint lorvan_sbr_remove_renamer_get_end_offset(LorvanSbrRemoveRenamer *renamer) {
  return priv(renamer).end.offset;
}

void lorvan_sbr_remove_renamer_set_end_offset(LorvanSbrRemoveRenamer *renamer, guint end_offset) {
  lorvan_sbr_store(renamer, "end-offset", priv(renamer).end.offset, end_offset, show_validity);
}

LorvanSbrOffsetMode lorvan_sbr_remove_renamer_get_end_offset_mode(LorvanSbrRemoveRenamer *renamer) {
  return priv(renamer).end.mode;
}

void lorvan_sbr_remove_renamer_set_end_offset_mode(LorvanSbrRemoveRenamer *renamer,
                                                   LorvanSbrOffsetMode end_offset_mode) {
  lorvan_sbr_store(renamer, "end-offset-mode", priv(renamer).end.mode, end_offset_mode, show_validity);
}

guint lorvan_sbr_remove_renamer_get_start_offset(LorvanSbrRemoveRenamer *renamer) {
  return priv(renamer).start.offset;
}

void lorvan_sbr_remove_renamer_set_start_offset(LorvanSbrRemoveRenamer *renamer, guint start_offset) {
  lorvan_sbr_store(renamer, "start-offset", priv(renamer).start.offset, start_offset, show_validity);
}

LorvanSbrOffsetMode lorvan_sbr_remove_renamer_get_start_offset_mode(LorvanSbrRemoveRenamer *renamer) {
  return priv(renamer).start.mode;
}

void lorvan_sbr_remove_renamer_set_start_offset_mode(LorvanSbrRemoveRenamer *renamer,
                                                     LorvanSbrOffsetMode start_offset_mode) {
  lorvan_sbr_store(renamer, "start-offset-mode", priv(renamer).start.mode, start_offset_mode, show_validity);
}
