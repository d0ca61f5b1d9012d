/*
 * Follows a drag through phases that its signal handlers share. The first motion asks the source
 * for the paths, and motions are refused until these arrive; from then on the site aims each one.
 * A drop asks again, and the arrival of that answer performs the drop and finishes the drag.
 * Leaving forgets the paths and has the site remove its marks. Scrolling near an edge runs apart
 * from this, on a timer.
 */
#include "app/actions/lorvan-drop-tracker.h"

#include <algorithm>

#include "app/core/lorvan-file.h"
#include "util/zov-gtk-accessors.h"

constexpr guint kScrollInterval = 50;
constexpr int kScrollEdge = 40;
constexpr int kScrollSpeed = 2;

LorvanDropAim lorvan_drop_aim_at_file(LorvanFile *file, GdkDragContext *context, GList *paths) {
  if (!file)
    return {};
  LorvanDropAim aim{retain(file)};
  aim.actions = lorvan_file_accepts_drop(file, paths, context, &aim.suggested);
  // With no accepted action the file is dropped too, so an aim from here that has a file also has
  // at least one action.
  return aim.actions ? aim : LorvanDropAim{};
}

// Shared, because a drop may run a menu or a dialog during which the widget is destroyed.
class LorvanDropTracker::Tracking : public std::enable_shared_from_this<Tracking> {
 public:
  // The handlers hold a bare `this`, so stop() must cut the connections before the object goes.
  Tracking(GtkWidget *widget, LorvanDropSite site) : widget_(widget), site_(std::move(site)) {
    connections_.add(widget, "drag-motion", [this](GdkDragContext *context, int x, int y, guint time) {
      return move(context, x, y, time);
    });
    connections_.add(widget, "drag-drop",
                     [this](GdkDragContext *context, int, int, guint time) { return drop(context, time); });
    connections_.add(widget, "drag-data-received",
                     [this](GdkDragContext *context, int x, int y, GtkSelectionData *selection, guint,
                            guint time) { receive(context, x, y, selection, time); });
    connections_.add(widget, "drag-leave", [this] { leave(); });
  }

  void stop() {
    connections_.clear();
    stopped_ = true;
  }

 private:
  // In kAsked a motion has requested the paths, in kKnown `paths_` holds them, and in kDropped the
  // request was made for a drop.
  enum class Phase { kAway, kAsked, kKnown, kDropped };

  bool carries_files(GdkDragContext *context) const {
    // Without a list of its own the call uses the widget's targets in their order, so a drag that
    // also offers a target listed earlier is not taken here.
    return gtk_drag_dest_find_target(widget_, context, nullptr) == zov_atom_intern(kUriListTarget);
  }

  void ask_for_paths(GdkDragContext *context, guint time, Phase phase) {
    // Set before the request, so that receive() finds the right phase even if the answer arrives
    // within the call.
    phase_ = phase;
    gtk_drag_get_data(widget_, context, zov_atom_intern(kUriListTarget), time);
  }

  bool move(GdkDragContext *context, int x, int y, guint time) {
    if (site_.hover)
      site_.hover();
    if (!carries_files(context))
      return false;

    if (phase_ == Phase::kAway || phase_ == Phase::kDropped)
      ask_for_paths(context, time, Phase::kAsked);
    gdk_drag_status(
        context, phase_ == Phase::kKnown ? site_.aim(context, paths_, x, y).suggested : kNoDragAction, time);
    return true;
  }

  // The toolkit reports a leave before each drop, so the paths are always fetched anew.
  bool drop(GdkDragContext *context, guint time) {
    if (!carries_files(context))
      return false;
    ask_for_paths(context, time, Phase::kDropped);
    return true;
  }

