/*
 * Shows the owner, group and permissions of a file and starts a job for each change the user
 * makes. A control's handler turns the choice into bits or a group id and hands it to one common
 * function, which asks about subfolders where that applies, starts the job and watches its
 * signals. When the job ends the file is reloaded, and its "changed" signal refills the controls;
 * a flag keeps that refill from being taken for the user's input. Questions run while the page may
 * lose its file or be destroyed, so the code holds references and looks at the file again after
 * them.
 */
#include "app/dialogs/lorvan-permissions-chooser.h"

#include <algorithm>
#include <array>

#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-job-dialogs.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-pango-extensions.h"
#include "app/core/lorvan-preferences.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "vfs/jobs/lorvan-vfs-jobs.h"
#include "widgets/zov-dialog-layout.h"

// The permissions of one class of users, and of all three.
constexpr unsigned kRead = 4, kWrite = 2, kExecute = 1;
constexpr unsigned kAllRead = 0444, kAllExecute = 0111;

// The classes in the order of their bits in a mode.
enum UserClass { kOthers, kGroup, kOwner, kUserClasses };
// Shifting by a class times this moves its bits to the bottom: for 0640, the owner is 0640 >> 6 =
// 6 and the group (0640 >> 3) & 7 = 4.
constexpr int kBitsPerClass = 3;

// The index of each is made of the read and the write bit.
constexpr const char *kAccessLevels[] = {N_("None"), N_("Write only"), N_("Read only"), N_("Read & Write")};

// Groups with lower ids belong to the system.
constexpr LorvanVfsGroupId kFirstUserGroup = 100;
enum GroupColumn { kGroupName, kGroupId, kGroupColumns };

constexpr const char *kRecursionPreference = "misc-recursive-permissions";

namespace {

// The bits of the mask are replaced by those of the mode.
struct ModeChange {
  // With both left at 0 nothing is changed, which is how callers leave out folders or files. A
  // mask of 0111 with the mode 0 turns 0755 into 0644.
  unsigned mask = 0;
  unsigned mode = 0;
};

}  // namespace

struct LorvanPermissionsChooserPrivate {
  Ref<LorvanFile> file;
  Connection file_changed;
  bool showing_file = false;  // so the controls are not being changed by the user

  // The latest job only; earlier ones may still be running unwatched.
  Ref<LorvanVfsJob> job;
  Connections job_signals;

  GtkWidget *form;
  GtkWidget *owner_label;
  GtkComboBox *group_combo;
  std::array<GtkComboBox *, kUserClasses> access_combos;
  GtkWidget *program_button;
  GtkWidget *inconsistent_warning;
  GtkWidget *fix_button;
  GtkWidget *progress_bar;
};

ZOV_DEFINE_TYPE(LorvanPermissionsChooser, lorvan_permissions_chooser, GTK_TYPE_VBOX)

static bool is_mutable(LorvanPermissionsChooser *self) {
  // False without a file, so the controls bound to "mutable" are insensitive then.
  return priv(self).file && lorvan_file_is_chmodable(priv(self).file);
}

static unsigned mode_of(LorvanFile *file) {
  return lorvan_file_get_info(file)->mode;
}

// The execute bits that let everyone who may read a folder enter it, and nobody else.
static unsigned execute_bits_for_readers(unsigned mode) {
  // Dividing by 4 moves each read bit two places down, onto the execute bit of the same class:
  // 0640 & 0444 is 0440, which gives 0110. The mask has removed all other bits, so none can slip
  // into a neighbouring class.
  return (mode & kAllRead) / kRead;
}

