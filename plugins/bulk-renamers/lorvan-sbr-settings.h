// What the renamers share: their settings are properties, each tied both ways to one control.
#pragma once

#include "extension/lorvanx-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-names.h"
#include "widgets/zov-dialog-layout.h"

constexpr GParamFlags kSetAtConstruction = G_PARAM_READWRITE | G_PARAM_CONSTRUCT;

GParamSpec *lorvan_sbr_enum_setting(const char *name, GType type, int fallback = 0,
                                    GParamFlags flags = G_PARAM_READWRITE);
GParamSpec *lorvan_sbr_offset_setting(const char *name, guint fallback = 0,
                                      GParamFlags flags = G_PARAM_READWRITE);
GParamSpec *lorvan_sbr_text_setting(const char *name, const char *fallback = nullptr,
                                    GParamFlags flags = G_PARAM_READWRITE);
GParamSpec *lorvan_sbr_switch_setting(const char *name);

// The body of a setter. `update` runs after a new value is stored, and before anybody hears of it.
template <typename Renamer, typename T>
void lorvan_sbr_store(Renamer *renamer, const char *property, T &setting,
                      const std::type_identity_t<T> &value, void (*update)(Renamer *) = nullptr) {
  if (std::exchange(setting, value) == value)
    return;
  if (update)
    update(renamer);
  lorvanx_renamer_changed(LORVANX_RENAMER(renamer));
  g_object_notify(G_OBJECT(renamer), property);
}

// Controls for a property of the renamer.
GtkWidget *lorvan_sbr_spin_new(gpointer renamer, const char *property);
GtkWidget *lorvan_sbr_entry_new(gpointer renamer, const char *property, const char *tooltip = nullptr);
GtkWidget *lorvan_sbr_check_new(gpointer renamer, const char *property, const char *label,
                                const char *tooltip);

// A label whose mnemonic leads to `control`.
GtkWidget *lorvan_sbr_label_new(const char *text, GtkWidget *control, float xalign = kAlignStart);

// A grid of two rows and three columns, and its cells.
GtkWidget *lorvan_sbr_grid_new();
void lorvan_sbr_grid_put(GtkWidget *grid, int row, int column, GtkWidget *cell, bool expand = false,
                         int columns = 1);

// Colours a realized field whose contents make no sense.
void lorvan_sbr_mark_invalid(GtkWidget *field, bool invalid);
