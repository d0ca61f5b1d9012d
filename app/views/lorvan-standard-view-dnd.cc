// Drags out of the view, and drops on it: of files, of web links, and of documents that their source saves
// straight into the folder.
#include "app/actions/lorvan-dialogs.h"
#include "app/actions/lorvan-job-dialogs.h"
#include "app/core/lorvan-folder.h"
#include "app/views/lorvan-standard-view-private.h"
#include "app/views/lorvan-web-link.h"
#include "util/zov-gtk-accessors.h"

// Makes the child widget a source of dragged files and a target for file lists, direct saves and
// web links. File lists are aimed through callbacks given to the drop tracker; the other two pass
// through the motion, drop and data handlers below, in that order. Those stages share no place:
// each looks it up again from the pointer position, and mark() shows it. A direct save also talks
// through a property on the source's window: the proposed name is read, the URI is written back,
// and the data request then brings the outcome as a letter.
constexpr char kDirectSaveTarget[] = "XdndDirectSave0";
constexpr char kDirectSaveType[] = "text/plain";
constexpr int kLongestDirectSaveName = 1024;
constexpr char kWebLinkTarget[] = "_NETSCAPE_URL";

constexpr GdkDragAction kDragActions = kTransferActions | GDK_ACTION_ASK;

// GTK is given these numbers with the targets, but new_file_received() ignores them and compares
// target atoms.
enum TargetInfo { kTargetUriList, kTargetDirectSave, kTargetWebLink };

static const GtkTargetEntry kDragTarget = {const_cast<char *>(kUriListTarget), 0, kTargetUriList};
static const GtkTargetEntry kDropTargets[] = {
    kDragTarget,
    {const_cast<char *>(kDirectSaveTarget), 0, kTargetDirectSave},
    {const_cast<char *>(kWebLinkTarget), 0, kTargetWebLink},
};

namespace {

// A row that can take a drop, or without a row the current folder.
struct DropPlace {
  // Null means that nothing here takes the drop; an empty DropPlace is passed about to say so.
  Ref<LorvanFile> file;
  // Null beside a file stands for the whole view, which mark() frames instead of a row.
  Owned<GtkTreePath> row;
};

}  // namespace

// A row takes the drop if it is a folder or can be run. Over another kind of file, or away from
// the rows, the result is the current folder without a row. The file is null if the view has no
// folder.
static DropPlace place_at(LorvanStandardView *self, int x, int y) {
  Owned<GtkTreePath> row = class_of(self).get_path_at_pos(self, x, y);
  Ref<LorvanFile> file = _lorvan_standard_view_file_at(self, row.get());
  if (file && (lorvan_file_is_directory(file) || lorvan_file_is_executable(file)))
    return {file, std::move(row)};
  return {retain(_lorvan_standard_view_get_directory(self))};
}

// Sets the three signs of a drop together: the renderer's drop file, the highlighted row and the
// frame round the view. An empty place therefore clears what an earlier call left.
static void mark(LorvanStandardView *self, const DropPlace &place) {
  auto &view = priv(self);
  g_object_set(view.icon_renderer, "drop-file", place.file.get(), nullptr);
  class_of(self).highlight_path(self, place.row.get());
  bool whole_view = place.file && !place.row;
  // exchange() gives back the old state, so the view is redrawn when the frame comes or goes and
  // not at every step of the pointer.
  if (std::exchange(view.drop_highlight, whole_view) != whole_view)
    gtk_widget_queue_draw(GTK_WIDGET(self));
}

static void leave(LorvanStandardView *self) {
  priv(self).drag_scroller.stop();
  // Scrolling is stopped even after disposal, but mark() reaches into the subclass and is left out
  // then.
  if (!priv(self).disposed)
    mark(self, {});
}

