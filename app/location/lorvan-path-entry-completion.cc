// Completing names in the path entry: the list that drops down, and suggestions in the text itself.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "app/icons/lorvan-icon-renderer.h"
#include "app/location/lorvan-path-entry-private.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"

constexpr int kRowIconSize = 16;

// The toolkit's list takes quadratic time to fill, and nobody picks a name from a longer one.
constexpr int kMostOfferedRows = 1000;

// What follows the last slash.
static std::string last_name(LorvanPathEntry *self) {
  std::string_view text = gtk_entry_get_text(GTK_ENTRY(self));
  return std::string(text.substr(text.rfind('/') + 1));
}

static std::string name_at(GtkTreeModel *model, GtkTreeIter *iter) {
  return get_cell<std::string>(model, iter, LORVAN_COLUMN_FILE_NAME);
}

static Ref<LorvanFile> file_at(GtkTreeModel *model, GtkTreeIter *iter) {
  return get_cell<Ref<LorvanFile>>(model, iter, LORVAN_COLUMN_FILE);
}

// Goes on for as long as `visit` answers true.
static void visit_rows(LorvanPathEntry *self,
                       const std::function<bool(GtkTreeModel *, GtkTreeIter *)> &visit) {
  GtkTreeModel *model = GTK_TREE_MODEL(priv(self).names.get());
  GtkTreeIter iter;
  bool more = model && gtk_tree_model_get_iter_first(model, &iter);
  while (more)
    more = visit(model, &iter) && gtk_tree_model_iter_next(model, &iter);
}

static void replace_last_name(LorvanPathEntry *self, const std::string &name) {
  int position = zov_entry_get_text_length(GTK_ENTRY(self)) - g_utf8_strlen(last_name(self).c_str(), -1);
  priv(self).in_change = true;
  gtk_editable_delete_text(GTK_EDITABLE(self), position, -1);
  gtk_editable_insert_text(GTK_EDITABLE(self), name.c_str(), -1, &position);
  priv(self).in_change = false;
}

// The list

static std::string decompose(std::string text) {
  return g_str_is_ascii(text.c_str()) ? text
                                      : take_string(g_utf8_normalize(text.c_str(), -1, G_NORMALIZE_NFKD));
}

static bool name_matches(LorvanPathEntry *self, GtkTreeModel *model, GtkTreeIter *iter) {
  return decompose(name_at(model, iter)).starts_with(priv(self).typed_name);
}

static int row_number(GtkTreeModel *model, GtkTreeIter *iter) {
  return zov_tree_path_get_row(own(gtk_tree_model_get_path(model, iter)).get());
}

// Works out, once for all rows, what the text asks of them.
static void prepare_matching(LorvanPathEntry *self) {
  auto &entry = priv(self);
  entry.typed_name = decompose(last_name(self));
  entry.last_offered_row = G_MAXINT;
  int matches = 0;
  visit_rows(self, [&](GtkTreeModel *model, GtkTreeIter *iter) {
    if (name_matches(self, model, iter) && ++matches == kMostOfferedRows)
      entry.last_offered_row = row_number(model, iter);
    return matches < kMostOfferedRows;
  });
  entry.matching_prepared = true;
}

// The text then ends inside that folder, while the names are still those of its parent.
static bool suggests_a_folder(LorvanPathEntry *self) {
  return priv(self).has_completion && last_name(self).empty();
}

static gboolean is_offered(GtkEntryCompletion *completion, const char *, GtkTreeIter *iter, gpointer data) {
  auto *self = static_cast<LorvanPathEntry *>(data);
  GtkTreeModel *model = gtk_entry_completion_get_model(completion);
  if (!model || suggests_a_folder(self))
    return false;
  if (!priv(self).matching_prepared)
    prepare_matching(self);
  return name_matches(self, model, iter) && row_number(model, iter) <= priv(self).last_offered_row;
}

static bool match_selected(LorvanPathEntry *self, GtkTreeModel *model, GtkTreeIter *iter) {
  bool directory = lorvan_file_is_directory(file_at(model, iter).get());
  priv(self).has_completion = false;
  replace_last_name(self, name_at(model, iter) + (directory ? "/" : ""));
  gtk_editable_set_position(GTK_EDITABLE(self), -1);
  g_signal_emit_by_name(self, "changed");
  return true;
}

static Ref<LorvanListModel> list_names(LorvanFile *folder) {
  auto names = lorvan_list_model_new();
  lorvan_list_model_set_show_hidden(names, true);
  lorvan_list_model_set_folders_first(names, true);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(names.get()), LORVAN_COLUMN_FILE_NAME,
                                       GTK_SORT_ASCENDING);
  lorvan_list_model_set_folder(names, lorvan_folder_get_for_file(folder).get());
  return names;
}

