/*
 * Starts the program, runs it and takes it down again. The installation is located first, since a
 * run with --internal-command branches off right after that, without a locale or a display.
 * Otherwise the command line is parsed into the shared `options` and a list of names, and these
 * decide between bulk rename, the preferences and opening files. The main loop then lasts as long
 * as the application has windows or is a daemon, and the provider factory and the VFS are closed
 * behind it.
 */
#include <algorithm>
#include <clocale>

#include "app/actions/lorvan-application.h"
#include "app/core/lorvan-enum-types.h"
#include "app/core/lorvan-stock.h"
#include "app/dialogs/lorvan-preferences-dialog.h"
#include "app/window/lorvan-window.h"
#include "extension/lorvanx-provider-factory.h"
#include "util/vusk-i18n.h"
#include "util/vusk-license.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "util/zov-setup.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs-internal-command.h"
#include "vfs/lorvan-vfs.h"

constexpr char kProduct[] = "Varnholt";

static struct {
  char *internal_command;
  gboolean bulk_rename;
  gboolean bulk_rename_native;
  gboolean settings;
  gboolean desktop;
  gboolean daemon;
  char *sm_client_id;
  gboolean quit;
  gboolean version;
} options;

// N_ marks the texts and leaves them as they are; GLib translates them for the help output, in the
// domain that start_toolkit() passes along. The empty entry ends the table.
static const GOptionEntry kOptions[] = {
    {"internal-command", 0, 0, G_OPTION_ARG_STRING, &options.internal_command,
     N_("Invoke the specified internal command")},
    {"bulk-rename", 'B', 0, G_OPTION_ARG_NONE, &options.bulk_rename,
     N_("Open the bulk rename dialog in standalone mode")},
    {"bulk-rename-native", 'N', 0, G_OPTION_ARG_NONE, &options.bulk_rename_native,
     N_("Open the bulk rename dialog as if it were launched from Lorvan")},
    {"settings", 'S', 0, G_OPTION_ARG_NONE, &options.settings, N_("Show the preferences dialog")},
    {"desktop", 'D', 0, G_OPTION_ARG_NONE, &options.desktop, N_("Launch Varnholt as a desktop manager")},
    {"daemon", 0, 0, G_OPTION_ARG_NONE, &options.daemon, N_("Run in daemon mode (not supported)")},
    {"sm-client-id", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_STRING, &options.sm_client_id},
    {"quit", 'q', 0, G_OPTION_ARG_NONE, &options.quit, N_("Quit a running Lorvan instance (not supported)")},
    {"version", 'V', 0, G_OPTION_ARG_NONE, &options.version, N_("Print version information and exit")},
    {},
};

// The install directories can be asked for once extra_resource_init() has run, so the data
// directory comes after it. The icon decoder is this same program, started again with
// --internal-command, which main() catches before it touches the toolkit.
static void locate_installation(const char *invocation_name) {
  lorvan_application_set_invocation_name(invocation_name);
  extra_resource_set_self_path(invocation_name);
  extra_resource_init(invocation_name, EXTRA_RESOURCE_INSTALL_BINDIR);
  zov_set_data_dir(extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_DATADIR));
  zov_icon_decoder_set_program({extra_resource_get_self_path(), "--internal-command", kIconDecoderCommand});
}

