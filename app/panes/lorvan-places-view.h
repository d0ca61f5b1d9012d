// What the shortcuts list and the folder tree have in common: rows of folders and volumes with an icon and
// a name, which open on a single click and have a context menu. The class is abstract.
#pragma once

#include "app/panes/lorvan-place-menu.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanPlacesView, lorvan_places_view, LORVAN, PLACES_VIEW, GtkTreeView)

struct LorvanPlacesViewClass {
  GtkTreeViewClass parent_class;

  int file_column;
  int volume_column;
  int name_column;
  const char *icon_size_preference;
  const char *emblems_preference;

  // Asks the window for the folder.
  void (*open)(LorvanPlacesView *view, LorvanFile *folder);

  // Adds what follows the items for opening, for volumes and for the trash.
  void (*fill_menu)(LorvanPlacesView *view, LorvanPlaceMenu &menu, GtkTreeIter *row);
};

// Makes the one column and shows the model. Gives the cell of the names.
GtkCellRenderer *lorvan_places_view_set_up(LorvanPlacesView *view, gpointer model);

LorvanPlace lorvan_places_view_get_place(LorvanPlacesView *view, GtkTreePath *path);

// Null, and an empty place, without a selection.
Owned<GtkTreePath> lorvan_places_view_get_selected_path(LorvanPlacesView *view);
LorvanPlace lorvan_places_view_get_selected_place(LorvanPlacesView *view);

void lorvan_places_view_open(LorvanPlacesView *view, const LorvanPlace &place);

// The row at a point of a drag, or null. `depth` says how far down the row that is, from 0 to 1.
Owned<GtkTreePath> lorvan_places_view_get_row_at(LorvanPlacesView *view, int x, int y,
                                                 double *depth = nullptr);

// Shows where a drop would go, and which folder would take it. Either may be null.
void lorvan_places_view_mark_drop(LorvanPlacesView *view, GtkTreePath *path, GtkTreeViewDropPosition position,
                                  LorvanFile *folder);
void lorvan_places_view_unmark_drop(LorvanPlacesView *view);

// For a pane's initialiser.
void lorvan_places_view_put_in_pane(LorvanPlacesView *view, GtkScrolledWindow *pane,
                                    GtkPolicyType horizontal);
