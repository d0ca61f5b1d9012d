/*
 * Offers files on a display's clipboard and fetches them from it. The manager is found again
 * through object data on the clipboard, so users of one display share it. Copying and cutting only
 * record the files; they become text when serve_files() is asked for them. A paste sends a
 * request, and files_received() parses the reply and passes the paths to the application. A change
 * of the clipboard's owner leads to a new look at the offered targets, and the answer to that sets
 * can_paste.
 */
#include "app/actions/lorvan-clipboard-manager.h"

#include <algorithm>
#include <span>

#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-dnd.h"
#include "app/core/lorvan-file-monitor.h"
#include "app/core/lorvan-file.h"
#include "app/icons/lorvan-icon-renderer.h"
#include "util/zov-gtk-accessors.h"

constexpr char kManagerKey[] = "lorvan-clipboard-manager";
constexpr char kCopiedFilesTarget[] = "x-special/gnome-copied-files";
constexpr char kCopyPrefix[] = "copy\n";
constexpr char kCutPrefix[] = "cut\n";

enum TargetInfo { kTargetCopiedFiles, kTargetText };

struct LorvanClipboardManagerPrivate {
  // The clipboard knows the manager by a bare pointer, which has to go with it. Otherwise the next
  // lookup for this display would return a dead object.
  ~LorvanClipboardManagerPrivate() {
    if (clipboard)
      g_object_set_data(G_OBJECT(clipboard.get()), kManagerKey, nullptr);
  }

  Ref<GtkClipboard> clipboard;
  Ref<LorvanFileMonitor> file_monitor = lorvan_file_monitor_get_default();
  Connections connections;
  bool can_paste = false;

  // What this process has put on the clipboard. A file that is deleted meanwhile leaves only the set.
  std::vector<Ref<LorvanFile>> files;
  // With null functions the table compares the keys by address and holds no references. `files`
  // keeps its objects alive, so an address in the set cannot come to mean another file.
  Ref<GHashTable> present = adopt(g_hash_table_new(nullptr, nullptr));
  bool cut = false;
};

namespace {

// What a paste needs when the reply arrives. The manager, the target and the closure are kept
// alive until then; the widget is held weakly and reads as null once it is gone.
struct PasteRequest {
  Ref<LorvanClipboardManager> manager;
  Ref<LorvanVfsPath> target_path;
  Weak<GtkWidget> widget;
  Ref<GClosure> new_files_closure;
  bool link;
};

}  // namespace

ZOV_DEFINE_TYPE(LorvanClipboardManager, lorvan_clipboard_manager, G_TYPE_OBJECT)

static void lorvan_clipboard_manager_class_init(LorvanClipboardManagerClass *klass) {
  define_property(klass, g_param_spec_boolean("can-paste", "can-paste", "can-paste", FALSE, G_PARAM_READABLE),
                  lorvan_clipboard_manager_get_can_paste, nullptr);
  define_signal(klass, "changed", {}, {.flags = G_SIGNAL_RUN_FIRST});
}

static void lorvan_clipboard_manager_init(LorvanClipboardManager *self) {
  auto &manager = priv(self);
  manager.connections.add(manager.file_monitor, "file-destroyed",
                          [self](LorvanFile *file) { g_hash_table_remove(priv(self).present, file); });
}

static void targets_received(GtkClipboard *, GdkAtom *targets, int count, gpointer data) {
  // Takes back the reference that check_targets() gave away, which kept the manager alive while
  // the request was under way.
  auto self = adopt(static_cast<LorvanClipboardManager *>(data));
  // GTK reports a failed request with a count of -1. It becomes an empty span here, and so
  // can_paste turns false.
  std::span offered(targets, std::max(count, 0));
  priv(self).can_paste = std::ranges::count(offered, zov_atom_intern(kCopiedFilesTarget)) > 0;
  g_signal_emit_by_name(self, "changed");
  g_object_notify(G_OBJECT(self.get()), "can-paste");
}

static void check_targets(LorvanClipboardManager *self) {
  gtk_clipboard_request_targets(priv(self).clipboard, targets_received, retain(self).release());
}

// For a change of our own making, which only some displays report back.
static void clipboard_was_changed(LorvanClipboardManager *self) {
  if (!gdk_display_supports_selection_notification(gtk_clipboard_get_display(priv(self).clipboard)))
    check_targets(self);
}

// Runs each time the contents are asked for, and so reflects the present state. After copying two
// files and deleting one, only the other is served.
static void serve_files(GtkClipboard *, GtkSelectionData *selection, guint info, gpointer owner) {
  auto &manager = priv(LORVAN_CLIPBOARD_MANAGER(owner));
  List<LorvanVfsPath *> paths;
  for (LorvanFile *file : manager.files) {
    if (g_hash_table_contains(manager.present, file))
      paths.push_back(lorvan_file_get_path(file));
  }

  std::string text = lorvan_vfs_path_list_to_string(paths);
  // The prefix tells the receiver whether to copy or move. The plain text target gets the bare
  // list.
  if (info == kTargetCopiedFiles)
    text.insert(0, manager.cut ? kCutPrefix : kCopyPrefix);
  lorvan_selection_set_text(selection, text);
}

// GTK calls this when the clipboard passes to another owner. `cut` may stay set, because with an
// empty set no file counts as cut.
static void drop_files(GtkClipboard *, gpointer owner) {
  auto &manager = priv(LORVAN_CLIPBOARD_MANAGER(owner));
  g_hash_table_remove_all(manager.present);
  manager.files.clear();
}

