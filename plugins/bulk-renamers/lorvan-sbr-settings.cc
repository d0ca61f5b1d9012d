#include "plugins/bulk-renamers/lorvan-sbr-settings.h"

#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"

constexpr int kOffsetDigits = 4;
constexpr GdkColor kInvalidBase = {0, 0xffff, 0x6666, 0x6666};
constexpr GdkColor kInvalidText = {0, 0xffff, 0xffff, 0xffff};

GParamSpec *lorvan_sbr_enum_setting(const char *name, GType type, int fallback, GParamFlags flags) {
  return g_param_spec_enum(name, name, name, type, fallback, flags);
}

GParamSpec *lorvan_sbr_offset_setting(const char *name, guint fallback, GParamFlags flags) {
  return g_param_spec_uint(name, name, name, 0, G_MAXUINT, fallback, flags);
}

GParamSpec *lorvan_sbr_text_setting(const char *name, const char *fallback, GParamFlags flags) {
  return g_param_spec_string(name, name, name, fallback, flags);
}

GParamSpec *lorvan_sbr_switch_setting(const char *name) {
  return g_param_spec_boolean(name, name, name, FALSE, G_PARAM_READWRITE);
}

GtkWidget *lorvan_sbr_spin_new(gpointer renamer, const char *property) {
  GtkWidget *spin = gtk_spin_button_new_with_range(0, G_MAXUINT, 1);
  g_object_set(spin, "digits", 0, "numeric", TRUE, "snap-to-ticks", TRUE, "width-chars", kOffsetDigits,
               "xalign", kAlignEnd, "activates-default", TRUE, nullptr);
  zov_mutual_binding_new(renamer, property, gtk_spin_button_get_adjustment(GTK_SPIN_BUTTON(spin)), "value");
  return spin;
}

static gboolean text_or_empty(const GValue *setting, GValue *shown, gpointer) {
  value_set(shown, value_get<std::string>(setting));
  return TRUE;
}

GtkWidget *lorvan_sbr_entry_new(gpointer renamer, const char *property, const char *tooltip) {
  GtkWidget *entry =
      gtk_widget_new(GTK_TYPE_ENTRY, "activates-default", TRUE, "tooltip-text", tooltip, nullptr);
  zov_mutual_binding_new_full(renamer, property, entry, "text", text_or_empty, nullptr, nullptr, nullptr);
  return entry;
}

GtkWidget *lorvan_sbr_check_new(gpointer renamer, const char *property, const char *label,
                                const char *tooltip) {
  GtkWidget *button = gtk_check_button_new_with_mnemonic(label);
  gtk_widget_set_tooltip_text(button, tooltip);
  zov_mutual_binding_new(renamer, property, button, "active");
  return button;
}

GtkWidget *lorvan_sbr_label_new(const char *text, GtkWidget *control, float xalign) {
  GtkWidget *label = zov_label_new(nullptr, xalign);
  gtk_label_set_text_with_mnemonic(GTK_LABEL(label), text);
  zov_label_describe(label, control);
  return label;
}

GtkWidget *lorvan_sbr_grid_new() {
  return gtk_widget_new(GTK_TYPE_TABLE, "n-rows", 2, "n-columns", 3, "row-spacing", kRowSpacing,
                        "column-spacing", kColumnSpacing, nullptr);
}

void lorvan_sbr_grid_put(GtkWidget *grid, int row, int column, GtkWidget *cell, bool expand, int columns) {
  gtk_table_attach(GTK_TABLE(grid), cell, column, column + columns, row, row + 1,
                   expand ? GTK_EXPAND | GTK_FILL : GTK_FILL, GtkAttachOptions(0), 0, 0);
}

void lorvan_sbr_mark_invalid(GtkWidget *field, bool invalid) {
  if (!zov_widget_get_realized(field))
    return;
  gtk_widget_modify_base(field, GTK_STATE_NORMAL, invalid ? &kInvalidBase : nullptr);
  gtk_widget_modify_text(field, GTK_STATE_NORMAL, invalid ? &kInvalidText : nullptr);
}
