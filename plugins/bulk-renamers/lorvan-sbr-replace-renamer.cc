#include "plugins/bulk-renamers/lorvan-sbr-replace-renamer.h"

#include "plugins/bulk-renamers/lorvan-sbr-settings.h"

constexpr char kPatternTooltip[] = N_("Enter the text to search for in the file names.");
constexpr char kReplacementTooltip[] =
    N_("Enter the text that should be used as replacement for the pattern above.");
constexpr char kRegexpTooltip[] =
    N_("If you enable this option, the pattern will be treated as a regular expression and matched using "
       "POSIX extended regular expressions. Check documentation for details about the regular expression "
       "syntax.");
constexpr char kCaseTooltip[] =
    N_("If you enable this option, the pattern will be searched in a case-sensitive manner. The default is "
       "to use a case-insensitive search.");

struct LorvanSbrReplaceRenamerPrivate {
  bool case_sensitive = false;
  bool regexp = false;
  std::optional<std::string> pattern;
  std::optional<std::string> replacement;
  std::optional<LorvanSbrExpression> expression;  // while `regexp` is set
  Ref<GtkWidget> pattern_entry;
};

LORVANX_DEFINE_TYPE(LorvanSbrReplaceRenamer, lorvan_sbr_replace_renamer, lorvanx_renamer_get_type())

static char *process(LorvanSbrReplaceRenamer *self, LorvanxFileInfo *, const char *text) {
  auto &renamer = priv(self);
  std::string pattern = renamer.pattern.value_or("");
  std::string replacement = renamer.replacement.value_or("");
  if (renamer.expression && !pattern.empty())
    return g_strdup(renamer.expression->replace(text, replacement).c_str());
  return g_strdup(lorvan_sbr_replace_text(text, pattern, replacement, renamer.case_sensitive).c_str());
}

static void update_expression(LorvanSbrReplaceRenamer *self) {
  auto &renamer = priv(self);
  renamer.expression.reset();
  if (renamer.regexp)
    renamer.expression.emplace(renamer.pattern.value_or(""), renamer.case_sensitive);

  const char *failure = renamer.expression ? c_str(renamer.expression->failure()) : nullptr;
  gtk_widget_set_tooltip_text(renamer.pattern_entry, failure ? failure : _(kPatternTooltip));
  lorvan_sbr_mark_invalid(renamer.pattern_entry, failure);
}

static void build_row(GtkWidget *grid, int row, const char *label, GtkWidget *entry, GtkWidget *option) {
  lorvan_sbr_grid_put(grid, row, 0, lorvan_sbr_label_new(label, entry));
  lorvan_sbr_grid_put(grid, row, 1, entry, true);
  lorvan_sbr_grid_put(grid, row, 2, option);
}

static void lorvan_sbr_replace_renamer_class_init(LorvanSbrReplaceRenamerClass *klass) {
  LORVANX_RENAMER_CLASS(klass)->process = slot<process>;
  define_property(klass, lorvan_sbr_switch_setting("case-sensitive"),
                  lorvan_sbr_replace_renamer_get_case_sensitive,
                  lorvan_sbr_replace_renamer_set_case_sensitive);
  define_property(klass, lorvan_sbr_text_setting("pattern"), lorvan_sbr_replace_renamer_get_pattern,
                  lorvan_sbr_replace_renamer_set_pattern);
  define_property(klass, lorvan_sbr_text_setting("replacement"), lorvan_sbr_replace_renamer_get_replacement,
                  lorvan_sbr_replace_renamer_set_replacement);
  define_property(klass, lorvan_sbr_switch_setting("regexp"), lorvan_sbr_replace_renamer_get_regexp,
                  lorvan_sbr_replace_renamer_set_regexp);
}

static void lorvan_sbr_replace_renamer_init(LorvanSbrReplaceRenamer *self) {
  GtkWidget *grid = zov_box_add(GTK_WIDGET(self), lorvan_sbr_grid_new());
  GtkWidget *pattern = lorvan_sbr_entry_new(self, "pattern", _(kPatternTooltip));
  priv(self).pattern_entry = retain(pattern);
  connect_for_life(pattern, "realize", [self] { update_expression(self); });
  build_row(grid, 0, _("_Search For:"), pattern,
            lorvan_sbr_check_new(self, "regexp", _("POSIX extended regular _expression"), _(kRegexpTooltip)));
  build_row(grid, 1, _("Replace _With:"), lorvan_sbr_entry_new(self, "replacement", _(kReplacementTooltip)),
            lorvan_sbr_check_new(self, "case-sensitive", _("C_ase Sensitive Search"), _(kCaseTooltip)));
  gtk_widget_show_all(grid);
}

bool lorvan_sbr_replace_renamer_get_case_sensitive(LorvanSbrReplaceRenamer *renamer) {
  return priv(renamer).case_sensitive;
}

void lorvan_sbr_replace_renamer_set_case_sensitive(LorvanSbrReplaceRenamer *renamer, bool case_sensitive) {
  lorvan_sbr_store(renamer, "case-sensitive", priv(renamer).case_sensitive, case_sensitive,
                   update_expression);
}

const char *lorvan_sbr_replace_renamer_get_pattern(LorvanSbrReplaceRenamer *renamer) {
  return c_str(priv(renamer).pattern);
}

void lorvan_sbr_replace_renamer_set_pattern(LorvanSbrReplaceRenamer *renamer, const char *pattern) {
  g_return_if_fail(pattern == NULL || g_utf8_validate(pattern, -1, NULL));
  lorvan_sbr_store(renamer, "pattern", priv(renamer).pattern, optional_string(pattern), update_expression);
}

const char *lorvan_sbr_replace_renamer_get_replacement(LorvanSbrReplaceRenamer *renamer) {
  return c_str(priv(renamer).replacement);
}

void lorvan_sbr_replace_renamer_set_replacement(LorvanSbrReplaceRenamer *renamer, const char *replacement) {
  g_return_if_fail(replacement == NULL || g_utf8_validate(replacement, -1, NULL));
  lorvan_sbr_store(renamer, "replacement", priv(renamer).replacement, optional_string(replacement));
}

bool lorvan_sbr_replace_renamer_get_regexp(LorvanSbrReplaceRenamer *renamer) {
  return priv(renamer).regexp;
}

void lorvan_sbr_replace_renamer_set_regexp(LorvanSbrReplaceRenamer *renamer, bool regexp) {
  lorvan_sbr_store(renamer, "regexp", priv(renamer).regexp, regexp, update_expression);
}
