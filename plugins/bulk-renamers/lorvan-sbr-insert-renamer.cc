/*
 * Puts a fixed text into a name, either between its characters or over them. process() passes the
 * four stored settings to lorvan_sbr_insert(), which does the work and ignores the file itself.
 * The same settings are properties, and the widgets made in init are tied to them by property
 * name.
 */
#include "plugins/bulk-renamers/lorvan-sbr-insert-renamer.h"

#include "plugins/bulk-renamers/lorvan-sbr-settings.h"

struct LorvanSbrInsertRenamerPrivate {
  LorvanSbrInsertMode mode = LORVAN_SBR_INSERT_MODE_INSERT;
  // Offset 1 with the mode left at its default, from the left. It repeats the default given to the
  // "offset" property below, so the two have to change together.
  LorvanSbrPosition position = {1};
  std::optional<std::string> text;
};

LORVANX_DEFINE_TYPE(LorvanSbrInsertRenamer, lorvan_sbr_insert_renamer, lorvanx_renamer_get_type())

static char *process(LorvanSbrInsertRenamer *self, LorvanxFileInfo *, const char *text) {
  auto &renamer = priv(self);
  // An unset text counts as empty, which leaves the name unchanged. With text "X" at offset 1 from
  // the left, "photo" becomes "pXhoto" when inserting and "pXoto" when overwriting. The result is
  // duplicated because the temporary string ends with this statement.
  return g_strdup(lorvan_sbr_insert(text, renamer.text.value_or(""), renamer.position, renamer.mode).c_str());
}

static void lorvan_sbr_insert_renamer_class_init(LorvanSbrInsertRenamerClass *klass) {
  LORVANX_RENAMER_CLASS(klass)->process = slot<process>;
  define_property(klass, lorvan_sbr_enum_setting("mode", lorvan_sbr_insert_mode_get_type()),
                  lorvan_sbr_insert_renamer_get_mode, lorvan_sbr_insert_renamer_set_mode);
  define_property(klass, lorvan_sbr_offset_setting("offset", 1), lorvan_sbr_insert_renamer_get_offset,
                  lorvan_sbr_insert_renamer_set_offset);
  define_property(klass, lorvan_sbr_enum_setting("offset-mode", lorvan_sbr_offset_mode_get_type()),
                  lorvan_sbr_insert_renamer_get_offset_mode, lorvan_sbr_insert_renamer_set_offset_mode);
  define_property(klass, lorvan_sbr_text_setting("text"), lorvan_sbr_insert_renamer_get_text,
                  lorvan_sbr_insert_renamer_set_text);
}

static void lorvan_sbr_insert_renamer_init(LorvanSbrInsertRenamer *self) {
  // A grid rather than separate rows, so that the text entry and the position controls start in
  // the same column.
  GtkWidget *grid = zov_box_add_expanding(GTK_WIDGET(self), lorvan_sbr_grid_new());
  GtkWidget *text = lorvan_sbr_entry_new(self, "text");
  lorvan_sbr_grid_put(grid, 0, 0, zov_enum_combo_new(self, "mode"));
  lorvan_sbr_grid_put(grid, 0, 1, lorvan_sbr_label_new(_("_Text:"), text));
  lorvan_sbr_grid_put(grid, 0, 2, text, true);

  GtkWidget *position = zov_hbox_new(kColumnSpacing);
  // The spin button is kept in a variable because the label made below takes it as an argument.
  GtkWidget *offset = zov_box_add(position, lorvan_sbr_spin_new(self, "offset"));
  zov_box_add(position, zov_enum_combo_new(self, "offset-mode"));
  // The label covers columns 0 and 1, under the mode combo and the text label, which leaves column
  // 2 for the position controls.
  lorvan_sbr_grid_put(grid, 1, 0, lorvan_sbr_label_new(_("_At position:"), offset, kAlignEnd), false, 2);
  lorvan_sbr_grid_put(grid, 1, 2, position, true);
  gtk_widget_show_all(grid);
}

LorvanSbrInsertMode lorvan_sbr_insert_renamer_get_mode(LorvanSbrInsertRenamer *renamer) {
  return priv(renamer).mode;
}

void lorvan_sbr_insert_renamer_set_mode(LorvanSbrInsertRenamer *renamer, LorvanSbrInsertMode mode) {
  lorvan_sbr_store(renamer, "mode", priv(renamer).mode, mode);
}

guint lorvan_sbr_insert_renamer_get_offset(LorvanSbrInsertRenamer *renamer) {
  return priv(renamer).position.offset;
}

void lorvan_sbr_insert_renamer_set_offset(LorvanSbrInsertRenamer *renamer, guint offset) {
  // Stored without a limit; a name with fewer characters than the offset is returned as it is.
  lorvan_sbr_store(renamer, "offset", priv(renamer).position.offset, offset);
}

LorvanSbrOffsetMode lorvan_sbr_insert_renamer_get_offset_mode(LorvanSbrInsertRenamer *renamer) {
  return priv(renamer).position.mode;
}

void lorvan_sbr_insert_renamer_set_offset_mode(LorvanSbrInsertRenamer *renamer,
                                               LorvanSbrOffsetMode offset_mode) {
  lorvan_sbr_store(renamer, "offset-mode", priv(renamer).position.mode, offset_mode);
}

const char *lorvan_sbr_insert_renamer_get_text(LorvanSbrInsertRenamer *renamer) {
  return c_str(priv(renamer).text);
}

void lorvan_sbr_insert_renamer_set_text(LorvanSbrInsertRenamer *renamer, const char *text) {
  // Names are walked with GLib's UTF-8 functions, which need valid input, so other text is refused
  // and the old one stays. Null passes.
  g_return_if_fail(text == NULL || g_utf8_validate(text, -1, NULL));
  lorvan_sbr_store(renamer, "text", priv(renamer).text, optional_string(text));
}