// The groups that a file could be given to in place of its own, those of the system last.
static std::vector<Ref<LorvanVfsGroup>> other_groups(LorvanVfsUser *owner, LorvanVfsGroupId current) {
  auto manager = lorvan_vfs_user_manager_get_default();
  // Root may give a file to any group, while an owner may choose only among the groups he is in.
  // The list is copied in the second case so that both branches have the same type.
  auto candidates = geteuid() == 0 ? lorvan_vfs_user_manager_get_all_groups(manager)
                                   : List<Ref<LorvanVfsGroup>>::copy(lorvan_vfs_user_get_groups(owner));
  std::vector<Ref<LorvanVfsGroup>> groups;
  for (LorvanVfsGroup *group : candidates) {
    // Left out because show_groups() has already put the current group in the first row.
    if (lorvan_vfs_group_get_id(group) != current)
      groups.push_back(retain(group));
  }
  // False sorts before true, so groups with ids from 100 up come first, and each part is ordered
  // by lower-case name: "staff" with id 1000 comes before "adm" with id 4.
  std::ranges::sort(groups, {}, [](LorvanVfsGroup *group) {
    return std::pair(lorvan_vfs_group_get_id(group) < kFirstUserGroup,
                     take_string(g_ascii_strdown(lorvan_vfs_group_get_name(group), -1)));
  });
  return groups;
}

static void append_group(GtkListStore *store, LorvanVfsGroup *group) {
  gtk_list_store_insert_with_values(store, nullptr, G_MAXINT, kGroupName, lorvan_vfs_group_get_name(group),
                                    kGroupId, lorvan_vfs_group_get_id(group), -1);
}

// Builds a new list each time, with the current group first, so that row 0 is the one to select.
// Without a known owner or group the list stays empty.
static void show_groups(LorvanPermissionsChooser *self, LorvanVfsUser *owner) {
  auto store = adopt(gtk_list_store_new(kGroupColumns, G_TYPE_STRING, G_TYPE_UINT));
  auto current = lorvan_file_get_group(priv(self).file);
  if (owner && current) {
    append_group(store, current);
    // Empty at first and thus unequal to either value, which puts a separator before the first of
    // the other groups too. With the current group a, user group b and system group c, the rows
    // are a, separator, b, separator, c.
    std::optional<bool> section;
    for (LorvanVfsGroup *group : other_groups(owner, lorvan_vfs_group_get_id(current))) {
      bool of_system = lorvan_vfs_group_get_id(group) < kFirstUserGroup;
      // A row without values has a null name, by which is_separator() knows it.
      if (std::exchange(section, of_system) != of_system)
        gtk_list_store_insert_with_values(store, nullptr, G_MAXINT, -1);
      append_group(store, group);
    }
  }
  gtk_combo_box_set_model(priv(self).group_combo, GTK_TREE_MODEL(store.get()));
  gtk_combo_box_set_active(priv(self).group_combo, 0);
}

static std::string describe_owner(LorvanVfsUser *owner) {
  if (!owner)
    return _("Unknown file owner");
  const char *login = lorvan_vfs_user_get_name(owner);
  const char *real_name = lorvan_vfs_user_get_real_name(owner);
  return real_name ? strprintf("%s (%s)", real_name, login) : login;
}

// Goes by the type and not by the execute bits, so that a script which may not run yet still gets
// the button.
static bool can_be_program(LorvanFile *file) {
  LorvanxFileInfo *info = LORVANX_FILE_INFO(file);
  return lorvan_file_is_regular(file) && (lorvanx_file_info_has_mime_type(info, "application/x-executable") ||
                                          lorvanx_file_info_has_mime_type(info, "application/x-shellscript"));
}

