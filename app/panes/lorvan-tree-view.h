// The folder tree. As a LorvanNavigator it keeps the row of the current folder selected and in sight.
//
// Property "show-hidden". Signal "delete-selected-files", for the Delete key.
#pragma once

#include "app/panes/lorvan-places-view.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanTreeView, lorvan_tree_view, LORVAN, TREE_VIEW, LorvanPlacesView)

struct LorvanTreeViewClass {
  LorvanPlacesViewClass parent_class;
  gboolean (*delete_selected_files)(LorvanTreeView *view);
};

GtkWidget *lorvan_tree_view_new();
