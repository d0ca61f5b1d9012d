// What the three parts of the path entry share: the text and its keys, the completion, and the icon.
#pragma once

#include "app/core/lorvan-list-model.h"
#include "app/icons/lorvan-icon-factory.h"
#include "app/location/lorvan-path-entry.h"

struct LorvanPathEntryPrivate {
  Ref<LorvanFile> current_folder;  // whose names are offered
  Ref<LorvanFile> current_file;
  Connection file_changed;
  bool edited = false;     // the text is the user's, and no longer the one that was set for a file
  bool in_change = false;  // the entry is writing to itself

  Ref<LorvanFile> listed_folder;  // the current one, but only while the text is being edited
  Ref<LorvanListModel> names;
  bool matching_prepared = false;  // the next two suit the text and the names
  std::string typed_name;
  int last_offered_row = 0;
  bool has_completion = false;  // the selected end of the text is a suggestion
  Source completion_check;

  Ref<LorvanIconFactory> icon_factory;
  GdkWindow *icon_area = nullptr;
  guint drag_button = 0;
  GdkPoint drag_start{};

  Connections handlers;
};

// Finds the current folder and file from the text.
void path_entry_parse(LorvanPathEntry *self);

void path_entry_completion_init(LorvanPathEntry *self);

// Loads the current folder's names while the text is being edited, and otherwise lets go of them.
void path_entry_completion_update(LorvanPathEntry *self);

// Suggests the rest of the name as soon as the main loop runs again.
void path_entry_completion_schedule(LorvanPathEntry *self);
void path_entry_completion_tab(LorvanPathEntry *self);

void path_entry_icon_class_init(LorvanPathEntryClass *klass);
void path_entry_icon_redraw(LorvanPathEntry *self);

// True when the press was the icon's.
bool path_entry_icon_press(LorvanPathEntry *self, GdkEventButton *event);