// Takes the options out of the command line and opens the display. Gives the names that are left.
static std::optional<Strings> start_toolkit(int argc, char **argv) {
  auto context = own(g_option_context_new(_("[FILES...]")));
  g_option_context_add_main_entries(context.get(), kOptions, GETTEXT_PACKAGE);
  g_option_context_add_group(context.get(), gtk_get_option_group(FALSE));

  Owned<GError> error;
  // Parsing removes the options it recognises from argc and argv, so that the program name and the
  // file names remain. The GTK group was made with FALSE and does not open the display, which
  // leaves that, and the report of a failure, to gtk_init_check().
  if (!g_option_context_parse(context.get(), &argc, &argv, out(error))) {
    g_printerr(_("Lorvan: %s\n"), error->message);
    return std::nullopt;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    const char *display = gdk_get_display_arg_name();
    g_printerr(_("Lorvan: Failed to open display: %s\n"), display ? display : " ");
    return std::nullopt;
  }

  // The parser leaves the "--" in place when a name behind it starts with a dash.
  Strings names(argv + std::min(argc, 1), argv + argc);
  // For `-- -x` the list is {"--", "-x"} here and {"-x"} afterwards. Just the first "--" goes; a
  // second one counts as a name.
  if (auto separator = std::ranges::find(names, "--"); separator != names.end())
    names.erase(separator);
  return names;
}

static void print_version() {
  g_print("%s %s (Vusk %s)\n\n", kProduct, VARNHOLT_VERSION, vusk_library_version());
  g_print("%s\n\n",
          _("Written by the Varnholt developers. This is free software, and comes with no warranty."));
  g_print(_("Please report bugs to <%s>."), VARNHOLT_BUG_ADDRESS);
  g_print("\n");
}

static bool open_what_was_asked(LorvanApplication *application, Strings names, GError **error) {
  auto directory = own(g_get_current_dir());
  // Bulk rename wins over the preferences, and these win over opening files.
  if (options.bulk_rename || options.bulk_rename_native)
    return lorvan_application_bulk_rename(application, directory.get(), names, !options.bulk_rename_native,
                                          nullptr, false, error);
  if (options.settings) {
    GtkWidget *dialog = lorvan_preferences_dialog_new(nullptr);
    // The loop in run_application() lasts while the application has windows, so this dialog has to
    // become one of them.
    lorvan_application_take_window(application, GTK_WINDOW(dialog));
    gtk_widget_show(dialog);
    return true;
  }
  if (names.empty() && !options.daemon)
    names.push_back(directory.get());
  return lorvan_application_process_filenames(application, directory.get(), names, nullptr, error);
}

static int run_application(const Strings &names) {
  zov_icon_theme_prepare(zov_get_data_dir());
  lorvan_stock_icons_register();
  auto application = lorvan_application_get();
  gtk_window_set_default_icon_name(kProduct);
  if (options.desktop)
    lorvan_window_request_desktop();

  Owned<GError> error;
  if (!open_what_was_asked(application, names, out(error))) {
    g_printerr("Lorvan: %s\n", error->message);
    return EXIT_FAILURE;
  }

  // A dialog that outlasts the last window may yet open another, or start a job.
  while (lorvan_application_has_windows(application) || lorvan_application_get_daemon(application))
    gtk_main();
  return EXIT_SUCCESS;
}

int main(int argc, char **argv) {
  locate_installation(argc > 0 ? argv[0] : kProduct);
  // For `lorvan --internal-command name a`, argc is 4 and the command gets 2 arguments, `name` and
  // `a`, with its name in the place of argv[0]. The option has to come first to be caught here.
  if (argc > 2 && strcmp(argv[1], "--internal-command") == 0)
    return lorvan_vfs_internal_command_run(argv[2], argc - 2, argv + 2);

  setlocale(LC_ALL, "");
  vusk_textdomain(GETTEXT_PACKAGE, extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_LOCALEDIR), "UTF-8");
  g_set_application_name(_("Varnholt"));

  auto names = start_toolkit(argc, argv);
  if (!names)
    return EXIT_FAILURE;
  if (options.version) {
    print_version();
    return EXIT_SUCCESS;
  }

  zov_gtk_set_up_widgets();
  lorvan_value_transforms_register();
  lorvan_vfs_init();
  // The status is kept for the end, so that the teardown also follows a start that failed.
  int status = run_application(*names);
  lorvanx_provider_factory_release_default();
  lorvan_vfs_shutdown();
  return status;
}
