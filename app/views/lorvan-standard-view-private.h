// The inside of a folder view, for the sources of the base class and for its subclasses.
#pragma once

#include "app/actions/lorvan-clipboard-manager.h"
#include "app/actions/lorvan-component-menus.h"
#include "app/actions/lorvan-drop-tracker.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-list-model.h"
#include "app/core/lorvan-preferences.h"
#include "app/core/lorvan-shortcuts-model.h"
#include "app/icons/lorvan-icon-factory.h"
#include "app/icons/lorvan-icon-renderer.h"
#include "app/icons/lorvan-meta-renderer.h"
#include "app/views/lorvan-standard-view.h"

using Files = List<Ref<LorvanFile>>;

struct PendingScroll {
  Ref<LorvanFile> file;
  bool select;
  bool use_align;
  float row_align;
  float col_align;
};

struct LorvanStandardViewPrivate {
  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  Ref<LorvanShortcutsModel> shortcuts = lorvan_shortcuts_model_get_default();
  Ref<LorvanListModel> model = lorvan_list_model_new();
  Connections connections;
  bool disposed = false;

  // While realized
  Ref<LorvanClipboardManager> clipboard;
  Connection clipboard_changed;
  Ref<LorvanIconFactory> icon_factory;
  Connection icons_decoded;

  // The look
  Ref<GtkCellRenderer> icon_renderer = sink(lorvan_icon_renderer_new());
  Ref<GtkCellRenderer> name_renderer = sink(lorvan_meta_renderer_new(false));
  Ref<GtkCellRenderer> meta_renderer = sink(lorvan_meta_renderer_new(true));
  LorvanZoomLevel zoom_level = LORVAN_ZOOM_LEVEL_NORMAL;
  int view_flags = kDefaultViewFlags;

  // The folder
  Ref<LorvanFile> requested_directory;  // outlasts a failure to read it, so that a reload can try again
  Connection folder_loading;
  bool loading = false;
  std::optional<PendingScroll> pending_scroll;
  Source error_report;
  std::optional<std::string> statusbar_text;
  Source statusbar_update;

  // The selection
  Files selected_files;
  size_t selected_count = 0;  // right even while `selected_files` waits for its update
  bool selection_outdated = false;
  int open_batches = 0;
  int changing_rows = 0;
  Source selection_update;
  Connections row_watch;
  Owned<GtkTreePath> select_after_deletion;
  Ref<GClosure> new_files_closure;
  LorvanVfsPathList pending_selection;

  // Actions and menus
  LorvanComponentMenus menus{"LorvanStandardView", "menus/standard-view.ui"};
  Ref<GtkActionGroup> custom_actions;
  std::optional<LorvanMenuMerge> custom_items;
  bool in_folder_popup = false;
  Source popup_timer;
  Connections popup_pointer;

  // Drag and drop
  LorvanVfsPathList drag_paths;
  LorvanDropTracker drop_tracker;
  LorvanDragScroller drag_scroller;
  bool drop_highlight = false;  // the whole view is the target
};

// While one lives, changes of the selection add up to a single notification.
class SelectionBatch {
 public:
  explicit SelectionBatch(LorvanStandardView *view);
  SelectionBatch(const SelectionBatch &) = delete;
  ~SelectionBatch();

 private:
  LorvanStandardView *view_;
};

inline LorvanStandardViewClass &class_of(LorvanStandardView *self) {
  return *LORVAN_STANDARD_VIEW_GET_CLASS(self);
}

inline GtkWidget *child_of(LorvanStandardView *self) {
  return gtk_bin_get_child(GTK_BIN(self));
}

// In points, for a name that stands beside its icon.
constexpr int list_font_size(LorvanZoomLevel level) {
  return 10 + 2 * level;
}

// Tells assistive technology what kind of view this is, and gives `accessible` back.
inline AtkObject *describe_view(AtkObject *accessible, const char *name, const char *description) {
  atk_object_set_name(accessible, name);
  atk_object_set_description(accessible, description);
  atk_object_set_role(accessible, ATK_ROLE_DIRECTORY_PANE);
  return accessible;
}

// The folder and its rows. Both may give null.
LorvanFile *_lorvan_standard_view_get_directory(LorvanStandardView *self);
Ref<LorvanFile> _lorvan_standard_view_file_at(LorvanStandardView *self, GtkTreePath *path);

// Has one of the view's three renderers, packed into `layout`, draw each row's file.
void _lorvan_standard_view_feed_renderer(GtkCellLayout *layout, GtkCellRenderer *renderer);

// The selection
const Files &_lorvan_standard_view_get_selection(LorvanStandardView *self);

// How long to gather changes of the folder before going through the selection again: the larger it is, the
// longer, or a job that works through it would be reported on for longer than it runs.
guint _lorvan_standard_view_update_delay(LorvanStandardView *self);
void _lorvan_standard_view_select_files(LorvanStandardView *self, GList *files);
void _lorvan_standard_view_select_rows(LorvanStandardView *self, const TreePaths &paths);
void _lorvan_standard_view_select_only(LorvanStandardView *self, GtkTreePath *path);
void _lorvan_standard_view_select_new_files(LorvanStandardView *self, GList *paths);
void _lorvan_standard_view_forget_new_files(LorvanStandardView *self);

// Must be called while the child has no model, so that the view hears of a deletion before the child does.
void _lorvan_standard_view_watch_rows(LorvanStandardView *self);

// Actions
void _lorvan_standard_view_add_actions(LorvanStandardView *self);
void _lorvan_standard_view_update_actions(LorvanStandardView *self);
void _lorvan_standard_view_show_actions_for(LorvanStandardView *self, LorvanFile *directory);
bool _lorvan_standard_view_delete_selected_files(LorvanStandardView *self);

// Menus, keys and buttons
void _lorvan_standard_view_set_ui_manager(LorvanStandardView *self, GtkUIManager *ui_manager);
void _lorvan_standard_view_connect_input(LorvanStandardView *self);
void _lorvan_standard_view_cancel_popup(LorvanStandardView *self);
void _lorvan_standard_view_right_click_row(LorvanStandardView *self, GtkTreePath *path,
                                           GdkEventButton *event);

// An action of the window or its launcher, by its name or by the path of its menu item; null without one.
GtkAction *_lorvan_standard_view_find_action(LorvanStandardView *self, const char *name_or_path);
bool _lorvan_standard_view_activate_action(LorvanStandardView *self, const char *name_or_path);

// Drag and drop
void _lorvan_standard_view_connect_dnd(LorvanStandardView *self);
void _lorvan_standard_view_begin_right_drag(LorvanStandardView *self, GdkEvent *event);
void _lorvan_standard_view_draw_drop_highlight(LorvanStandardView *self, GdkEventExpose *event);
