// Opens the user's mail composer with files attached, zipped into one archive where that is wanted.
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <span>

#include "commands/commands.h"
#include "util/vusk-files.h"
#include "util/vusk-i18n.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-names.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs-launch.h"
#include "vfs/lorvan-vfs-util.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

// Inclusive, in bytes: a single file of exactly 204800 bytes is attached without a question, a
// larger one is not unless it is an archive already.
constexpr LorvanVfsFileSize kSmallFileSize = 200 * 1024;
constexpr guint kPulseMilliseconds = 125;
// GTK's predefined responses, such as cancel or a closed window, are negative, so they cannot be
// mistaken for these two.
constexpr int kCompressResponse = 0;
constexpr int kDirectResponse = 1;

// Files of these types are sent as they are when the selection holds nothing else. A zip file
// beside a photograph still raises the question.
constexpr const char *kArchiveTypes[] = {"application/x-ar",
                                         "application/x-arj",
                                         "application/x-bzip",
                                         "application/x-bzip-compressed-tar",
                                         "application/x-compress",
                                         "application/x-compressed-tar",
                                         "application/x-deb",
                                         "application/x-gtar",
                                         "application/x-gzip",
                                         "application/x-lha",
                                         "application/x-lhz",
                                         "application/x-rar",
                                         "application/x-rar-compressed",
                                         "application/x-tar",
                                         "application/x-zip",
                                         "application/x-zip-compressed",
                                         "application/zip",
                                         "multipart/x-zip",
                                         "application/x-rpm",
                                         "application/x-jar",
                                         "application/x-java-archive",
                                         "application/x-lzop",
                                         "application/x-zoo",
                                         "application/x-cd-image"};

// Runs a nested main loop until the dialog is answered, so timers keep firing meanwhile, which
// wait_for_archiver() relies on.
static int run_and_destroy(GtkWidget *dialog) {
  zov_window_set_icon_name(GTK_WINDOW(dialog), "internet-mail");
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return response;
}

// Message and reason come without their final full stop, which the formats add. They pass through
// "%s", so that a percent sign in a file name is not read as a conversion.
static void show_error(const std::string &message, const char *reason) {
  GtkWidget *dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                             "%s.", message.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.", reason);
  zov_message_dialog_set_up_texts(dialog);
  run_and_destroy(dialog);
}

// Gives an empty string where the path has no translation into a local name. As the target of a
// link, that makes symlink() fail, and the user is told.
static std::string local_name(const LorvanVfsInfo *info) {
  return _lorvan_vfs_path_translate_dup_string(info->path, LORVAN_VFS_PATH_SCHEME_FILE, nullptr).value_or("");
}

// Compares pointers, not type names, so a match needs the database to return the very object that
// the file's info holds.
static bool is_archive(const LorvanVfsInfo *info) {
  return std::ranges::any_of(kArchiveTypes, [info](const char *type) {
    return lorvan_vfs_mime_database_get_info(_lorvan_vfs_mime_database, type).get() == info->mime_info;
  });
}

// Returns one of the two responses above, or a negative one from GTK when the user cancels or
// closes the dialog.
static int ask_whether_to_compress(const LorvanVfsInfoList &files) {
  int count = files.size();
  std::string question = count == 1
                             ? strprintf(_("Send \"%s\" as compressed archive?"), files.front()->display_name)
                             : strprintf(ngettext("Send %d file as compressed archive?",
                                                  "Send %d files as compressed archive?", count),
                                         count);
  const char *advice =
      count == 1
          ? _("When sending a file via email, you can either choose to send the file directly, as is, or "
              "compress the file before attaching it to an email. It is highly recommended to compress large "
              "files before sending them.")
          : _("When sending multiple files via email, you can either choose to send the files directly, "
              "attaching multiple files to an email, or send all files compressed into a single archive file "
              "and attach the archive. It is highly recommended to send multiple large files as archive.");

  GtkWidget *dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags(0), GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", question.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", advice);
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("Send _directly"),
                         kDirectResponse, count == 1 ? _("Send com_pressed") : _("Send as _archive"),
                         kCompressResponse, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), kCompressResponse);
  zov_message_dialog_set_up_texts(dialog);
  return run_and_destroy(dialog);
}

// The order of the tests matters: one folder anywhere in the list decides for the archive, before
// size or type count. The size matters for a single file only, so two tiny text files still raise
// the question.
static int choose_how_to_send(const LorvanVfsInfoList &files) {
  if (std::ranges::any_of(
          files, [](const LorvanVfsInfo *info) { return info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY; }))
    return kCompressResponse;
  if ((files.size() == 1 && files.front()->size <= kSmallFileSize) || std::ranges::all_of(files, is_archive))
    return kDirectResponse;
  return ask_whether_to_compress(files);
}