// Fills every control from the file, on each "changed" too, so a choice that did not take effect
// is replaced by the real state. Needs a file; set_file() does not call it with null.
static void show_file(LorvanPermissionsChooser *self) {
  auto &chooser = priv(self);
  chooser.showing_file = true;
  auto owner = lorvan_file_get_user(chooser.file);
  show_groups(self, owner);
  gtk_label_set_text(GTK_LABEL(chooser.owner_label), describe_owner(owner).c_str());

  unsigned mode = mode_of(chooser.file);
  for (UserClass users : {kOthers, kGroup, kOwner}) {
    unsigned bits = mode >> (users * kBitsPerClass);
    // Read is 4 and write is 2, so halving them gives 0 to 3, the index in kAccessLevels. For 0640
    // the owner gets 6 / 2 = 3, the group 4 / 2 = 2 and others 0.
    gtk_combo_box_set_active(chooser.access_combos[users], (bits & (kRead | kWrite)) / kWrite);
  }
  gtk_widget_set_visible(chooser.program_button, can_be_program(chooser.file));
  // Checked as soon as one class may execute the file.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(chooser.program_button), (mode & kAllExecute) != 0);

  // Each class should have both read and execute or neither. 0750 passes, as 0440 gives 0110; 0754
  // does not, as 0444 gives 0111 but only 0110 is set.
  bool inconsistent =
      lorvan_file_is_directory(chooser.file) && (mode & kAllExecute) != execute_bits_for_readers(mode);
  gtk_widget_set_visible(chooser.inconsistent_warning, inconsistent);
  gtk_widget_set_visible(chooser.fix_button, inconsistent && is_mutable(self));
  chooser.showing_file = false;
  // Whether the file can be changed may differ now, and the sensitivity of the controls follows
  // this property.
  g_object_notify(G_OBJECT(self), "mutable");
}

// Forgets the watched job and makes the form usable again. The job is taken out of the field
// first, so a nested call finds none and returns.
static void stop_job(LorvanPermissionsChooser *self) {
  auto &chooser = priv(self);
  auto job = std::exchange(chooser.job, nullptr);
  if (!job)
    return;
  lorvan_vfs_job_cancel(job);
  chooser.job_signals.clear();
  gtk_widget_hide(chooser.progress_bar);
  gtk_widget_set_sensitive(chooser.form, TRUE);
}

// A change that failed or was stopped leaves the controls showing what was asked for, rather than what is.
static void end_job(LorvanPermissionsChooser *self) {
  // Reached both when the job has finished and when the user presses the stop button.
  stop_job(self);
  if (auto file = priv(self).file)
    lorvan_file_reload(file);
}

// The dialog needs a window to belong to. If the page is not in one, the answer is to cancel.
static LorvanVfsJobResponse on_job_ask(LorvanPermissionsChooser *self, const char *message,
                                       LorvanVfsJobResponse choices) {
  gtk_widget_show_now(priv(self).progress_bar);
  GtkWidget *window = gtk_widget_get_toplevel(GTK_WIDGET(self));
  return zov_widget_is_toplevel(window) ? lorvan_dialogs_show_job_ask(window, message, choices)
                                        : LORVAN_VFS_JOB_RESPONSE_CANCEL;
}

static void on_job_error(LorvanPermissionsChooser *self, GError *error) {
  gtk_widget_show_now(priv(self).progress_bar);
  lorvan_dialogs_show_job_error(self, error);
}

// The job counts to 100 and the bar to 1, so 45 becomes 0.45; the clamp keeps a value outside the
// range from reaching the bar. The first report is what makes the bar appear.
static void on_job_percent(LorvanPermissionsChooser *self, double percent) {
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(priv(self).progress_bar),
                                std::clamp(percent / 100, 0.0, 1.0));
  gtk_widget_show(priv(self).progress_bar);
}

// An earlier job is left to finish: the user still wants that change too.
static void watch_job(LorvanPermissionsChooser *self, Ref<LorvanVfsJob> job, bool recursive) {
  auto &chooser = priv(self);
  chooser.job = job;
  // Drops the handlers of the earlier job, whose end would otherwise be taken for the end of this
  // one and stop it.
  chooser.job_signals.clear();
  chooser.job_signals.add(job, "ask", [self](const char *message, LorvanVfsJobResponse choices) {
    return on_job_ask(self, message, choices);
  });
  chooser.job_signals.add(job, "error", [self](GError *error) { on_job_error(self, error); });
  chooser.job_signals.add(job, "finished", [self] { end_job(self); });
  if (recursive)
    chooser.job_signals.add(job, "percent", [self](double percent) { on_job_percent(self, percent); });
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(chooser.progress_bar), 0);
  // A recursive job can take long, so the form is locked until stop_job() unlocks it. The progress
  // row is outside the form, and its stop button stays usable.
  gtk_widget_set_sensitive(chooser.form, !recursive);
}