void _lorvan_standard_view_draw_drop_highlight(LorvanStandardView *self, GdkEventExpose *event) {
  if (!priv(self).drop_highlight)
    return;
  GtkWidget *widget = GTK_WIDGET(self);
  GtkStyle *style = zov_widget_get_style(widget);
  GdkWindow *window = zov_widget_get_window(widget);
  auto [x, y, width, height] = zov_widget_get_allocation(widget);
  gtk_paint_shadow(style, window, GTK_STATE_NORMAL, GTK_SHADOW_OUT, &event->area, widget, "dnd", x, y, width,
                   height);
  // An unfilled rectangle reaches one pixel beyond the size it is given. With x 0 and width 200,
  // passing 199 puts the right edge on pixel 199, the last one inside the allocation.
  gdk_draw_rectangle(window, style->black_gc, FALSE, x, y, width - 1, height - 1);
}

// Drops of files

static LorvanDropAim aim_files(LorvanStandardView *self, GdkDragContext *context, GList *paths, int x,
                               int y) {
  DropPlace place = place_at(self, x, y);
  LorvanDropAim aim = lorvan_drop_aim_at_file(place.file, context, paths);
  // A place that offers no action gets no highlight, and the empty one also clears the row that
  // the pointer came from. The aim has to be worked out before this, as the place may be moved
  // away here.
  mark(self, aim.suggested ? std::move(place) : DropPlace{});
  return aim;
}

static void start_scrolling(LorvanStandardView *self) {
  GtkScrolledWindow *window = GTK_SCROLLED_WINDOW(self);
  priv(self).drag_scroller.start(child_of(self), gtk_scrolled_window_get_hadjustment(window),
                                 gtk_scrolled_window_get_vadjustment(window));
}

// Drops that make a new file

static GdkAtom target_of(LorvanStandardView *self, GdkDragContext *context) {
  // The null list makes GTK match against the targets that connect_drop_target() set on the child.
  // GDK_NONE means that the source offers none of them.
  return gtk_drag_dest_find_target(child_of(self), context, nullptr);
}

// Stricter than place_at(): a new file needs a writable folder outside the trash. Over a program's
// row the result is empty and not the current folder, since place_at() has already settled on that
// row.
static DropPlace place_for_new_file(LorvanStandardView *self, int x, int y) {
  DropPlace place = place_at(self, x, y);
  LorvanFile *file = place.file;
  bool usable = file && !lorvan_file_is_trashed(file) && lorvan_file_is_directory(file) &&
                lorvan_file_is_writable(file);
  return usable ? std::move(place) : DropPlace{};
}

static bool new_file_moved(LorvanStandardView *self, GdkDragContext *context, int x, int y, guint time) {
  DropPlace place = target_of(self, context) != GDK_NONE ? place_for_new_file(self, x, y) : DropPlace{};
  mark(self, place);
  // The child has no default drop handling, so this call is what tells the source whether it may
  // drop here; no action means a refusal.
  gdk_drag_status(context, place.file ? zov_drag_context_get_suggested_action(context) : kNoDragAction, time);
  return true;
}

static std::optional<std::string> read_direct_save_name(GdkDragContext *context) {
  Owned<guchar> data;
  int length = 0;
  bool found = gdk_property_get(zov_drag_context_get_source_window(context),
                                zov_atom_intern(kDirectSaveTarget), zov_atom_intern(kDirectSaveType), 0,
                                kLongestDirectSaveName, FALSE, nullptr, nullptr, &length, out(data));
  if (!found || !data)
    return std::nullopt;
  // The property is a run of bytes with a length, so the bounded copy supplies the terminator.
  return take_string(g_strndup(reinterpret_cast<const char *>(data.get()), length));
}

static void write_direct_save_uri(GdkDragContext *context, const std::string &uri) {
  // The size counts elements of CHAR_BIT bits, here the bytes of the URI without a terminator.
  // Replacing also drops the name that the source had put in the same property.
  gdk_property_change(zov_drag_context_get_source_window(context), zov_atom_intern(kDirectSaveTarget),
                      zov_atom_intern(kDirectSaveType), CHAR_BIT, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar *>(uri.data()), uri.size());
}

