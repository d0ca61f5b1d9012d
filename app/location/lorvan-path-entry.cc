#include <gdk/gdkkeysyms.h>

#include "app/actions/lorvan-menus.h"
#include "app/core/lorvan-preferences.h"
#include "app/core/lorvan-util.h"
#include "app/location/lorvan-path-entry-private.h"
#include "util/vusk-files.h"
#include "vfs/lorvan-vfs-util.h"

static void editable_init(GtkEditableClass *iface);
static GtkEditableClass *parent_editable;

ZOV_DEFINE_TYPE(LorvanPathEntry, lorvan_path_entry, GTK_TYPE_ENTRY,
                implements<editable_init>(GTK_TYPE_EDITABLE))

// Between text and files

static std::string canonical_text(LorvanFile *file) {
  if (!file)
    return "";
  LorvanVfsPath *path = lorvan_file_get_path(file);
  std::string text = lorvan_vfs_path_dup_string(path);
  if (lorvan_vfs_path_is_trash(path) || !g_utf8_validate(text.c_str(), -1, nullptr))
    return lorvan_vfs_path_dup_uri(path);
  auto info = _lorvan_vfs_info_new_for_path(path, nullptr);
  bool directory = info && info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY;
  return directory && !text.ends_with('/') ? text + "/" : text;
}

static Ref<LorvanFile> find_file(const std::string &path_or_uri) {
  return lorvan_file_get_for_uri(path_or_uri.c_str(), nullptr);
}

static Ref<LorvanFile> find_folder(const std::string &path) {
  auto file = find_file(path);
  return file && lorvan_file_is_directory(file) ? file : nullptr;
}

static std::optional<std::string> absolute_filename(const char *text) {
  auto name = take_optional(g_filename_from_utf8(text, -1, nullptr, nullptr, nullptr));
  if (name && name->starts_with('~'))
    name = lorvan_vfs_expand_filename(name->c_str(), nullptr);
  if (name && !name->starts_with('/'))
    name = strprintf("%s/%s", vusk_home_dir(), name->c_str());
  return name;
}

namespace {

struct Location {
  Ref<LorvanFile> folder;
  Ref<LorvanFile> file;
};

}  // namespace

// The folder is the one before the last slash even when the whole text names a folder, since that name may
// be the beginning of a sibling's.
static Location locate(const char *text) {
  if (lorvan_util_has_uri_scheme(text))
    return {nullptr, find_file(text)};

  Location location;
  if (auto name = absolute_filename(text))
    location = {find_folder(name->substr(0, name->rfind('/') + 1)), find_file(*name)};
  // The text that is set for a file is in the encoding of file names already.
  if (!location.file)
    location.file = find_folder(text);
  return location;
}

static void current_file_changed(LorvanPathEntry *self) {
  auto &entry = priv(self);
  // What the user is typing or has selected must not change under their hands.
  bool typing = entry.edited && gtk_widget_is_focus(GTK_WIDGET(self));
  if (typing || canonical_text(entry.current_file) == gtk_entry_get_text(GTK_ENTRY(self)))
    path_entry_icon_redraw(self);
  else
    lorvan_path_entry_set_current_file(self, Ref(entry.current_file).get());
}

void path_entry_parse(LorvanPathEntry *self) {
  auto &entry = priv(self);
  auto [folder, file] = locate(gtk_entry_get_text(GTK_ENTRY(self)));
  entry.current_folder = folder;
  path_entry_completion_update(self);
  path_entry_icon_redraw(self);

  if (entry.current_file.get() == file.get())
    return;
  entry.current_file = file;
  entry.file_changed = file ? connect(file, "changed", [self] { current_file_changed(self); }) : Connection();
  g_object_notify(G_OBJECT(self), "current-file");
}

static void changed(LorvanPathEntry *self) {
  if (priv(self).in_change)
    return;
  priv(self).edited = true;
  path_entry_parse(self);
}

static void insert_text(LorvanPathEntry *self, const char *text, int length, int *position) {
  parent_editable->do_insert_text(GTK_EDITABLE(self), text, length, position);
  if (!priv(self).in_change)
    path_entry_completion_schedule(self);
}

static void editable_init(GtkEditableClass *iface) {
  parent_editable = static_cast<GtkEditableClass *>(g_type_interface_peek_parent(iface));
  iface->changed = slot<changed>;
  iface->do_insert_text = slot<insert_text>;
}

// Keys and clicks

// In characters. Both are the cursor's position when nothing is selected.
static std::pair<int, int> selection_of(LorvanPathEntry *self) {
  int start, end;
  gtk_editable_get_selection_bounds(GTK_EDITABLE(self), &start, &end);
  return {start, end};
}

static std::string text_before(LorvanPathEntry *self, int position) {
  return take_string(gtk_editable_get_chars(GTK_EDITABLE(self), 0, position));
}

static bool delete_slash_word(LorvanPathEntry *self) {
  auto [start, end] = selection_of(self);
  std::string before = text_before(self, start);
  size_t word_end = before.find_last_not_of('/');
  size_t slash = word_end == before.npos ? before.npos : before.rfind('/', word_end);
  int kept = slash == before.npos ? 0 : g_utf8_strlen(before.c_str(), slash + 1);
  gtk_editable_delete_text(GTK_EDITABLE(self), kept, end);
  return true;
}

