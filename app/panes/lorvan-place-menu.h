// Builds and runs the context menu of a row in a side pane.
#pragma once

#include "app/actions/lorvan-places.h"

class LorvanPlaceMenu {
 public:
  LorvanPlaceMenu(GtkWidget *view, LorvanPlace place);
  ~LorvanPlaceMenu();

  const LorvanPlace &place() const { return place_; }

  // The stock id, for the item's image, may be null.
  void add(const char *label, const char *stock_id, bool sensitive, std::function<void()> activate);

  // Does nothing right after another.
  void add_separator();

  // Each of these adds what suits the place, if anything, and ends it with a separator.
  void add_volume_items();
  void add_trash_item();
  void add_extension_items();

  // The event is null when the keyboard asked for the menu.
  void run(GdkEventButton *event);

 private:
  void append(GtkWidget *item);

  Ref<GtkWidget> view_;
  LorvanPlace place_;
  Ref<GtkWidget> menu_;
  bool separated_ = true;
};