// The source writes over whatever it is pointed at, so a name that is taken goes only with the user's word.
static bool may_save_as(LorvanStandardView *self, LorvanVfsPath *path) {
  auto existing = _lorvan_vfs_info_new_for_path(path, nullptr);
  if (!existing)
    return true;
  auto answer = lorvan_dialogs_show_job_ask_replace(self, nullptr, existing.get());
  // The view may have gone while the user was asked, and with it the way to fetch the answer.
  return (answer == LORVAN_VFS_JOB_RESPONSE_YES || answer == LORVAN_VFS_JOB_RESPONSE_YES_ALL) &&
         !priv(self).disposed;
}

// Turns the name that the source proposes into the place where it is to save.
static bool offer_direct_save(LorvanStandardView *self, GdkDragContext *context, LorvanFile *folder) {
  auto name = read_direct_save_name(context);
  if (!name)
    return false;
  // The name must be a single path component, or the result could lie outside the folder:
  // "notes.txt" passes, while "../notes.txt" is turned down for its slash.
  if (name->empty() || name == "." || name == ".." || name->find('/') != std::string::npos) {
    lorvan_dialogs_show_error(self, nullptr, _("Invalid filename provided by XDS drag site"));
    return false;
  }
  auto path = lorvan_vfs_path_relative(lorvan_file_get_path(folder), name->c_str());
  if (!may_save_as(self, path))
    return false;
  // The URI has to be in place before new_file_dropped() asks for the data, since that request is
  // what makes the source save.
  write_direct_save_uri(context, lorvan_vfs_path_dup_uri(path));
  return true;
}

static bool new_file_dropped(LorvanStandardView *self, GdkDragContext *context, int x, int y, guint time) {
  // The question about a name that is taken runs a main loop of its own.
  auto keep_alive = retain(self);
  auto keep_context = retain(context);
  GdkAtom target = target_of(self, context);
  DropPlace place = place_for_new_file(self, x, y);
  // Without a common target the drop is not claimed. Past this point it is, and each branch either
  // asks for the data or finishes the drag.
  if (target == GDK_NONE)
    return false;

  // A refusal must be said, or the source waits for minutes.
  if (place.file &&
      (target != zov_atom_intern(kDirectSaveTarget) || offer_direct_save(self, context, place.file)))
    gtk_drag_get_data(child_of(self), context, target, time);
  else
    gtk_drag_finish(context, FALSE, FALSE, time);
  return true;
}

// The source answers with one letter. After "S" the folder is reloaded to show a file that this
// program did not write. "F" clears the URI and then, like any answer but "S", counts as a
// failure.
static bool finish_direct_save(GdkDragContext *context, LorvanFile *folder, const std::string &answer) {
  if (answer == "F")
    write_direct_save_uri(context, "");
  if (answer != "S")
    return false;
  lorvan_folder_reload(lorvan_folder_get_for_file(folder).get());
  return true;
}

static bool create_web_link(LorvanStandardView *self, LorvanFile *folder, const std::string &text) {
  // The text must be an address, a newline and a title. Without the second part, or with an empty
  // address, no link is made and no message is shown.
  Strings url_and_title = split(text.c_str(), "\n");
  if (url_and_title.size() != 2 || url_and_title[0].empty())
    return false;

  const std::string &url = url_and_title[0];
  Owned<GError> error;
  if (lorvan_web_link_create(gtk_widget_get_screen(GTK_WIDGET(self)),
                             lorvan_vfs_path_dup_string(lorvan_file_get_path(folder)), url, url_and_title[1],
                             out(error)))
    return true;
  lorvan_dialogs_show_error(self, error.get(), _("Failed to create a link for the URL \"%s\""), url.c_str());
  return false;
}

static void new_file_received(LorvanStandardView *self, GdkDragContext *context, int x, int y,
                              GtkSelectionData *selection, guint time) {
  // Ends the emission here, so that handlers still to come, the child class's own among them, do
  // not take the same data again.
  g_signal_stop_emission_by_name(child_of(self), "drag-data-received");
  // leave() needs the view at the end, whatever happens to it during the calls before.
  auto keep_alive = retain(self);
  std::string text = lorvan_selection_get_text(selection);
  bool succeeded = false;
  if (DropPlace place = place_for_new_file(self, x, y); place.file) {
    if (zov_selection_data_get_target(selection) == zov_atom_intern(kDirectSaveTarget))
      succeeded = finish_direct_save(context, place.file, text);
    else
      succeeded = create_web_link(self, place.file, text);
  }
  // Reached on every path, with failure as the starting value, so the source is told the outcome.
  // The delete flag stays FALSE, as nothing is to be removed at the source.
  gtk_drag_finish(context, succeeded, FALSE, time);
  leave(self);
}