// Gives the dialog's check button.
static GtkWidget *build_recursion_question(GtkDialog *dialog) {
  GtkWidget *row = zov_box_add_expanding(zov_dialog_get_vbox(dialog), zov_hbox_new(kRowSpacing, kRowSpacing));
  GtkWidget *icon =
      zov_box_add(row, gtk_image_new_from_stock(GTK_STOCK_DIALOG_QUESTION, GTK_ICON_SIZE_DIALOG));
  gtk_misc_set_alignment(GTK_MISC(icon), kAlignCenter, kAlignStart);

  GtkWidget *texts = zov_box_add_expanding(row, zov_vbox_new(kRowSpacing));
  zov_box_add(texts, zov_label_new(_("Apply recursively?"), kAlignStart, lorvan_pango_attr_list_big_bold()));
  zov_box_add(texts, zov_label_new(_("Do you want to apply your changes recursively to\n"
                                     "all files and subfolders below the selected folder?")));
  GtkWidget *remember = zov_box_add(texts, gtk_check_button_new_with_mnemonic(_("Do _not ask me again")));
  gtk_widget_set_tooltip_text(
      remember,
      _("If you select this option your choice will be remembered and you won't be asked again. You "
        "can use the preferences dialog to alter your choice afterwards."));
  gtk_widget_show_all(row);
  return remember;
}

// No answer when the user calls the change off.
static std::optional<bool> ask_whether_recursive(LorvanPermissionsChooser *self) {
  auto preferences = lorvan_preferences_get();
  auto policy = get_property<LorvanRecursivePermissions>(preferences, kRecursionPreference);
  // A remembered choice answers without a dialog.
  if (policy != LORVAN_RECURSIVE_PERMISSIONS_ASK)
    return policy == LORVAN_RECURSIVE_PERMISSIONS_ALWAYS;

  GtkWidget *dialog = gtk_dialog_new_with_buttons(_("Question"), nullptr, GTK_DIALOG_NO_SEPARATOR,
                                                  GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_NO,
                                                  GTK_RESPONSE_NO, GTK_STOCK_YES, GTK_RESPONSE_YES, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
  // The reference keeps the check button readable below, after the dialog has been run and may be
  // gone.
  auto remember = retain(GTK_TOGGLE_BUTTON(build_recursion_question(GTK_DIALOG(dialog))));
  int response = lorvan_dialogs_run_once(self, dialog);
  // Cancelling or closing the dialog gives no answer, and nothing is remembered even if the box
  // was checked.
  if (response != GTK_RESPONSE_YES && response != GTK_RESPONSE_NO)
    return std::nullopt;

  bool recursive = response == GTK_RESPONSE_YES;
  if (gtk_toggle_button_get_active(remember))
    g_object_set(preferences, kRecursionPreference,
                 recursive ? LORVAN_RECURSIVE_PERMISSIONS_ALWAYS : LORVAN_RECURSIVE_PERMISSIONS_NEVER,
                 nullptr);
  return recursive;
}

using StartJob = std::function<Ref<LorvanVfsJob>(LorvanVfsPath *path, bool recursive, GError **error)>;

// The way that every change takes. `start` gets the path and whether to recurse, and gives a job,
// or null with the error set. `failure` is the heading for that error.
static void apply(LorvanPermissionsChooser *self, bool may_recurse, const char *failure,
                  const StartJob &start) {
  // The question below runs a main loop of its own, in which the page can be destroyed; this
  // reference keeps `self` valid until the end.
  auto alive = retain(self);
  auto file = priv(self).file;
  // The controls are being filled from the file, so there is no choice by the user to apply.
  if (!file || priv(self).showing_file)
    return;
  // Stays false for anything but a folder, meaning that the change is applied without recursion.
  // Only an empty value calls it off.
  std::optional<bool> recursive = false;
  if (may_recurse && lorvan_file_is_directory(file))
    recursive = ask_whether_recursive(self);
  // The page may have been given another file, or none, during the question. The change was meant
  // for the first one and is then dropped.
  if (recursive.has_value() && priv(self).file == file.get()) {
    Owned<GError> error;
    if (auto job = start(lorvan_file_get_path(file), *recursive, out(error)))
      return watch_job(self, job, *recursive);
    lorvan_dialogs_show_error(self, error.get(), "%s", failure);
  }
  // Reached if no job was started. The control already shows the new choice, and this has the page
  // show the file as it is.
  lorvan_file_changed(file);
}

// Folders and files get separate changes, because a recursive job meets both and execute means
// entering the one but running the other.
static void change_mode(LorvanPermissionsChooser *self, bool may_recurse, ModeChange folders,
                        ModeChange files) {
  apply(self, may_recurse, _("Failed to apply new permissions"),
        [=](auto *path, bool recursive, GError **error) {
          using Mode = LorvanVfsFileMode;
          return lorvan_vfs_change_mode(path, Mode(folders.mask), Mode(folders.mode), Mode(files.mask),
                                        Mode(files.mode), recursive, error);
        });
}

// Example for the group and "Read only": the level is 2 and the shift 3, so files get the mask 060
// and the mode 040. Folders also get the matching execute bit, with the mask 070 and the mode 050.
// The other classes are outside the mask and keep their bits.
static void on_access_changed(LorvanPermissionsChooser *self, UserClass users) {
  int level = gtk_combo_box_get_active(priv(self).access_combos[users]);
  int shift = users * kBitsPerClass;
  ModeChange files = {(kRead | kWrite) << shift, (level * kWrite) << shift};
  ModeChange folders = {files.mask | (kExecute << shift), files.mode | execute_bits_for_readers(files.mode)};
  change_mode(self, true, folders, files);
}

// Sets or clears execute for all three classes at once: 0644 becomes 0755, and 0755 becomes 0644.
// Folders get an empty change, and there is no question about recursion.
static void on_program_toggled(LorvanPermissionsChooser *self) {
  bool runs = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(priv(self).program_button));
  change_mode(self, false, {}, {kAllExecute, runs ? kAllExecute : 0});
}