// Needs at least one file. Several files take the name of their first one's folder: a.png and
// b.png in trip give trip.zip. A single notes.tar.gz gives notes.tar.zip, while .profile gives
// .profile.zip, as a dot at the start begins no extension. Several files whose first lies directly
// in the root use its display name, extension included.
static std::string archive_name(const LorvanVfsInfoList &files) {
  const LorvanVfsPath *folder = lorvan_vfs_path_get_parent(files.front()->path);
  std::string name = files.front()->display_name;
  if (files.size() > 1 && !lorvan_vfs_path_is_root(folder))
    name = lorvan_vfs_path_get_name(folder);
  else if (size_t dot = name.rfind('.'); files.size() == 1 && dot != name.npos && dot > 0)
    name.erase(dot);
  // The display name of a desktop entry is whatever the entry says.
  std::ranges::replace(name, '/', '_');
  return name + ".zip";
}

// The caller keeps the bar to pulse it, but the dialog owns it once it is packed, and destroys it
// with itself.
static GtkWidget *build_progress_dialog(GtkWidget *bar) {
  GtkWidget *dialog = gtk_dialog_new_with_buttons(_("Compressing files..."), nullptr, GTK_DIALOG_NO_SEPARATOR,
                                                  GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 300, -1);

  GtkWidget *label = gtk_label_new(_("Compressing files..."));
  gtk_misc_set_alignment(GTK_MISC(label), 0, 0.5);
  GtkWidget *column = gtk_vbox_new(FALSE, 6);
  gtk_box_pack_start(GTK_BOX(column), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);

  GtkWidget *row = gtk_hbox_new(FALSE, 12);
  gtk_container_set_border_width(GTK_CONTAINER(row), 8);
  gtk_box_pack_start(GTK_BOX(row),
                     gtk_image_new_from_icon_name(zov_icon_name("gnome-package"), GTK_ICON_SIZE_DIALOG),
                     FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), column, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(zov_dialog_get_vbox(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  gtk_widget_show_all(row);
  return dialog;
}

// The archiver's wait status; nothing when the user cancelled.
static std::optional<int> wait_for_archiver(GPid child) {
  GtkWidget *bar = gtk_progress_bar_new();
  GtkWidget *dialog = build_progress_dialog(bar);
  std::optional<int> child_status;
  Source pulse;
  // With WNOHANG, waitpid() returns 0 while the archiver runs and its id once it has ended, which
  // also reaps it. The timer then stops, since the same child must not be waited for again, and
  // closes the dialog with a response that no button gives.
  pulse.every(kPulseMilliseconds, G_PRIORITY_DEFAULT, [&] {
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
    if (int status; waitpid(child, &status, WNOHANG) == child) {
      child_status = status;
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    }
    return !child_status;
  });
  if (run_and_destroy(dialog) == GTK_RESPONSE_YES)
    return child_status;

  // A status already collected means that the child is reaped and its id may belong to another
  // process, so the signal is sent only without one. The blocking wait ensures that the archiver
  // has stopped writing before compress() deletes the folder.
  if (!child_status && kill(child, SIGQUIT) == 0)
    waitpid(child, nullptr, 0);
  return std::nullopt;
}

// False covers both a failure, which has been shown to the user by then, and a cancellation, which
// stays silent. Working in a folder of links gives the archive plain top-level names wherever the
// files lie; zip follows the links and stores what they point to.
static bool zip_through_links(const LorvanVfsInfoList &files, const std::string &links,
                              const std::string &archive) {
  Strings command{"zip", "-q", "-r", archive};
  for (const LorvanVfsInfo *info : files) {
    const char *name = lorvan_vfs_path_get_name(info->path);
    // Two files of the same name from different folders collide here: the second symlink() fails
    // with EEXIST, and nothing is sent.
    if (!vusk_mkdirhier(links.c_str(), 0700, nullptr) ||
        symlink(local_name(info).c_str(), join_path(links, name).c_str()) != 0) {
      const char *reason = g_strerror(errno);
      show_error(strprintf(_("Failed to create symbolic link for \"%s\""), info->display_name), reason);
      return false;
    }
    // Behind "./" a name cannot be taken for an option; the archiver leaves that out of the archive.
    command.push_back(join_path(".", name));
  }

  // A shell that starts the program in the background has it ignore the signal that cancels.
  auto heed_cancel = [](gpointer) { signal(SIGQUIT, SIG_DFL); };
  GPid child;
  Owned<GError> error;
  std::string reason;
  // G_SPAWN_DO_NOT_REAP_CHILD leaves the child to the waitpid() in wait_for_archiver(); without
  // it, no status could be collected there. The working directory is the folder of links, to which
  // the "./" names are relative.
  if (!g_spawn_async(links.c_str(), c_strings(command).data(), nullptr,
                     G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, heed_cancel, nullptr, &child,
                     out(error)))
    reason = error->message;
  else if (auto status = wait_for_archiver(child); !status || *status == 0)
    return status.has_value();
  else
    reason = strprintf(_("ZIP command terminated with error %d"), *status);

  int count = files.size();
  show_error(strprintf(ngettext("Failed to compress %d file", "Failed to compress %d files", count), count),
             reason.c_str());
  return false;
}

// The archive stays behind, for the mail program reads it later.
static std::optional<std::string> compress(const LorvanVfsInfoList &files) {
  // mkdtemp() replaces the X's in place, so this must be a writable string. The folder that it
  // makes is open to this user only.
  std::string folder = "/tmp/varnholt-sendto-email.XXXXXX";
  if (!mkdtemp(folder.data())) {
    show_error(_("Failed to create temporary directory"), g_strerror(errno));
    return std::nullopt;
  }

  // Among the links, the archive could have the name of one, and be written through it.
  std::string links = join_path(folder, "links");
  std::string archive = join_path(folder, archive_name(files));
  bool zipped = zip_through_links(files, links, archive);
  std::error_code ignored;
  // Success leaves the archive alone in its folder; otherwise the whole folder goes, with any
  // partial archive. remove_all() deletes a symbolic link itself and does not follow it, so the
  // user's files stay as they are.
  std::filesystem::remove_all(zipped ? links : folder, ignored);
  return zipped ? std::optional(archive) : std::nullopt;
}

static void compose(const Strings &attachments) {
  Strings fields;
  for (const std::string &name : attachments)
    fields.push_back("attach=file://" + take_string(g_uri_escape_string(name.c_str(), "/", FALSE)));
  Owned<GError> error;
  if (!lorvan_vfs_mime_open_URI(("mailto:?" + join(fields, "&")).c_str(), nullptr, out(error)))
    show_error(_("Failed to compose new email"), error ? error->message : g_strerror(ENOENT));
}

// Any other choice, such as cancel, does nothing.
static void send_files(const LorvanVfsInfoList &files) {
  int choice = choose_how_to_send(files);
  if (choice == kDirectResponse) {
    Strings names;
    std::ranges::transform(files, std::back_inserter(names), local_name);
    compose(names);
  } else if (choice == kCompressResponse) {
    if (auto archive = compress(files))
      compose({*archive});
  }
}

// Refuses the root folder. archive_name() depends on this too, since it uses the parent of the
// first path without a check.
static Ref<LorvanVfsInfo> examine(const char *argument, GError **error) {
  auto path = lorvan_vfs_path_new(argument, error);
  if (!path)
    return nullptr;
  if (!lorvan_vfs_path_is_root(path))
    return _lorvan_vfs_info_new_for_path(path, error);
  lorvan_vfs_set_error_from_errno(error, EFBIG);
  return nullptr;
}

// All arguments are examined before anything is sent, so a single bad one means that no mail is
// composed. The result tells only whether the arguments were understood: it is true even if the
// user cancels or the archiver fails.
static bool send_arguments(const char *program, std::span<char *> arguments) {
  LorvanVfsInfoList files;
  for (const char *argument : arguments) {
    Owned<GError> error;
    auto info = examine(argument, out(error));
    if (!info) {
      g_printerr("%s: Invalid argument \"%s\": %s\n", program, argument, error->message);
      return false;
    }
    files.push_back(info);
  }
  send_files(files);
  return true;
}

int lorvan_sendto_email_main(int argc, char **argv) {
  const char *program = argc > 0 ? argv[0] : "varnholt-sendto-email";
  extra_resource_init(program, EXTRA_RESOURCE_INSTALL_LIBEXECDIR);
  vusk_textdomain(GETTEXT_PACKAGE, extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_LOCALEDIR), "UTF-8");
  // Removes the options that GTK knows from argv, so the files can be counted only afterwards.
  gtk_init(&argc, &argv);
  zov_gtk_set_up_widgets();
  if (argc < 2) {
    g_printerr("Usage: %s [FILES...]\n", program);
    return EXIT_FAILURE;
  }

  zov_icon_theme_prepare(extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_DATADIR));
  lorvan_vfs_init();
  bool understood = send_arguments(program, {argv + 1, argv + argc});
  lorvan_vfs_shutdown();
  return understood ? EXIT_SUCCESS : EXIT_FAILURE;
}
