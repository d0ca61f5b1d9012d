// The view's class, its folder and its look.
#include <gdk/gdkkeysyms.h>

#include "app/actions/lorvan-dialogs.h"
#include "app/core/lorvan-component.h"
#include "app/core/lorvan-folder.h"
#include "app/core/lorvan-navigator.h"
#include "app/core/lorvan-view.h"
#include "app/views/lorvan-standard-view-private.h"
#include "util/zov-binding.h"
#include "util/zov-callbacks.h"
#include "util/zov-icon-decoder.h"

// The type definition below takes these three as template arguments, so they have to be declared
// ahead of it.
static void navigator_init(LorvanNavigatorIface *iface);
static void component_init(LorvanComponentIface *iface);
static void view_init(LorvanViewIface *iface);

ZOV_DEFINE_ABSTRACT_TYPE(LorvanStandardView, lorvan_standard_view, GTK_TYPE_SCROLLED_WINDOW,
                         implements<navigator_init>(lorvan_navigator_get_type()),
                         implements<component_init>(lorvan_component_get_type()),
                         implements<view_init>(lorvan_view_get_type()))

// Rows

LorvanFile *_lorvan_standard_view_get_directory(LorvanStandardView *self) {
  // The answer comes from the model and not from requested_directory, so it is null while the
  // model has no folder, even if a directory has been asked for.
  LorvanFolder *folder = lorvan_list_model_get_folder(priv(self).model);
  return folder ? lorvan_folder_get_directory(folder) : nullptr;
}

// Turns a row's path into its file. A null path, or one that leads to no row, gives null, so a
// path from a subclass's hook can be passed on unchecked, but the result has to be checked.
Ref<LorvanFile> _lorvan_standard_view_file_at(LorvanStandardView *self, GtkTreePath *path) {
  GtkTreeIter iter;
  if (!path || !gtk_tree_model_get_iter(GTK_TREE_MODEL(priv(self).model.get()), &iter, path))
    return nullptr;
  return lorvan_list_model_get_file(priv(self).model, &iter);
}

// Every row passes through here to be measured, where a property's notification would cost dearly.
void _lorvan_standard_view_feed_renderer(GtkCellLayout *layout, GtkCellRenderer *renderer) {
  // The lambda captures nothing, which lets it serve as a C callback. It treats a renderer that is
  // not a meta renderer as an icon renderer, so a third kind would need a branch of its own.
  auto feed = [](GtkCellLayout *, GtkCellRenderer *cell, GtkTreeModel *model, GtkTreeIter *iter, gpointer) {
    auto file = lorvan_list_model_get_file(LORVAN_LIST_MODEL(model), iter);
    if (LORVAN_IS_META_RENDERER(cell))
      lorvan_meta_renderer_set_file(LORVAN_META_RENDERER(cell), file);
    else
      lorvan_icon_renderer_set_file(LORVAN_ICON_RENDERER(cell), file);
  };
  gtk_cell_layout_set_cell_data_func(layout, renderer, feed, nullptr, nullptr);
}

// The subclass reports the range as paths, which are turned into files here. Either pointer may be
// null when the caller wants just one end. On false neither is written to.
static bool get_visible_range(LorvanStandardView *self, Ref<LorvanFile> *start_file,
                              Ref<LorvanFile> *end_file) {
  Owned<GtkTreePath> start, end;
  if (!class_of(self).get_visible_path_range(self, out(start), out(end)))
    return false;
  if (start_file)
    *start_file = _lorvan_standard_view_file_at(self, start.get());
  if (end_file)
    *end_file = _lorvan_standard_view_file_at(self, end.get());
  return true;
}

// While a folder loads, the file's row may not exist yet, so the request is kept and set_loading
// replays it at the end. There is room for one: asking for file A and then for B during a load
// scrolls to B alone. Outside a load, a file without a row in the model is ignored.
static void scroll_to_file(LorvanStandardView *self, LorvanFile *file, bool select, bool use_align,
                           float row_align, float col_align) {
  auto &view = priv(self);
  view.pending_scroll.reset();
  if (view.loading) {
    view.pending_scroll = {retain(file), select, use_align, row_align, col_align};
    return;
  }

  TreePaths paths = lorvan_list_model_get_paths_for_files(view.model, List<LorvanFile *>::of(file).get());
  if (paths.empty())
    return;
  class_of(self).scroll_to_path(self, paths.front(), use_align, row_align, col_align);
  if (select)
    _lorvan_standard_view_select_only(self, paths.front());
}

