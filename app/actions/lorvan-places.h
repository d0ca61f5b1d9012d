// What the location bars and the side panes do with a folder or a volume. `widget` is the one that the user
// acted on; failures are shown over its window.
#pragma once

#include "app/core/lorvan-file.h"

// A row of a list of places. A volume has a folder only while it is mounted.
struct LorvanPlace {
  Ref<LorvanFile> folder;
  Ref<LorvanVfsVolume> volume;

  explicit operator bool() const { return folder || volume; }
};

// True when the volume is mounted afterwards, whether or not it was before.
bool lorvan_places_mount(GtkWidget *widget, LorvanVfsVolume *volume);
void lorvan_places_unmount(GtkWidget *widget, LorvanVfsVolume *volume);
void lorvan_places_eject(GtkWidget *widget, LorvanVfsVolume *volume);

// The folder to show for a place, whose volume is mounted if need be. Null when there is none.
Ref<LorvanFile> lorvan_places_open(GtkWidget *widget, const LorvanPlace &place);
void lorvan_places_open_in_new_window(GtkWidget *widget, const LorvanPlace &place);

// Asks for the name of a folder to be made in `parent`. The closure, which may be null, hears of it.
void lorvan_places_create_folder(GtkWidget *widget, LorvanFile *parent, GClosure *new_files);
void lorvan_places_paste_into(GtkWidget *widget, LorvanFile *folder);
void lorvan_places_empty_trash(GtkWidget *widget);

// Answers a "drag-data-get" with the file's URI.
void lorvan_places_set_drag_data(GtkSelectionData *selection, LorvanFile *file);

// The folder may be null.
bool lorvan_places_is_trash(LorvanFile *folder);
