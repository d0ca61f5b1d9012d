// A tree view whose rows can be activated by a single click, and whose whole selection can be dragged.
#pragma once

#include <span>
#include <vector>

#include "util/kit.h"

ZOV_DECLARE_TYPE(ZovTreeView, zov_tree_view, ZOV, TREE_VIEW, GtkTreeView)

GtkWidget *zov_tree_view_new();

bool zov_tree_view_get_single_click(ZovTreeView *tree_view);
void zov_tree_view_set_single_click(ZovTreeView *tree_view, bool single_click);

// After how many milliseconds the row under the pointer is selected in single-click mode; 0 for never.
guint zov_tree_view_get_single_click_timeout(ZovTreeView *tree_view);
void zov_tree_view_set_single_click_timeout(ZovTreeView *tree_view, guint single_click_timeout);

// For a list model under GTK_SELECTION_MULTIPLE. Like gtk_tree_selection_select_all(), each change emits the
// selection's "changed" at most once. The rows, in any order, become the whole selection.
void zov_tree_view_set_selected_rows(ZovTreeView *tree_view, std::span<const int> rows);
void zov_tree_view_invert_selection(ZovTreeView *tree_view);

// In the model's order.
std::vector<int> zov_tree_view_get_selected_rows(ZovTreeView *tree_view);