// The folder

static bool get_loading(LorvanStandardView *self) {
  return priv(self).loading;
}

// Setting the value it already has does nothing, so neither the deferred work nor the
// notifications are repeated. When loading ends, the deferred scroll comes first and the deferred
// selection second.
static void set_loading(LorvanStandardView *self, bool loading) {
  auto &view = priv(self);
  if (std::exchange(view.loading, loading) == loading)
    return;

  if (!loading) {
    // The request is moved out of the view first: scroll_to_file resets pending_scroll at its
    // start, and would otherwise drop the file it was just given. view.loading is already false
    // here, so the call scrolls and does not queue itself again.
    if (auto scroll = std::exchange(view.pending_scroll, {}))
      scroll_to_file(self, scroll->file, scroll->select, scroll->use_align, scroll->row_align,
                     scroll->col_align);
    LorvanVfsPathList paths = std::move(view.pending_selection);
    _lorvan_standard_view_select_new_files(self, paths);
  }

  // The status bar text depends on the loading state, so both properties are announced together.
  g_object_freeze_notify(G_OBJECT(self));
  g_object_notify(G_OBJECT(self), "loading");
  g_object_notify(G_OBJECT(self), "statusbar-text");
  g_object_thaw_notify(G_OBJECT(self));
}

// With nobody listening, the model changes folders without a signal for each row.
static void show_folder(LorvanStandardView *self, LorvanFolder *folder) {
  auto &view = priv(self);
  SelectionBatch batch(self);
  // The child lets go of the model before the folder is swapped and takes it back at the end, when
  // it reads the rows afresh. A null folder leaves it with a model that has nothing to show.
  g_object_set(child_of(self), "model", nullptr, nullptr);
  view.row_watch.clear();
  lorvan_list_model_set_folder(view.model, folder);
  _lorvan_standard_view_watch_rows(self);
  g_object_set(child_of(self), "model", view.model.get(), nullptr);
}

