/*
 * Numbers the files by their index and joins the number with a text and, in some modes, the old
 * name. process() gets the number from number_for() and leaves the name alone when the start does
 * not suit the mode. The same function drives show_validity(), which marks the start entry, so the
 * mark and the renaming follow one rule. The settings are properties, and init builds two rows of
 * widgets for them.
 */
#include "plugins/bulk-renamers/lorvan-sbr-number-renamer.h"

#include "plugins/bulk-renamers/lorvan-sbr-settings.h"

// Limits what can be typed into the entry. The setter itself checks the encoding and not the
// length.
constexpr int kLongestStart = 4;
constexpr int kStartWidth = 3;
constexpr int kTextWidth = 4;

struct LorvanSbrNumberRenamerPrivate {
  LorvanSbrNumberMode mode = LORVAN_SBR_NUMBER_MODE_123;
  std::optional<std::string> start;
  std::optional<std::string> text;
  // The same default as the "text-mode" property has below.
  LorvanSbrTextMode text_mode = LORVAN_SBR_TEXT_MODE_NTO;
  // Held so that show_validity() can reach the entry from the setters.
  Ref<GtkWidget> start_entry;
};

LORVANX_DEFINE_TYPE(LorvanSbrNumberRenamer, lorvan_sbr_number_renamer, lorvanx_renamer_get_type())

static std::optional<std::string> number_for(LorvanSbrNumberRenamer *self, guint index) {
  return lorvan_sbr_format_number(priv(self).mode, priv(self).start.value_or(""), index);
}

static char *process(LorvanSbrNumberRenamer *self, LorvanxFileInfo *, const char *text, guint index) {
  auto &renamer = priv(self);
  auto number = number_for(self, index);
  // With the defaults, "song" at index 2 becomes "3. song": the start 1 plus 2, then ". ", then
  // the old name. The temporary string lives until the statement ends, long enough for g_strdup()
  // to copy it.
  return g_strdup(
      number ? lorvan_sbr_combine(renamer.text_mode, text, renamer.text.value_or(""), *number).c_str()
             : text);
}

// Index 0 is enough, because whether a number exists depends on the mode and the start and not on
// the index.
static void show_validity(LorvanSbrNumberRenamer *self) {
  lorvan_sbr_mark_invalid(priv(self).start_entry, !number_for(self, 0));
}

static GtkWidget *build_row(const char *combo_label, GtkWidget *combo, const char *entry_label,
                            GtkWidget *entry) {
  GtkWidget *row = zov_hbox_new(kColumnSpacing);
  zov_box_add(row, lorvan_sbr_label_new(combo_label, combo));
  zov_box_add(row, combo);
  zov_box_add(row, lorvan_sbr_label_new(entry_label, entry, kAlignEnd));
  // The entry takes the spare width of the row.
  zov_box_add_expanding(row, entry);
  gtk_widget_show_all(row);
  return row;
}

static void lorvan_sbr_number_renamer_class_init(LorvanSbrNumberRenamerClass *klass) {
  LORVANX_RENAMER_CLASS(klass)->process = slot<process>;
  define_property(klass, lorvan_sbr_enum_setting("mode", lorvan_sbr_number_mode_get_type()),
                  lorvan_sbr_number_renamer_get_mode, lorvan_sbr_number_renamer_set_mode);
  define_property(klass, lorvan_sbr_text_setting("start", "1", kSetAtConstruction),
                  lorvan_sbr_number_renamer_get_start, lorvan_sbr_number_renamer_set_start);
  define_property(klass, lorvan_sbr_text_setting("text", ". ", kSetAtConstruction),
                  lorvan_sbr_number_renamer_get_text, lorvan_sbr_number_renamer_set_text);
  // The default is spelled out because it is not the first enumerator.
  define_property(klass,
                  lorvan_sbr_enum_setting("text-mode", lorvan_sbr_text_mode_get_type(),
                                          LORVAN_SBR_TEXT_MODE_NTO, kSetAtConstruction),
                  lorvan_sbr_number_renamer_get_text_mode, lorvan_sbr_number_renamer_set_text_mode);
}

static void lorvan_sbr_number_renamer_init(LorvanSbrNumberRenamer *self) {
  GtkWidget *start = lorvan_sbr_entry_new(self, "start");
  g_object_set(start, "max-length", kLongestStart, "width-chars", kStartWidth, "xalign", kAlignEnd, nullptr);
  // Has to be in place when init ends, since GObject then applies the construction default of
  // "start", whose setter passes show_validity() along.
  priv(self).start_entry = retain(start);
  // The start is checked when the entry is realized too, and not just when a setting changes.
  connect_for_life(start, "realize", [self] { show_validity(self); });
  zov_box_add(GTK_WIDGET(self),
              build_row(_("_Number Format:"), zov_enum_combo_new(self, "mode"), _("_Start With:"), start));

  GtkWidget *text = lorvan_sbr_entry_new(self, "text");
  gtk_entry_set_width_chars(GTK_ENTRY(text), kTextWidth);
  GtkWidget *text_row =
      build_row(_("Text _Format:"), zov_enum_combo_new(self, "text-mode"), _("_Text:"), text);
  // Packed from the end of the box, without expanding.
  gtk_box_pack_end(GTK_BOX(self), text_row, FALSE, FALSE, 0);
}

LorvanSbrNumberMode lorvan_sbr_number_renamer_get_mode(LorvanSbrNumberRenamer *renamer) {
  return priv(renamer).mode;
}

void lorvan_sbr_number_renamer_set_mode(LorvanSbrNumberRenamer *renamer, LorvanSbrNumberMode mode) {
  // A start can become invalid without changing itself: "1" suits the numeric modes but not the
  // letters.
  lorvan_sbr_store(renamer, "mode", priv(renamer).mode, mode, show_validity);
}

const char *lorvan_sbr_number_renamer_get_start(LorvanSbrNumberRenamer *renamer) {
  return c_str(priv(renamer).start);
}

void lorvan_sbr_number_renamer_set_start(LorvanSbrNumberRenamer *renamer, const char *start) {
  // Checks the encoding alone. A start that fits no number is still stored; it marks the entry and
  // leaves names unchanged.
  g_return_if_fail(start == NULL || g_utf8_validate(start, -1, NULL));
  lorvan_sbr_store(renamer, "start", priv(renamer).start, optional_string(start), show_validity);
}

const char *lorvan_sbr_number_renamer_get_text(LorvanSbrNumberRenamer *renamer) {
  return c_str(priv(renamer).text);
}

void lorvan_sbr_number_renamer_set_text(LorvanSbrNumberRenamer *renamer, const char *text) {
  g_return_if_fail(text == NULL || g_utf8_validate(text, -1, NULL));
  lorvan_sbr_store(renamer, "text", priv(renamer).text, optional_string(text));
}

LorvanSbrTextMode lorvan_sbr_number_renamer_get_text_mode(LorvanSbrNumberRenamer *renamer) {
  return priv(renamer).text_mode;
}

void lorvan_sbr_number_renamer_set_text_mode(LorvanSbrNumberRenamer *renamer, LorvanSbrTextMode text_mode) {
  // Needs no validity check, as the order of the parts has no effect on the number.
  lorvan_sbr_store(renamer, "text-mode", priv(renamer).text_mode, text_mode);
}
