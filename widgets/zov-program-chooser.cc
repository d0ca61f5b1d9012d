#include "widgets/zov-program-chooser.h"

#include "util/zov-filename.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"

constexpr const char *kPlainCharacters = G_CSET_A_2_Z G_CSET_a_2_z G_CSET_DIGITS "/._+-%";

namespace {

struct ScriptKind {
  const char *name;
  const char *pattern;
  std::initializer_list<const char *> types;
};

}  // namespace

static const ScriptKind kScriptKinds[] = {
    {N_("Perl Scripts"), "*.pl", {"application/x-perl"}},
    {N_("Python Scripts"), "*.py", {"application/x-python", "text/x-python", "text/x-python3"}},
    {N_("Ruby Scripts"), "*.rb", {"application/x-ruby"}},
    {N_("Shell Scripts"), "*.sh", {"application/x-csh", "application/x-shellscript"}},
};

static void add_filters(GtkFileChooser *chooser) {
  gtk_file_filter_add_pattern(zov_file_chooser_add_filter(chooser, _("All Files")), "*");
  GtkFileFilter *executables = zov_file_chooser_add_filter(chooser, _("Executable Files"));
  gtk_file_filter_add_mime_type(executables, "application/x-executable");
  for (const ScriptKind &kind : kScriptKinds) {
    for (GtkFileFilter *filter : {executables, zov_file_chooser_add_filter(chooser, _(kind.name))}) {
      gtk_file_filter_add_pattern(filter, kind.pattern);
      for (const char *type : kind.types)
        gtk_file_filter_add_mime_type(filter, type);
    }
  }
  gtk_file_chooser_set_filter(chooser, executables);
}

static std::optional<std::string> find_program(const char *command) {
  Owned<char *> words;
  if (!g_shell_parse_argv(command, nullptr, out(words), nullptr))
    return std::nullopt;
  std::string name = zov_str_replace(*words, "%%", "%");
  return g_path_is_absolute(name.c_str()) ? name : zov_find_program(name);
}

std::optional<std::string> zov_program_chooser_run(GtkWindow *parent, const char *command) {
  auto dialog = retain(gtk_file_chooser_dialog_new(
      _("Select an Application"), parent, GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
      GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr));
  g_object_set(dialog, "local-only", TRUE, "destroy-with-parent", TRUE, nullptr);
  GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog.get());
  add_filters(chooser);
  auto current = find_program(command);
  if (!current || !gtk_file_chooser_set_filename(chooser, current->c_str()))
    gtk_file_chooser_set_current_folder(chooser, "/usr/bin");

  Owned<char> filename;
  if (gtk_dialog_run(GTK_DIALOG(dialog.get())) == GTK_RESPONSE_ACCEPT)
    filename = own(gtk_file_chooser_get_filename(chooser));
  gtk_widget_destroy(dialog);
  if (!filename)
    return std::nullopt;
  return zov_program_quote(zov_filename_display(filename.get()).c_str());
}

std::string zov_program_quote(const char *filename) {
  std::string word = zov_str_replace(filename, "%", "%%");
  if (word.find_first_not_of(kPlainCharacters) == std::string::npos)
    return word;
  // No backslash is used, since some commands have theirs taken out before they are split into words.
  return "'" + zov_str_replace(word.c_str(), "'", "'\"'\"'") + "'";
}