static void on_group_changed(LorvanPermissionsChooser *self) {
  GtkComboBox *combo = priv(self).group_combo;
  GtkTreeIter row;
  // No row is active while the list is empty.
  if (!gtk_combo_box_get_active_iter(combo, &row))
    return;
  auto group = get_cell<gid_t>(gtk_combo_box_get_model(combo), &row, kGroupId);
  apply(self, true, _("Failed to change group"), [group](auto *path, bool recursive, GError **error) {
    return lorvan_vfs_change_group(path, group, recursive, error);
  });
}

// Makes the execute bits match the read bits, for this folder alone. The owner is always given
// read, and with it the right to enter.
static void fix_folder(LorvanPermissionsChooser *self) {
  // The confirmation can outlive the page, so the page is kept and its file checked afterwards.
  auto alive = retain(self);
  bool confirmed = lorvan_dialogs_confirm(
      self, _("Correct folder permissions automatically?"),
      _("The folder permissions will be reset to a consistent state. Only users allowed to read the contents "
        "of this folder will be allowed to enter the folder afterwards."),
      _("Correct folder permissions"));
  if (!confirmed || !priv(self).file)
    return;
  constexpr unsigned kOwnerRead = LORVAN_VFS_FILE_MODE_USR_READ;
  // Taken from the mode after the confirmation, so it is not out of date. For 0640 it gives 0110;
  // the mask 0511 and the mode 0510 then make it 0750. For 0711 it gives 0100, and the folder ends
  // as 0700, since group and others could not read it.
  unsigned execute_bits = execute_bits_for_readers(mode_of(priv(self).file) | kOwnerRead);
  change_mode(self, false, {kOwnerRead | kAllExecute, kOwnerRead | execute_bits}, {});
}