  void receive(GdkDragContext *context, int x, int y, GtkSelectionData *selection, guint time) {
    if (zov_selection_data_get_target(selection) != zov_atom_intern(kUriListTarget))
      return;
    // Keeps the widget's own handler from treating the same data a second time.
    g_signal_stop_emission_by_name(widget_, "drag-data-received");

    // An answer that comes after its drag has left must not be taken for the paths of the next.
    if (phase_ == Phase::kAway)
      return;
    paths_ = lorvan_vfs_path_list_from_string(lorvan_selection_get_text(selection).c_str(), nullptr);
    // For kAsked the work ends here, with the paths stored for the next motion; only an answer to
    // a drop goes on.
    if (std::exchange(phase_, Phase::kKnown) != Phase::kDropped)
      return;

    auto keep_alive = shared_from_this();
    // The paths move to a local and the phase is reset before perform(), which may run a menu: a
    // drag that comes meanwhile starts afresh and cannot replace them.
    LorvanVfsPathList paths = std::move(paths_);
    phase_ = Phase::kAway;
    // FALSE tells the source to delete nothing, even after a move, which the transfer itself
    // carries out.
    gtk_drag_finish(context, perform(context, paths, x, y, time), FALSE, time);
    // Once stopped, the site's owner may be gone, so its `leave` is not called.
    if (!stopped_)
      leave();
  }

  bool perform(GdkDragContext *context, GList *paths, int x, int y, guint time) {
    LorvanDropAim aim = site_.aim(context, paths, x, y);
    if (!aim.file)
      return aim.suggested && site_.drop_beside_files && site_.drop_beside_files(paths, x, y);
    if (!(aim.actions & kTransferActions))
      return false;

    GdkDragAction action = aim.suggested;
    if (action == GDK_ACTION_ASK)
      action = lorvan_dnd_ask(widget_, aim.file, paths, time, aim.actions);
    // The menu may have outlived the widget, which must not be used after stop().
    if (!action || stopped_)
      return false;
    // Requested only after the choice, so that a cancelled drop creates no closure.
    Ref<GClosure> closure = site_.new_files_closure ? site_.new_files_closure() : nullptr;
    return lorvan_dnd_perform(widget_, aim.file, paths, action, closure);
  }

  void leave() {
    phase_ = Phase::kAway;
    paths_.clear();
    site_.leave();
  }

  GtkWidget *widget_;
  LorvanDropSite site_;
  Connections connections_;
  LorvanVfsPathList paths_;
  Phase phase_ = Phase::kAway;
  bool stopped_ = false;
};

LorvanDropTracker::LorvanDropTracker() = default;

LorvanDropTracker::~LorvanDropTracker() {
  stop();
}

void LorvanDropTracker::start(GtkWidget *widget, LorvanDropSite site) {
  stop();
  tracking_ = std::make_shared<Tracking>(widget, std::move(site));
}

void LorvanDropTracker::stop() {
  // The member is emptied first, so a second stop() finds nothing. A drop in progress keeps the
  // object alive through `keep_alive`.
  if (auto tracking = std::move(tracking_))
    tracking->stop();
}

static void scroll_near_edges(GtkAdjustment *adjustment, int pointer, int extent) {
  // With an extent of 300, a pointer at 10 gives -30, one at 280 gives 20 and one at 150 gives 0.
  // Doubled below, these scroll by -60, by 40 and not at all, so the speed grows towards the edge
  // and beyond it.
  int offset = pointer <= kScrollEdge ? pointer - kScrollEdge : std::max(0, pointer - extent + kScrollEdge);
  if (!adjustment || offset == 0)
    return;
  double lower = zov_adjustment_get_lower(adjustment);
  double last = zov_adjustment_get_upper(adjustment) - zov_adjustment_get_page_size(adjustment);
  double value = zov_adjustment_get_value(adjustment) + kScrollSpeed * offset;
  // When the page is larger than the content, `last` falls below `lower`; std::max() keeps the
  // bounds in the order that std::clamp() requires.
  gtk_adjustment_set_value(adjustment, std::clamp(value, lower, std::max(lower, last)));
}

void LorvanDragScroller::start(GtkWidget *widget, GtkAdjustment *horizontal, GtkAdjustment *vertical) {
  if (timer_)
    return;
  // The widget is held weakly, so the timer does not keep it alive; once it is gone or unrealized,
  // the callback returns false.
  timer_.every(kScrollInterval, G_PRIORITY_LOW,
               [widget = Weak(widget), horizontal = retain(horizontal), vertical = retain(vertical)] {
                 if (!widget || !zov_widget_get_realized(widget))
                   return false;
                 int x, y, width, height;
                 // The position is polled because a pointer at rest need not send motions.
                 gdk_window_get_pointer(zov_widget_get_window(widget), &x, &y, nullptr);
                 zov_drawable_get_size(zov_widget_get_window(widget), &width, &height);
                 scroll_near_edges(vertical, y, height);
                 scroll_near_edges(horizontal, x, width);
                 return true;
               });
}