void path_entry_completion_update(LorvanPathEntry *self) {
  auto &entry = priv(self);
  auto wanted = entry.edited ? entry.current_folder : nullptr;
  if (std::exchange(entry.listed_folder, wanted).get() == wanted.get())
    return;
  GtkEntryCompletion *completion = gtk_entry_get_completion(GTK_ENTRY(self));
  gtk_entry_completion_set_model(completion, nullptr);
  entry.names = wanted ? list_names(wanted) : nullptr;
  entry.matching_prepared = false;
  gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(entry.names.get()));
}

// Suggestions in the text

static void cut_to_common_prefix(std::string &text, const std::string &other) {
  text.erase(std::ranges::mismatch(text, other).in1, text.end());
  const char *whole_characters_end;
  g_utf8_validate(text.c_str(), -1, &whole_characters_end);
  text.resize(whole_characters_end - text.c_str());
}

// The most that all names which start with `prefix` have in common.
static std::string longest_completion(LorvanPathEntry *self, const std::string &prefix) {
  std::string completion;
  Ref<LorvanFile> only_match;
  visit_rows(self, [&](GtkTreeModel *model, GtkTreeIter *iter) {
    std::string name = name_at(model, iter);
    if (!name.starts_with(prefix))
      return true;
    if (completion.empty()) {
      completion = name;
      only_match = file_at(model, iter);
      return true;
    }
    cut_to_common_prefix(completion, name);
    only_match = nullptr;
    return completion != prefix;
  });
  bool enters =
      only_match && only_match.get() != priv(self).current_file.get() && lorvan_file_is_directory(only_match);
  return enters ? completion + "/" : completion;
}

// True when the text has grown. Somebody who is typing further up is not thrown to the end.
static bool complete_inline(LorvanPathEntry *self) {
  std::string prefix = last_name(self);
  if (prefix.empty() ||
      gtk_editable_get_position(GTK_EDITABLE(self)) != zov_entry_get_text_length(GTK_ENTRY(self)))
    return false;
  std::string completion = longest_completion(self, prefix);
  if (completion.size() <= prefix.size())
    return false;
  replace_last_name(self, completion);
  return true;
}

static void suggest(LorvanPathEntry *self) {
  int typed = zov_entry_get_text_length(GTK_ENTRY(self));
  if (!complete_inline(self))
    return;
  gtk_editable_select_region(GTK_EDITABLE(self), typed, -1);
  priv(self).has_completion = true;
}

static void accept_suggestion(LorvanPathEntry *self) {
  if (std::exchange(priv(self).has_completion, false))
    path_entry_parse(self);
}

void path_entry_completion_schedule(LorvanPathEntry *self) {
  priv(self).completion_check.when_idle(G_PRIORITY_HIGH, [self] { suggest(self); });
}

void path_entry_completion_tab(LorvanPathEntry *self) {
  priv(self).edited = true;
  path_entry_completion_update(self);
  if (!priv(self).has_completion)
    complete_inline(self);
  gtk_editable_set_position(GTK_EDITABLE(self), -1);
  g_signal_emit_by_name(self, "changed");
}

static bool key_press(LorvanPathEntry *self, GdkEventKey *event) {
  if (event->keyval != GDK_KEY_Tab || (event->state & GDK_CONTROL_MASK))
    return false;
  path_entry_completion_tab(self);
  return true;
}

static void add_cell(GtkEntryCompletion *completion, GtkCellRenderer *cell, bool expand,
                     const char *attribute, LorvanColumn column) {
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(completion), cell, expand);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(completion), cell, attribute, column);
}

void path_entry_completion_init(LorvanPathEntry *self) {
  Connections &handlers = priv(self).handlers;
  // Before the toolkit's completion connects, which would move the focus on Tab.
  handlers.add(self, "key-press-event", [self](GdkEventKey *event) { return key_press(self, event); });
  handlers.add(self, "changed", [self] { priv(self).matching_prepared = false; });
  handlers.add(self, "notify::cursor-position", [self] { accept_suggestion(self); });
  handlers.add(self, "notify::selection-bound", [self] { accept_suggestion(self); });

  auto completion = adopt(gtk_entry_completion_new());
  gtk_entry_completion_set_match_func(completion, is_offered, self, nullptr);
  handlers.add(completion, "match-selected",
               [self](GtkTreeModel *model, GtkTreeIter *iter) { return match_selected(self, model, iter); });

  GtkCellRenderer *icon = lorvan_icon_renderer_new();
  g_object_set(icon, "size", kRowIconSize, nullptr);
  add_cell(completion, icon, false, "file", LORVAN_COLUMN_FILE);
  add_cell(completion, zov_cell_renderer_name_new(), true, "text", LORVAN_COLUMN_NAME);
  gtk_entry_set_completion(GTK_ENTRY(self), completion);
}