static bool delete_atom(LorvanPathEntry *self) {
  auto [start, end] = selection_of(self);
  if (start != end)
    gtk_editable_delete_selection(GTK_EDITABLE(self));
  else if (text_before(self, start).ends_with('/') && lorvan_preferences_get_boolean("rox-backspace"))
    delete_slash_word(self);
  else if (start > 0)
    gtk_editable_delete_text(GTK_EDITABLE(self), start - 1, start);
  return true;
}

static bool delete_line_to(LorvanPathEntry *self) {
  gtk_editable_delete_text(GTK_EDITABLE(self), 0, selection_of(self).second);
  return true;
}

// Opens the folder that ends with the component at `position`. The slash that starts an absolute path
// ends no component, so from the start the first folder below the root is opened.
static void open_folder_at(LorvanPathEntry *self, int position) {
  std::string text = gtk_entry_get_text(GTK_ENTRY(self));
  size_t slash = text.find('/', text_before(self, position).size());
  if (slash == 0)
    slash = text.find('/', 1);
  if (slash == text.npos || text.find_first_not_of('/', slash) == text.npos)
    return;
  gtk_entry_set_text(GTK_ENTRY(self), text.substr(0, slash + 1).c_str());
  g_signal_emit_by_name(self, "activate");
}

static bool button_press(LorvanPathEntry *self, GdkEventButton *event) {
  if (path_entry_icon_press(self, event))
    return true;
  bool handled =
      GTK_WIDGET_CLASS(lorvan_path_entry_parent_class)->button_press_event(GTK_WIDGET(self), event);
  if (event->type != GDK_BUTTON_PRESS || event->button != kLeftButton || !(event->state & GDK_CONTROL_MASK))
    return handled;
  open_folder_at(self,
                 event->window == priv(self).icon_area ? 0 : gtk_editable_get_position(GTK_EDITABLE(self)));
  return true;
}

static bool focus(LorvanPathEntry *self, GtkDirectionType direction) {
  GdkModifierType state{};
  gtk_get_current_event_state(&state);
  if (direction != GTK_DIR_TAB_FORWARD || !gtk_widget_has_focus(GTK_WIDGET(self)) ||
      (state & GDK_CONTROL_MASK))
    return GTK_WIDGET_CLASS(lorvan_path_entry_parent_class)->focus(GTK_WIDGET(self), direction);
  path_entry_completion_tab(self);
  return true;
}

static void activate(LorvanPathEntry *self) {
  if (priv(self).has_completion)
    gtk_editable_set_position(GTK_EDITABLE(self), -1);
  GTK_ENTRY_CLASS(lorvan_path_entry_parent_class)->activate(GTK_ENTRY(self));
}

// The class

static void dispose(LorvanPathEntry *self) {
  auto &entry = priv(self);
  entry.handlers.clear();
  entry.file_changed.disconnect();
  entry.completion_check.cancel();
  G_OBJECT_CLASS(lorvan_path_entry_parent_class)->dispose(G_OBJECT(self));
}

static void define_key(LorvanPathEntryClass *klass, const char *signal, size_t handler, guint key,
                       GdkModifierType modifiers) {
  define_signal(
      klass, signal, {},
      {G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION, handler, G_TYPE_BOOLEAN, g_signal_accumulator_true_handled});
  gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, modifiers, signal, 0);
}

static void lorvan_path_entry_class_init(LorvanPathEntryClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->focus = slot<focus>;
  GTK_WIDGET_CLASS(klass)->button_press_event = slot<button_press>;
  GTK_ENTRY_CLASS(klass)->activate = slot<activate>;
  klass->delete_slash_word = slot<delete_slash_word>;
  klass->delete_atom = slot<delete_atom>;
  klass->delete_line_to = slot<delete_line_to>;
  path_entry_icon_class_init(klass);

  define_property(klass,
                  g_param_spec_object("current-file", "current-file", "current-file", lorvan_file_get_type(),
                                      G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS),
                  lorvan_path_entry_get_current_file, lorvan_path_entry_set_current_file);

  using Class = LorvanPathEntryClass;
  define_key(klass, "delete-slash-word", offsetof(Class, delete_slash_word), GDK_KEY_w, GDK_CONTROL_MASK);
  define_key(klass, "delete-atom", offsetof(Class, delete_atom), GDK_KEY_BackSpace, {});
  define_key(klass, "delete-line-to", offsetof(Class, delete_line_to), GDK_KEY_u, GDK_CONTROL_MASK);
  define_signal(klass, "popup-folder-menu");
}

static void lorvan_path_entry_init(LorvanPathEntry *self) {
  path_entry_completion_init(self);
}

GtkWidget *lorvan_path_entry_new() {
  return gtk_widget_new(lorvan_path_entry_get_type(), nullptr);
}

LorvanFile *lorvan_path_entry_get_current_file(LorvanPathEntry *entry) {
  return priv(entry).current_file;
}

void lorvan_path_entry_set_current_file(LorvanPathEntry *entry, LorvanFile *file) {
  auto &state = priv(entry);
  state.completion_check.cancel();
  state.has_completion = false;
  state.edited = false;

  state.in_change = true;
  gtk_entry_set_text(GTK_ENTRY(entry), canonical_text(file).c_str());
  state.in_change = false;

  gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  path_entry_parse(entry);
}

void lorvan_path_entry_start_editing(LorvanPathEntry *entry, const char *initial_text) {
  gtk_widget_grab_focus(GTK_WIDGET(entry));
  if (initial_text) {
    gtk_entry_set_text(GTK_ENTRY(entry), initial_text);
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  } else {
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
  }
}