static void set_current_directory(LorvanStandardView *self, LorvanFile *directory) {
  auto &view = priv(self);
  if (view.disposed)
    return;
  // The old folder's signal is cut first, or its end of loading could be taken for the new
  // folder's. Setting loading to false then closes the old load, which also spends a scroll or
  // selection still waiting for it.
  view.folder_loading.disconnect();
  // Kept apart from the model's folder: reload falls back on it when the model has none, and the
  // error message takes the folder's name from it.
  view.requested_directory = retain(directory);
  set_loading(self, false);
  if (!directory) {
    show_folder(self, nullptr);
    return;
  }

  GtkScrolledWindow *window = GTK_SCROLLED_WINDOW(self);
  // Without this the new folder would open at the scroll position of the old one.
  gtk_adjustment_set_value(gtk_scrolled_window_get_hadjustment(window), 0);
  gtk_adjustment_set_value(gtk_scrolled_window_get_vadjustment(window), 0);

  auto folder = lorvan_folder_get_for_file(directory);
  // Called once by hand as well, because a folder that is already loading may not notify until it
  // has finished. That happens before show_folder, so the view already counts as loading when the
  // model announces its new folder. For a folder that is already loaded the state just stays
  // false.
  auto follow_loading = [self, folder = folder.get()] {
    set_loading(self, lorvan_folder_get_loading(folder));
  };
  view.folder_loading = connect(folder, "notify::loading", follow_loading);
  follow_loading();
  show_folder(self, folder);
  _lorvan_standard_view_show_actions_for(self, directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

// A model without a folder has nothing to reload, so the requested directory is opened from the
// start. If that is null too, the view stays empty.
static void reload(LorvanStandardView *self) {
  if (LorvanFolder *folder = lorvan_list_model_get_folder(priv(self).model))
    lorvan_folder_reload(folder);
  else
    set_current_directory(self, priv(self).requested_directory);
}

// The failure arrives in the middle of a change of folder, which is no place for a dialog's main loop.
static void report_folder_error(LorvanStandardView *self, const GError *error) {
  // Name and error are copied now: by the time the idle call runs, the view may have moved to
  // another folder and the error may have been freed. The call holds self without a reference, so
  // dispose cancels it.
  std::string name = lorvan_file_get_shown_name(priv(self).requested_directory);
  std::shared_ptr<GError> reason = own(g_error_copy(error));
  priv(self).error_report.when_idle(G_PRIORITY_DEFAULT_IDLE, [self, name, reason] {
    lorvan_dialogs_show_error(self, reason.get(), _("Failed to open directory \"%s\""), name.c_str());
  });
}

static bool get_show_hidden(LorvanStandardView *self) {
  return lorvan_list_model_get_show_hidden(priv(self).model);
}

static void set_show_hidden(LorvanStandardView *self, bool show_hidden) {
  lorvan_list_model_set_show_hidden(priv(self).model, show_hidden);
}

// The text is worked out on demand and then cached until it is reset, as file_count_changed does.
// The loading message is returned without being cached, so the first call after loading ends adds
// up the real text. A disposed view no longer asks the model and gives whatever is cached.
static const char *get_statusbar_text(LorvanStandardView *self) {
  auto &view = priv(self);
  if (!view.statusbar_text && !view.disposed) {
    const Files &selection = _lorvan_standard_view_get_selection(self);
    if (selection.empty() && view.loading)
      return _("Loading folder contents...");
    view.statusbar_text = lorvan_list_model_get_statusbar_text(view.model, selection);
  }
  return c_str(view.statusbar_text);
}

// Files come and go in bursts, and the text may have a large selection to add up.
static void file_count_changed(LorvanStandardView *self) {
  auto &view = priv(self);
  // The cached text goes at once, so a caller who asks in the meantime gets fresh figures; the
  // notification alone waits. While one is waiting no second is scheduled: 200 changes within one
  // delay lead to one notification.
  view.statusbar_text.reset();
  if (!view.statusbar_update)
    view.statusbar_update.after(_lorvan_standard_view_update_delay(self), G_PRIORITY_HIGH_IDLE,
                                [self] { g_object_notify(G_OBJECT(self), "statusbar-text"); });
}

// The look

static LorvanZoomLevel get_zoom_level(LorvanStandardView *self) {
  return priv(self).zoom_level;
}

// An unchanged level sends no notification but is still stored. The preference is left alone when
// the folder's metadata holds an icon size of its own, so a zoom made there does not become the
// level that new views start with. With no folder, the preference is written.
static void set_zoom_level(LorvanStandardView *self, LorvanZoomLevel level) {
  if (std::exchange(priv(self).zoom_level, level) != level)
    g_object_notify(G_OBJECT(self), "zoom-level");

  LorvanFile *directory = priv(self).requested_directory;
  if (!directory || lorvan_file_get_metadata(directory, LORVAN_METAFILE_KEY_ICON_SIZE, "").empty())
    g_object_set(priv(self).preferences, class_of(self).zoom_level_property_name, priv(self).zoom_level,
                 nullptr);
}

static void reset_zoom_level(LorvanStandardView *self) {
  // The default is read from the preference's own declaration, so it is not repeated here. Going
  // through set_zoom_level notifies and stores it just as a zoom by hand would.
  GParamSpec *preference = g_object_class_find_property(G_OBJECT_GET_CLASS(priv(self).preferences.get()),
                                                        class_of(self).zoom_level_property_name);
  set_zoom_level(self, value_get<LorvanZoomLevel>(g_param_spec_get_default_value(preference)));
}

static int get_view_flags(LorvanStandardView *self) {
  return priv(self).view_flags;
}

// For the dialogs. Each view's own icons go by its flags alone.
static void share_thumbnail_choice(LorvanStandardView *self) {
  // The factory is held between realize and unrealize. Flags set earlier stay in view_flags, and
  // realize calls this again to pass them on.
  if (auto &view = priv(self); view.icon_factory)
    g_object_set(view.icon_factory, "show-thumbnails", (view.view_flags & kViewThumbnails) != 0, nullptr);
}

static void set_view_flags(LorvanStandardView *self, int flags) {
  // With neither icons nor names a row could not be told from the next, so such flags are refused
  // and the former ones stay. kViewMetadata by itself changes nothing, while kViewNames with
  // kViewMetadata is accepted.
  if (!(flags & (kViewIcons | kViewNames)))
    return;
  auto &view = priv(self);
  view.view_flags = flags;
  gtk_cell_renderer_set_visible(view.icon_renderer, (flags & kViewIcons) != 0);
  gtk_cell_renderer_set_visible(view.name_renderer, (flags & kViewNames) != 0);
  gtk_cell_renderer_set_visible(view.meta_renderer, (flags & kViewMetadata) != 0);
  share_thumbnail_choice(self);
  gtk_widget_queue_draw(GTK_WIDGET(self));
}

void lorvan_standard_view_set_font_size(LorvanStandardView *view, int points) {
  // The 10 in the string is overwritten by the next call. Pango counts in 1024ths of a point, so
  // 12 points become 12 * 1024 = 12288.
  auto font = own(pango_font_description_from_string("Sans,normal,10"));
  pango_font_description_set_size(font.get(), points * PANGO_SCALE);
  gtk_widget_modify_font(child_of(view), font.get());
}

// The widget

static void realize(LorvanStandardView *self) {
  GtkWidget *widget = GTK_WIDGET(self);
  GTK_WIDGET_CLASS(lorvan_standard_view_parent_class)->realize(widget);

  auto &view = priv(self);
  // The factory and the clipboard belong to the widget's screen and display, so they are fetched
  // on each realize and given up in unrealize, not kept for the view's whole life.
  view.icon_factory =
      lorvan_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
  share_thumbnail_choice(self);
  view.clipboard = lorvan_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
  view.clipboard_changed =
      connect(view.clipboard, "changed", [self] { _lorvan_standard_view_update_actions(self); });
  // Launchers' icons that were being decoded are drawn now, in place of their files' own.
  view.icons_decoded =
      connect(zov_icon_decoder(), "decoded", [self] { gtk_widget_queue_draw(child_of(self)); });
  _lorvan_standard_view_update_actions(self);
}

static void unrealize(LorvanStandardView *self) {
  auto &view = priv(self);
  // The handlers go before the objects are released and before the parent takes the window away,
  // so neither can ask for a redraw or an update of the actions from here on.
  view.clipboard_changed.disconnect();
  view.icons_decoded.disconnect();
  view.clipboard.reset();
  view.icon_factory.reset();
  GTK_WIDGET_CLASS(lorvan_standard_view_parent_class)->unrealize(GTK_WIDGET(self));
}

static void grab_focus(LorvanStandardView *self) {
  gtk_widget_grab_focus(child_of(self));
}

static bool expose(LorvanStandardView *self, GdkEventExpose *event) {
  // The parent draws first, so that the drop highlight ends up on top.
  bool handled = GTK_WIDGET_CLASS(lorvan_standard_view_parent_class)->expose_event(GTK_WIDGET(self), event);
  _lorvan_standard_view_draw_drop_highlight(self, event);
  return handled;
}

static void remember_sort_order(LorvanStandardView *self) {
  auto &view = priv(self);
  GtkTreeSortable *sortable = GTK_TREE_SORTABLE(view.model.get());
  // The saved order is applied before the handler is connected, so restoring it does not write it
  // straight back. From then on a change of column or direction is saved for the next view to
  // start with.
  gtk_tree_sortable_set_sort_column_id(sortable, get_property<int>(view.preferences, "last-sort-column"),
                                       get_property<GtkSortType>(view.preferences, "last-sort-order"));
  view.connections.add(sortable, "sort-column-changed", [self, sortable] {
    int column;
    GtkSortType order;
    gtk_tree_sortable_get_sort_column_id(sortable, &column, &order);
    g_object_set(priv(self).preferences, "last-sort-column", column, "last-sort-order", order, nullptr);
  });
}

// By now the subclass has added the child.
static void constructed(LorvanStandardView *self) {
  auto &view = priv(self);
  // The field is set directly, as set_zoom_level could write the level back to the preferences.
  // The initialiser would be too early: GObject runs it while the instance still has the base's
  // class, and zoom_level_property_name is set by the subclass.
  view.zoom_level = get_property<LorvanZoomLevel>(view.preferences, class_of(self).zoom_level_property_name);
  g_object_notify(G_OBJECT(self), "zoom-level");

  remember_sort_order(self);
  lorvan_list_model_set_view(view.model, GTK_WIDGET(self));
  // Gives the child its model, still without a folder, and starts to watch the rows.
  show_folder(self, nullptr);
  zov_binding_new(view.preferences, "misc-single-click", child_of(self), "single-click");
  zov_binding_new(view.preferences, "misc-single-click-timeout", child_of(self), "single-click-timeout");

  _lorvan_standard_view_connect_input(self);
  _lorvan_standard_view_connect_dnd(self);
  _lorvan_standard_view_update_actions(self);
}

static void dispose(LorvanStandardView *self) {
  auto &view = priv(self);
  // Set first, so that whatever the steps below set off finds the view closed:
  // set_current_directory returns at once and get_statusbar_text leaves the model alone. GObject
  // may run dispose more than once, so each step has to bear repeating.
  view.disposed = true;
  _lorvan_standard_view_set_ui_manager(self, nullptr);
  _lorvan_standard_view_forget_new_files(self);
  _lorvan_standard_view_cancel_popup(self);
  lorvan_list_model_set_view(view.model, nullptr);
  // The callbacks hold self as a bare pointer. Connections, timers and idle calls have to end
  // here, or one could fire after the view is freed; a new one added to the view needs its line
  // here too.
  view.connections.clear();
  view.row_watch.clear();
  view.folder_loading.disconnect();
  view.error_report.cancel();
  view.statusbar_update.cancel();
  view.selection_update.cancel();
  view.drop_tracker.stop();
  view.drag_scroller.stop();
  G_OBJECT_CLASS(lorvan_standard_view_parent_class)->dispose(G_OBJECT(self));
}

// The class

static GList *get_selected_files(LorvanStandardView *self) {
  return _lorvan_standard_view_get_selection(self);
}

static GtkUIManager *get_ui_manager(LorvanStandardView *self) {
  return priv(self).menus.manager();
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<_lorvan_standard_view_get_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

static void component_init(LorvanComponentIface *iface) {
  iface->get_selected_files = slot<get_selected_files>;
  iface->set_selected_files = slot<_lorvan_standard_view_select_files>;
  iface->get_ui_manager = slot<get_ui_manager>;
  iface->set_ui_manager = slot<_lorvan_standard_view_set_ui_manager>;
}

static void view_init(LorvanViewIface *iface) {
  iface->get_loading = slot<get_loading>;
  iface->get_statusbar_text = slot<get_statusbar_text>;
  iface->get_show_hidden = slot<get_show_hidden>;
  iface->set_show_hidden = slot<set_show_hidden>;
  iface->get_zoom_level = slot<get_zoom_level>;
  iface->set_zoom_level = slot<set_zoom_level>;
  iface->reset_zoom_level = slot<reset_zoom_level>;
  iface->reload = slot<reload>;
  iface->get_visible_range = slot<get_visible_range>;
  iface->scroll_to_file = slot<scroll_to_file>;
}

// "loading" is declared here, while the rest override existing declarations. Where an interface
// method reads or sets the same value, both use the same function, so a change takes the same path
// either way.
static void define_properties(LorvanStandardViewClass *klass) {
  define_property(klass, g_param_spec_boolean("loading", "loading", "loading", FALSE, G_PARAM_READWRITE),
                  get_loading, set_loading);
  override_property(klass, "current-directory", _lorvan_standard_view_get_directory, set_current_directory);
  override_property(klass, "selected-files", get_selected_files, _lorvan_standard_view_select_files);
  override_property(klass, "show-hidden", get_show_hidden, set_show_hidden);
  override_property(klass, "statusbar-text", get_statusbar_text, nullptr);
  override_property(klass, "ui-manager", get_ui_manager, _lorvan_standard_view_set_ui_manager);
  override_property(klass, "view-flags", get_view_flags, set_view_flags);
  override_property(klass, "zoom-level", get_zoom_level, set_zoom_level);
}

static void define_signals(LorvanStandardViewClass *klass) {
  define_signal(klass, "start-open-location", {G_TYPE_STRING},
                {.slot = offsetof(LorvanStandardViewClass, start_open_location)});
  // The action flag lets key bindings emit the signal. The class's own handler runs after those
  // connected normally, and the accumulator stops at the first that returns TRUE, so a connected
  // handler can take over the deletion.
  define_signal(klass, "delete-selected-files", {},
                {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                 .slot = offsetof(LorvanStandardViewClass, delete_selected_files),
                 .returns = G_TYPE_BOOLEAN,
                 .accumulator = g_signal_accumulator_true_handled});

  // GTK matches the modifiers exactly, so Shift+Delete needs an entry beside plain Delete, and the
  // keypad's key is a different one again.
  constexpr std::pair<guint, guint> kDeleteKeys[] = {
      {GDK_BackSpace, GDK_CONTROL_MASK}, {GDK_Delete, 0}, {GDK_Delete, GDK_SHIFT_MASK}, {GDK_KP_Delete, 0},
      {GDK_KP_Delete, GDK_SHIFT_MASK},
  };
  for (auto [key, modifiers] : kDeleteKeys)
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, GdkModifierType(modifiers),
                                 "delete-selected-files", 0);
}

static void lorvan_standard_view_class_init(LorvanStandardViewClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = slot<constructed>;
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;

  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->realize = slot<realize>;
  widget_class->unrealize = slot<unrealize>;
  widget_class->grab_focus = slot<grab_focus>;
  widget_class->expose_event = slot<expose>;

  // A subclass without menu entries of its own can leave these two alone. Hooks such as
  // scroll_to_path and get_visible_path_range get no default here and are called without a check,
  // so a concrete subclass has to have them.
  klass->connect_ui_manager = zov_noop;
  klass->disconnect_ui_manager = zov_noop;
  klass->delete_selected_files = slot<_lorvan_standard_view_delete_selected_files>;

  define_properties(klass);
  define_signals(klass);
}

static void lorvan_standard_view_init(LorvanStandardView *self) {
  GtkScrolledWindow *window = GTK_SCROLLED_WINDOW(self);
  // Null makes GTK create new adjustments, the ones that set_current_directory later moves back to
  // 0.
  gtk_scrolled_window_set_hadjustment(window, nullptr);
  gtk_scrolled_window_set_vadjustment(window, nullptr);
  gtk_scrolled_window_set_policy(window, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(window, GTK_SHADOW_IN);
  _lorvan_standard_view_add_actions(self);

  auto &view = priv(self);
  zov_binding_new(view.preferences, "misc-case-sensitive", view.model, "case-sensitive");
  zov_binding_new(view.preferences, "misc-date-style", view.model, "date-style");
  zov_binding_new(view.preferences, "misc-folders-first", view.model, "folders-first");
  view.connections.add(view.model, "error",
                       [self](const GError *error) { report_folder_error(self, error); });
  view.connections.add(view.model, "notify::folder",
                       [self] { lorvan_standard_view_selection_changed(self); });
  view.connections.add(view.model, "notify::num-files", [self] { file_count_changed(self); });

  // The default goes through the setter so that the renderers' visibility agrees with view_flags
  // from the start. There is no icon factory yet, which share_thumbnail_choice allows for.
  set_view_flags(self, kDefaultViewFlags);
  zov_binding_new(self, "zoom-level", view.icon_renderer, "size");
  zov_binding_new(self, "view-flags", view.icon_renderer, "view-flags");
  zov_binding_new(view.preferences, "misc-single-click", view.name_renderer, "follow-prelit");
}