static void set_file(LorvanPermissionsChooser *self, LorvanFile *file) {
  auto &chooser = priv(self);
  if (chooser.file == file)
    return;
  chooser.file = retain(file);
  chooser.file_changed = file ? connect(file, "changed", [self] { show_file(self); }) : Connection();
  // show_file() notifies "mutable" itself but cannot run without a file, so the null case does it
  // here. The controls then keep their contents but turn insensitive.
  if (file)
    show_file(self);
  else
    g_object_notify(G_OBJECT(self), "mutable");
  g_object_notify(G_OBJECT(self), "file");
}

// The job is stopped first, while its progress bar and form still exist, and the parent comes last
// because it destroys them. In a second run there is neither job nor file, so both calls return
// before they touch a widget.
static void dispose(LorvanPermissionsChooser *self) {
  stop_job(self);
  set_file(self, nullptr);
  G_OBJECT_CLASS(lorvan_permissions_chooser_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_permissions_chooser_class_init(LorvanPermissionsChooserClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  define_property(
      klass, g_param_spec_object("file", "file", "file", lorvan_file_get_type(), G_PARAM_READWRITE),
      [](LorvanPermissionsChooser *self) { return priv(self).file; }, set_file);
  define_property(klass, g_param_spec_boolean("mutable", "mutable", "mutable", FALSE, G_PARAM_READABLE),
                  is_mutable, nullptr);
}

// Ties the control to "mutable", so that it can be used only for a file whose mode may be changed.
static GtkWidget *add_control(LorvanPermissionsChooser *self, const char *caption, GtkWidget *control) {
  zov_binding_new(self, "mutable", control, "sensitive");
  return zov_form_add_row(priv(self).form, caption, control);
}

// The page may be destroyed while the handler asks its question, and the toolkit goes on using the combo box
// after the signal.
static void connect_choice(LorvanPermissionsChooser *self, GtkWidget *combo, std::function<void()> handler) {
  connect_for_life(combo, "changed", [=] {
    auto page = retain(self);
    auto kept = retain(combo);
    handler();
    // A null file here means that the page was disposed of or emptied meanwhile. The reference to
    // the combo box is then passed to the main loop, which drops it only after the signal emission
    // has returned to the toolkit.
    if (!priv(page).file)
      post_to_main_loop(G_PRIORITY_DEFAULT, [kept] {});
  });
}

static void build_access_row(LorvanPermissionsChooser *self, const char *caption, UserClass users) {
  GtkWidget *combo = add_control(self, caption, gtk_combo_box_text_new());
  // The position of each text is the level that show_file() sets and on_access_changed() reads.
  for (const char *level : kAccessLevels)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), _(level));
  connect_choice(self, combo, [self, users] { on_access_changed(self, users); });
  priv(self).access_combos[users] = GTK_COMBO_BOX(combo);
  zov_form_add_spacer(priv(self).form, 2 * kRowSpacing);
}

static gboolean is_separator(GtkTreeModel *model, GtkTreeIter *row, gpointer) {
  return !get_cell<std::optional<std::string>>(model, row, kGroupName);
}

// Has no model yet; show_groups() sets one for each file shown.
static void build_group_row(LorvanPermissionsChooser *self) {
  GtkComboBox *combo = priv(self).group_combo =
      GTK_COMBO_BOX(add_control(self, _("Group:"), gtk_combo_box_new()));
  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), text, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), text, "text", kGroupName);
  gtk_combo_box_set_row_separator_func(combo, is_separator, nullptr, nullptr);
  connect_choice(self, GTK_WIDGET(combo), [self] { on_group_changed(self); });
}

static GtkWidget *warning_new(const char *text) {
  GtkWidget *row = zov_hbox_new(kRowSpacing);
  zov_box_add(row, gtk_image_new_from_stock(GTK_STOCK_DIALOG_WARNING, GTK_ICON_SIZE_LARGE_TOOLBAR));
  zov_box_add_expanding(row, zov_label_new(text, kAlignStart, lorvan_pango_attr_list_small_italic()));
  return row;
}

