/*
 * Shows one desktop entry in text entries and check buttons, and writes a single key back for an
 * edit. When the file changes, it is loaded afresh, its Type decides which controls are visible,
 * and those are filled. An edit runs the other way: the handler passes a small function to the
 * save step, which loads the file again, applies the function and replaces the file. If that
 * fails, the controls are first read back from the disk and then the error is shown. The texts
 * remembered in TextField tell a user's edit from a change in the file.
 */
#include "plugins/advanced-properties/lorvan-apr-desktop-page.h"

#include <array>

#include "util/zov-filename.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-replace-file.h"
#include "vfs/lorvan-vfs-util.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-error-dialog.h"

constexpr const char *kGroup = "Desktop Entry";
constexpr const char *kApplication = "Application";
constexpr const char *kLink = "Link";
constexpr int kOptionsGap = 24;

namespace {

// Labels and tooltips are only marked with N_() here and are translated when the controls are
// built. A localized key may be read from and written to a variant such as "Comment[de]".
struct Key {
  const char *name;
  const char *label;
  const char *only_for_type;  // null for all
  bool localized;
  const char *tooltip;
};

struct TextField {
  const Key *key;
  GtkWidget *entry;
  std::string known;  // as last read or written
  std::string held;   // what the entry held of it: less when it is longer than an entry holds
};

// The connection is kept so that read_option() can block it.
struct Option {
  const Key *key;
  GtkWidget *button;
  Connection toggled;
};

}  // namespace

constexpr Key kTextKeys[] = {
    {"GenericName", N_("Description:"), nullptr, true,
     N_("The generic name of the entry, for example \"Web Browser\" in case of Firefox.")},
    {"Exec", N_("Command:"), kApplication, false, N_("The program to execute, possibly with arguments.")},
    {"URL", N_("URL:"), kLink, false, N_("The URL to access.")},
    {"Comment", N_("Comment:"), nullptr, true,
     N_("Tooltip for the entry, for example \"View sites on the Internet\" in case of Firefox. Should not be "
        "redundant with the name or the description.")},
};

constexpr Key kOptionKeys[] = {
    {"StartupNotify", N_("Use _startup notification"), kApplication, false,
     N_("Select this option to enable startup notification when the command is run from the file manager or "
        "the menu. Not every application supports startup notification.")},
    {"Terminal", N_("Run in _terminal"), kApplication, false,
     N_("Select this option to run the command in a terminal window.")},
};

// The arrays take their sizes from the key tables, so field i belongs to kTextKeys[i] and option i
// to kOptionKeys[i]. The signal handlers hold references to these elements, so they must not move
// while the page lives.
struct LorvanAprDesktopPagePrivate {
  std::array<TextField, std::size(kTextKeys)> fields;
  std::array<Option, std::size(kOptionKeys)> options;
};

LORVANX_DEFINE_TYPE(LorvanAprDesktopPage, lorvan_apr_desktop_page, lorvan_apr_abstract_page_get_type())

static std::optional<std::string> filename_of(LorvanAprDesktopPage *self) {
  return lorvan_apr_abstract_page_get_filename(LORVAN_APR_ABSTRACT_PAGE(self));
}

static Owned<GKeyFile> load(const std::string &filename, GError **error) {
  auto file = own(g_key_file_new());
  // Saving writes out what was loaded here. Without these flags the comments and the translations
  // for other languages would be lost from the file on the first edit.
  if (!g_key_file_load_from_file(file.get(), filename.c_str(),
                                 G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS, error))
    return nullptr;
  return file;
}

// The variant of the key in the user's best language that the file has, else the plain key.
static std::string variant_in(GKeyFile *file, const Key &key) {
  // Names come best first. With de_DE, de and C, and a file that has just "Comment[de]", the first
  // try "Comment[de_DE]" fails and the second gives "Comment[de]". Reading and writing both ask
  // here, so an edit lands in the variant that was shown.
  for (const char *const *language = g_get_language_names(); key.localized && *language; ++language) {
    std::string variant = strprintf("%s[%s]", key.name, *language);
    if (g_key_file_has_key(file, kGroup, variant.c_str(), nullptr))
      return variant;
  }
  return key.name;
}