// Drags

static void drag_began(LorvanStandardView *self, GdkDragContext *context) {
  auto &view = priv(self);
  const Files &files = _lorvan_standard_view_get_selection(self);
  // The paths are fixed when the drag starts: "drag-data-get" hands out these, even if the
  // selection changes on the way.
  view.drag_paths = lorvan_file_list_to_path_list(files);
  if (files.empty())
    return;

  LorvanIconBox box = lorvan_icon_renderer_get_box(LORVAN_ICON_RENDERER(view.icon_renderer));
  auto icon = lorvan_icon_factory_load_file_icon_full(view.icon_factory, files.front(),
                                                      LORVAN_FILE_ICON_STATE_DEFAULT, box.width, box.height,
                                                      0, view.view_flags & kViewThumbnails);
  gtk_drag_set_icon_pixbuf(context, icon, 0, 0);
}

// The child is a drag source for the left button alone, so a right-button drag is begun by hand.
// GTK emits "drag-begin" for it as well, which brings it to drag_began().
void _lorvan_standard_view_begin_right_drag(LorvanStandardView *self, GdkEvent *event) {
  auto targets = adopt(gtk_target_list_new(&kDragTarget, 1));
  gtk_drag_begin(child_of(self), targets, kDragActions, kRightButton, event);
}

static void connect_drag_source(LorvanStandardView *self, GtkWidget *child) {
  Connections &connections = priv(self).connections;
  gtk_drag_source_set(child, GDK_BUTTON1_MASK, &kDragTarget, 1, kDragActions);
  connections.add(child, "drag-begin", [self](GdkDragContext *context) { drag_began(self, context); });
  connections.add(child, "drag-data-get", [self](GdkDragContext *, GtkSelectionData *selection) {
    lorvan_dnd_set_paths(selection, priv(self).drag_paths);
  });

  // A move is the job of whoever takes the drop.
  connections.add(child, "drag-data-delete",
                  [child] { g_signal_stop_emission_by_name(child, "drag-data-delete"); });
  connections.add(child, "drag-end", [self] {
    priv(self).drag_scroller.stop();
    priv(self).drag_paths.clear();
  });
}

static void connect_drop_target(LorvanStandardView *self, GtkWidget *child) {
  // With no defaults GTK does not answer motion, fetch data or finish a drop by itself; that is
  // left to the tracker and the handlers below.
  gtk_drag_dest_set(child, GtkDestDefaults(0), kDropTargets, std::size(kDropTargets), kDragActions);
  priv(self).drop_tracker.start(
      child, {
                 .aim = std::bind_front(aim_files, self),
                 .leave = [self] { leave(self); },
                 .hover = [self] { start_scrolling(self); },
                 .new_files_closure = [self] { return lorvan_standard_view_new_files_closure(self); },
             });

  // These see only the drags that the tracker passes on.
  Connections &connections = priv(self).connections;
  connections.add(child, "drag-motion", [self](GdkDragContext *context, int x, int y, guint time) {
    return new_file_moved(self, context, x, y, time);
  });
  connections.add(child, "drag-drop", [self](GdkDragContext *context, int x, int y, guint time) {
    return new_file_dropped(self, context, x, y, time);
  });
  connections.add(child, "drag-data-received",
                  [self](GdkDragContext *context, int x, int y, GtkSelectionData *selection, guint,
                         guint time) { new_file_received(self, context, x, y, selection, time); });
}

// The child must already be in the view, as both halves attach to it.
void _lorvan_standard_view_connect_dnd(LorvanStandardView *self) {
  connect_drag_source(self, child_of(self));
  connect_drop_target(self, child_of(self));
}