static void build_program_row(LorvanPermissionsChooser *self) {
  priv(self).program_button = add_control(
      self, _("Program:"), gtk_check_button_new_with_mnemonic(_("Allow this file to _run as a program")));
  connect_for_life(priv(self).program_button, "toggled", [self] { on_program_toggled(self); });
}

static void build_warnings(LorvanPermissionsChooser *self) {
  auto &chooser = priv(self);
  GtkWidget *box = zov_vbox_new(kRowSpacing);
  zov_form_add_cells(chooser.form, nullptr, box);
  GtkWidget *risk = zov_box_add(box, warning_new(_("Allowing untrusted programs to run\n"
                                                   "presents a security risk to your system.")));
  // The risk is worth a warning only where the button that causes it can be seen.
  zov_widget_show_with(risk, chooser.program_button);
  chooser.inconsistent_warning =
      zov_box_add(box, warning_new(_("The folder permissions are inconsistent, you\n"
                                     "may not be able to work with files in this folder.")));

  chooser.fix_button = gtk_button_new_with_label(_("Correct folder permissions..."));
  gtk_widget_set_tooltip_text(chooser.fix_button,
                              _("Click here to automatically fix the folder permissions."));
  connect_for_life(chooser.fix_button, "clicked", [self] { fix_folder(self); });
  gtk_box_pack_end(GTK_BOX(zov_box_add(box, zov_hbox_new(0))), chooser.fix_button, FALSE, FALSE, 0);
}

static GtkWidget *build_progress_row(LorvanPermissionsChooser *self) {
  GtkWidget *row = zov_hbox_new(kRowSpacing);
  GtkWidget *bar = priv(self).progress_bar = zov_box_add_expanding(row, gtk_progress_bar_new());
  gtk_progress_bar_set_text(GTK_PROGRESS_BAR(bar), _("Please wait..."));
  // The row follows the bar, so hiding or showing the bar alone also takes the stop button along.
  zov_widget_show_with(row, bar);

  GtkWidget *stop = zov_box_add(row, gtk_button_new());
  gtk_container_add(GTK_CONTAINER(stop), gtk_image_new_from_stock(GTK_STOCK_CANCEL, GTK_ICON_SIZE_MENU));
  gtk_widget_set_tooltip_text(stop, _("Stop applying permissions recursively."));
  connect_for_life(stop, "clicked", [self] { end_job(self); });
  return row;
}

// The rows appear in the order of these calls. The program row has to be built before the
// warnings, one of which follows the visibility of its button.
static void lorvan_permissions_chooser_init(LorvanPermissionsChooser *self) {
  auto &chooser = priv(self);
  gtk_container_set_border_width(GTK_CONTAINER(self), kDialogBorder);
  gtk_box_set_spacing(GTK_BOX(self), kRowSpacing);
  chooser.form = zov_box_add_expanding(GTK_WIDGET(self), zov_form_new(0, kRowSpacing));

  chooser.owner_label = zov_form_add_row(chooser.form, _("Owner:"), zov_label_new(_("Unknown")), kRowSpacing);
  build_access_row(self, _("Access:"), kOwner);
  build_group_row(self);
  build_access_row(self, _("Access:"), kGroup);
  build_access_row(self, _("Others:"), kOthers);
  build_program_row(self);
  build_warnings(self);
  zov_widget_show_contents(chooser.form);
  zov_widget_show_contents(zov_box_add(GTK_WIDGET(self), build_progress_row(self)));

  // Has to come after the contents are shown above, which would bring these back. They appear
  // later if the file or a job calls for them.
  for (GtkWidget *widget :
       {chooser.program_button, chooser.inconsistent_warning, chooser.fix_button, chooser.progress_bar})
    gtk_widget_hide(widget);
}

GtkWidget *lorvan_permissions_chooser_new() {
  return gtk_widget_new(lorvan_permissions_chooser_get_type(), nullptr);
}
