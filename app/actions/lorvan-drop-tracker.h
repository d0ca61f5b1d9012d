// Follows drags of files over a widget: fetches their paths, answers their source and carries out the drop.
#pragma once

#include "app/actions/lorvan-dnd.h"
#include "util/kit.h"

// What a drop at some point would do.
struct LorvanDropAim {
  Ref<LorvanFile> file;                     // takes the drop; null for a place that is no file
  GdkDragAction actions = kNoDragAction;    // all that are accepted there
  GdkDragAction suggested = kNoDragAction;  // the one that the source is told; none refuses the drop
};

// What `file` accepts of this drag. Without a file, or when it accepts nothing, the aim is empty.
LorvanDropAim lorvan_drop_aim_at_file(LorvanFile *file, GdkDragContext *context, GList *paths);

// The widget's own part. Only `aim` and `leave` are required.
struct LorvanDropSite {
  // Marks the place under the pointer. Called for each motion once the paths are known, and for the drop.
  std::function<LorvanDropAim(GdkDragContext *context, GList *paths, int x, int y)> aim;

  // Removes the marks and stops the timers, when any kind of drag leaves or has been dropped.
  std::function<void()> leave;

  // Comes first in each motion of any kind of drag: the place to start timers.
  std::function<void()> hover;

  // Takes a drop whose aim suggests an action but has no file. Answers whether it succeeded.
  std::function<bool(GList *paths, int x, int y)> drop_beside_files;

  // Gives the closure that is told of the files which a drop creates.
  std::function<Ref<GClosure>()> new_files_closure;
};

// The widget declares its targets with gtk_drag_dest_set(). The tracker deals with the drags that agree on
// kUriListTarget; all others pass on to the widget's own handlers.
class LorvanDropTracker {
 public:
  LorvanDropTracker();
  ~LorvanDropTracker();

  void start(GtkWidget *widget, LorvanDropSite site);
  void stop();

 private:
  class Tracking;
  std::shared_ptr<Tracking> tracking_;
};

// Scrolls while a drag rests near an edge of a widget.
class LorvanDragScroller {
 public:
  // Does nothing while it runs. A null adjustment leaves that direction alone.
  void start(GtkWidget *widget, GtkAdjustment *horizontal, GtkAdjustment *vertical);
  void stop() { timer_.cancel(); }

 private:
  Source timer_;
};