static void take_ownership(LorvanClipboardManager *self, GList *files, bool cut) {
  static const GtkTargetEntry targets[] = {
      {const_cast<char *>(kCopiedFilesTarget), 0, kTargetCopiedFiles},
      {const_cast<char *>("UTF8_STRING"), 0, kTargetText},
  };
  auto &manager = priv(self);
  if (!gtk_clipboard_set_with_owner(manager.clipboard, targets, std::size(targets), serve_files, drop_files,
                                    G_OBJECT(self)))
    return;

  // GTK does not call drop_files() when the same owner sets the clipboard again, so the previous
  // files are dropped here. This waits for the claim to succeed; a failed one leaves the old files
  // in place.
  drop_files(nullptr, self);
  for (LorvanFile *file : items<LorvanFile>(files)) {
    manager.files.push_back(retain(file));
    g_hash_table_add(manager.present, file);
  }
  std::ranges::reverse(manager.files);
  manager.cut = cut;
  clipboard_was_changed(self);
}

// Unlike gtk_clipboard_clear(), this also takes the clipboard away from another program.
static void clear_clipboard(LorvanClipboardManager *self) {
  gtk_selection_owner_set_for_display(gtk_clipboard_get_display(priv(self).clipboard), nullptr,
                                      GDK_SELECTION_CLIPBOARD, GDK_CURRENT_TIME);
}

// Ignores ASCII case. The text may be shorter than the prefix: the comparison then stops at its
// terminator and finds a difference.
static bool remove_prefix(std::string &text, std::string_view prefix) {
  if (g_ascii_strncasecmp(text.c_str(), prefix.data(), prefix.size()) != 0)
    return false;
  text.erase(0, prefix.size());
  return true;
}

static void files_received(GtkClipboard *, GtkSelectionData *selection, gpointer data) {
  std::unique_ptr<PasteRequest> request(static_cast<PasteRequest *>(data));
  std::string text = lorvan_selection_get_text(selection);
  // "copy" is tried first, and "cut" only if that fails. Text with neither prefix is kept whole
  // and treated as a copy.
  bool cut = !remove_prefix(text, kCopyPrefix) && remove_prefix(text, kCutPrefix);
  LorvanVfsPathList paths = lorvan_vfs_path_list_from_string(text.c_str(), nullptr);
  if (paths.empty()) {
    lorvan_dialogs_show_error(request->widget, nullptr, _("There is nothing on the clipboard to paste"));
    return;
  }

  auto *operation = cut ? lorvan_application_move_into : lorvan_application_copy_into;
  if (request->link)
    operation = lorvan_application_link_into;
  operation(lorvan_application_get().get(), request->widget, paths, request->target_path,
            request->new_files_closure);

  // A move takes the files from their old places, so the same list is not left for a second paste.
  // This happens once the operation is launched, without waiting for its job to finish.
  if (cut)
    clear_clipboard(request->manager);
  clipboard_was_changed(request->manager);
}

static GtkClipboard *clipboard_of(GdkDisplay *display) {
  return gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
}

Ref<LorvanClipboardManager> lorvan_clipboard_manager_get_for_display(GdkDisplay *display) {
  GtkClipboard *clipboard = clipboard_of(display);
  // The stored pointer carries no reference. The manager lives for as long as its callers hold it,
  // and a later call makes a new one.
  if (auto *existing = attached<LorvanClipboardManager>(clipboard, kManagerKey))
    return retain(existing);

  auto manager = make_object<LorvanClipboardManager>(lorvan_clipboard_manager_get_type());
  priv(manager).clipboard = retain(clipboard);
  // The handler captures a bare pointer, since a reference held by the manager's own connection
  // would keep the manager alive for ever.
  priv(manager).connections.add(clipboard, "owner-change", [self = manager.get()] { check_targets(self); });
  g_object_set_data(G_OBJECT(clipboard), kManagerKey, manager);
  // The clipboard may have been filled before the manager existed, and no signal will tell of
  // that. Until the answer comes, can_paste is false.
  check_targets(manager);
  return manager;
}

bool lorvan_clipboard_manager_get_can_paste(LorvanClipboardManager *manager) {
  return priv(manager).can_paste;
}

bool lorvan_clipboard_manager_is_file_cut(LorvanClipboardManager *manager, const LorvanFile *file) {
  return priv(manager).cut && g_hash_table_contains(priv(manager).present, file);
}

bool lorvan_file_is_cut(LorvanFile *file, GdkDisplay *display) {
  // Looks for a manager without making one. If there is none, no cut is on record for this
  // display.
  auto *manager = attached<LorvanClipboardManager>(clipboard_of(display), kManagerKey);
  return manager && lorvan_clipboard_manager_is_file_cut(manager, file);
}

void lorvan_clipboard_manager_copy_files(LorvanClipboardManager *manager, GList *files) {
  take_ownership(manager, files, false);
}

void lorvan_clipboard_manager_cut_files(LorvanClipboardManager *manager, GList *files) {
  take_ownership(manager, files, true);
}

void lorvan_clipboard_manager_paste_files(LorvanClipboardManager *manager, LorvanVfsPath *target_path,
                                          GtkWidget *widget, GClosure *new_files_closure, bool link) {
  // files_received() takes ownership of the request. GTK calls it even when the contents cannot be
  // had, so the request is freed then too.
  auto *request =
      new PasteRequest{retain(manager), retain(target_path), widget, retain(new_files_closure), link};
  gtk_clipboard_request_contents(priv(manager).clipboard, zov_atom_intern(kCopiedFilesTarget), files_received,
                                 request);
}