static void read_field(TextField &field, GKeyFile *file) {
  std::string text =
      take_string(g_key_file_get_string(file, kGroup, variant_in(file, *field.key).c_str(), nullptr));
  // What the user is typing survives a change to some other key.
  if (std::exchange(field.known, text) != text) {
    gtk_entry_set_text(GTK_ENTRY(field.entry), text.c_str());
    // Read back from the entry, not copied from `text`, because the entry may have cut it. The
    // activated handler compares with this.
    field.held = gtk_entry_get_text(GTK_ENTRY(field.entry));
  }
}

static void read_option(Option &option, GKeyFile *file) {
  // Setting the button emits "toggled", which would save the value just read. The handler stays
  // blocked for as long as `quiet` lives.
  auto quiet = option.toggled.block();
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(option.button),
                               g_key_file_get_boolean(file, kGroup, option.key->name, nullptr));
}

// No type means that no file could be loaded. A type other than the two known ones, say
// "Directory", is shown as it stands; that pointer belongs to the caller's `type` and is valid
// only as long as it.
static const char *label_for_type(const std::optional<std::string> &type) {
  if (!type)
    return _("Unknown");
  if (*type == kApplication)
    return _("Launcher");
  return *type == kLink ? _("Link") : type->c_str();
}

static void file_changed(LorvanAprDesktopPage *self) {
  auto filename = filename_of(self);
  auto file = filename ? load(*filename, nullptr) : nullptr;
  std::optional<std::string> type;
  // A loaded file without a Type counts as an Application. `type` is thus empty exactly when
  // `file` is null, and `applies` relies on that to keep a null file away from read_field() and
  // read_option().
  if (file)
    type = take_optional(g_key_file_get_string(file.get(), kGroup, "Type", nullptr)).value_or(kApplication);
  lorvanx_property_page_set_label(LORVANX_PROPERTY_PAGE(self), label_for_type(type));

  bool writable = file && access(filename->c_str(), W_OK) == 0;
  // For a "Link", URL applies and Exec does not, while GenericName and Comment, which name no
  // type, apply to any loaded file.
  auto applies = [&](const Key *key) { return type && (!key->only_for_type || *type == key->only_for_type); };
  for (TextField &field : priv(self).fields) {
    if (applies(field.key))
      read_field(field, file.get());
    g_object_set(field.entry, "visible", applies(field.key), "editable", writable, nullptr);
  }
  for (Option &option : priv(self).options) {
    if (applies(option.key))
      read_option(option, file.get());
    g_object_set(option.button, "visible", applies(option.key), "sensitive", writable, nullptr);
  }
}

using Edit = std::function<void(GKeyFile *file)>;

// Loads the file again instead of reusing what the page has read, so other keys that changed on
// the disk in the meantime keep their new values. Returns false with `error` set when loading, the
// permission check or replacing fails.
static bool rewrite(const std::string &filename, const Edit &edit, GError **error) {
  auto file = load(filename, error);
  if (!file)
    return false;
  // Replacing a file asks only for the folder's permission.
  if (access(filename.c_str(), W_OK) != 0) {
    // Takes the errno left by access(), so no other call may come between the two.
    lorvan_vfs_set_error_from_current_errno(error);
    return false;
  }
  edit(file.get());
  auto failure =
      zov_try_replace_file(filename, take_string(g_key_file_to_data(file.get(), nullptr, nullptr)));
  if (failure)
    lorvan_vfs_set_error_from_errno(error, failure->error_number);
  return !failure;
}

// Without a main loop of its own, which must not run while an entry is losing the focus.
static void show_failure(LorvanAprDesktopPage *self, const std::string &filename, const GError *error) {
  GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self));
  std::string what = strprintf(_("Failed to save \"%s\"."), zov_filename_display(filename).c_str());
  zov_error_dialog_show(zov_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr, what.c_str(),
                        error);
}

