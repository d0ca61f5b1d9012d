// The base of the folder views: a scrolled window around the widget that shows a list model's rows. It keeps
// the selection, the file actions and their menus, the zoom level and drag and drop.
//
// It is a LorvanNavigator, a LorvanComponent and a LorvanView, and adds the property "view-flags". The signal
// "start-open-location" carries the text that the user has begun to type.
#pragma once

#include <span>

#include "util/kit.h"

using TreePaths = List<Owned<GtkTreePath>>;

ZOV_DECLARE_DERIVABLE_TYPE(LorvanStandardView, lorvan_standard_view, LORVAN, STANDARD_VIEW, GtkScrolledWindow)

// A subclass adds the child widget in its initialiser, and adapts it through these.
struct LorvanStandardViewClass {
  GtkScrolledWindowClass parent_class;

  void (*connect_ui_manager)(LorvanStandardView *view, GtkUIManager *ui_manager);
  void (*disconnect_ui_manager)(LorvanStandardView *view, GtkUIManager *ui_manager);

  std::vector<int> (*get_selected_items)(LorvanStandardView *view);
  void (*select_all)(LorvanStandardView *view);
  void (*unselect_all)(LorvanStandardView *view);
  void (*select_path)(LorvanStandardView *view, GtkTreePath *path);
  void (*unselect_path)(LorvanStandardView *view, GtkTreePath *path);
  bool (*path_is_selected)(LorvanStandardView *view, GtkTreePath *path);
  void (*set_selected_rows)(LorvanStandardView *view, std::span<const int> rows);
  void (*invert_selection)(LorvanStandardView *view);

  void (*set_cursor)(LorvanStandardView *view, GtkTreePath *path, bool start_editing);
  void (*scroll_to_path)(LorvanStandardView *view, GtkTreePath *path, bool use_align, float row_align,
                         float col_align);
  Owned<GtkTreePath> (*get_path_at_pos)(LorvanStandardView *view, int x, int y);
  bool (*get_visible_path_range)(LorvanStandardView *view, GtkTreePath **start, GtkTreePath **end);

  // Shows a row as the target of a drop; null shows none.
  void (*highlight_path)(LorvanStandardView *view, GtkTreePath *path);

  void (*start_open_location)(LorvanStandardView *view, const char *initial_text);
  gboolean (*delete_selected_files)(LorvanStandardView *view);

  // The preference that keeps the zoom level of this kind of view.
  const char *zoom_level_property_name;
};

// Runs the menu of the selected files, or that of the folder when nothing is selected.
void lorvan_standard_view_context_menu(LorvanStandardView *view, guint button, guint32 time);

// Runs the folder's menu whatever is selected.
void lorvan_standard_view_popup_folder_menu(LorvanStandardView *view);

// A closure that selects the list of paths it is called with. It is good until the next one is made, the
// selection changes or the view is destroyed.
Ref<GClosure> lorvan_standard_view_new_files_closure(LorvanStandardView *view);

// For subclasses

// For a right-button press on a row: the context menu follows, unless the pointer moves and drags instead.
void lorvan_standard_view_queue_popup(LorvanStandardView *view, GdkEventButton *event);

void lorvan_standard_view_set_font_size(LorvanStandardView *view, int points);
void lorvan_standard_view_selection_changed(LorvanStandardView *view);