// Without a local file the edit is dropped silently. After a successful save the page is not
// refreshed here.
static void lorvan_apr_desktop_page_save_widget(LorvanAprDesktopPage *self, const Edit &edit) {
  auto filename = filename_of(self);
  Owned<GError> error;
  if (!filename || rewrite(*filename, edit, out(error)))
    return;
  // Puts the controls back to what the file still holds before the dialog appears.
  file_changed(self);
  show_failure(self, *filename, error.get());
}

static void lorvan_apr_desktop_page_activated(LorvanAprDesktopPage *self, TextField &field) {
  // Pressing Enter and then leaving the entry brings the same text here twice. If "vim" becomes
  // "vim %F", Enter stores "vim %F" in `held` and saves; the focus-out finds it equal and returns.
  // As `held` is updated before the save, the focus lost to an error dialog does not start a
  // second save either.
  std::string text = gtk_entry_get_text(GTK_ENTRY(field.entry));
  // What the entry cut off the value is no edit.
  if (!gtk_editable_get_editable(GTK_EDITABLE(field.entry)) || std::exchange(field.held, text) == text)
    return;
  // Must come before the save. After a success, the next reading finds the file's value equal to
  // `known` and leaves the entry alone; after a failure it finds them different and restores the
  // old text.
  field.known = text;
  lorvan_apr_desktop_page_save_widget(self, [&](GKeyFile *file) {
    g_key_file_set_string(file, kGroup, variant_in(file, *field.key).c_str(), text.c_str());
  });
}

static bool lorvan_apr_desktop_page_focus_out_event(LorvanAprDesktopPage *self, TextField &field) {
  lorvan_apr_desktop_page_activated(self, field);
  // False lets the entry's own focus-out handling run as well.
  return false;
}

static void lorvan_apr_desktop_page_toggled(LorvanAprDesktopPage *self, const Option &option) {
  lorvan_apr_desktop_page_save_widget(self, [&](GKeyFile *file) {
    g_key_file_set_boolean(file, kGroup, option.key->name,
                           gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(option.button)));
  });
}

static void lorvan_apr_desktop_page_class_init(LorvanAprDesktopPageClass *klass) {
  LORVAN_APR_ABSTRACT_PAGE_CLASS(klass)->file_changed = slot<file_changed>;
}

// `key` must outlive the page, since its address is kept; the callers pass elements of the
// constant tables.
static void build_field(LorvanAprDesktopPage *self, GtkWidget *form, TextField &field, const Key &key) {
  field.key = &key;
  field.entry = zov_form_add_row(form, _(key.label), gtk_entry_new(), kPageRowPadding);
  gtk_widget_set_tooltip_text(field.entry, _(key.tooltip));
  connect_for_life(field.entry, "activate",
                   [self, &field] { lorvan_apr_desktop_page_activated(self, field); });
  connect_for_life(field.entry, "focus-out-event",
                   [self, &field] { return lorvan_apr_desktop_page_focus_out_event(self, field); });
}

static void build_option(LorvanAprDesktopPage *self, Option &option, const Key &key) {
  option.key = &key;
  option.button = gtk_check_button_new_with_mnemonic(_(key.label));
  gtk_widget_set_tooltip_text(option.button, _(key.tooltip));
  option.toggled =
      connect(option.button, "toggled", [self, &option] { lorvan_apr_desktop_page_toggled(self, option); });
}

static void lorvan_apr_desktop_page_init(LorvanAprDesktopPage *self) {
  auto &page = priv(self);
  GtkWidget *form = lorvan_apr_abstract_page_add_form(LORVAN_APR_ABSTRACT_PAGE(self));
  for (size_t i = 0; i < page.fields.size(); ++i)
    build_field(self, form, page.fields[i], kTextKeys[i]);
  for (size_t i = 0; i < page.options.size(); ++i)
    build_option(self, page.options[i], kOptionKeys[i]);

  zov_form_add_spacer(form, kOptionsGap);
  // Only the first and the last button are placed, which covers the two in kOptionKeys. A third
  // option would need a row of its own here.
  zov_form_add_row(form, _("Options:"), page.options.front().button, kPageRowPadding);
  zov_form_add_cells(form, nullptr, page.options.back().button, kPageRowPadding);
  zov_widget_show_contents(form);
}
