// A side pane whose rows are found by their names.
#pragma once

#include "app/panes/lorvan-places-view.h"
#include "tests/app/navigator-fixture.h"

class PaneFixture : public NavigatorFixture {
 protected:
  void show_pane(GType type) {
    show(type, 260, 420);
    view = GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(widget)));
    model = gtk_tree_view_get_model(view);
  }

  std::string name_at(GtkTreeIter *iter) const {
    return get_cell<std::string>(model, iter, LORVAN_PLACES_VIEW_GET_CLASS(view)->name_column);
  }

  // The names of the rows on the way, such as "home/music". Null when there is no such row.
  Owned<GtkTreePath> row(const std::string &names) const {
    std::optional<GtkTreeIter> parent;
    for (const std::string &name : split(names, "/")) {
      GtkTreeIter iter;
      bool more = gtk_tree_model_iter_children(model, &iter, parent ? &*parent : nullptr);
      while (more && name_at(&iter) != name)
        more = gtk_tree_model_iter_next(model, &iter);
      if (!more)
        return nullptr;
      parent = iter;
    }
    return own(gtk_tree_model_get_path(model, &*parent));
  }

  // Joined by commas; those of the top level for no name.
  std::string children(const std::string &names = "") const {
    GtkTreeIter parent, iter;
    if (!names.empty() && !(row(names) && gtk_tree_model_get_iter(model, &parent, row(names).get())))
      return "<no such row>";
    Strings found;
    while (gtk_tree_model_iter_nth_child(model, &iter, names.empty() ? nullptr : &parent, found.size()))
      found.push_back(name_at(&iter));
    return join(found, ",");
  }

  std::string selected() const {
    return name_of(lorvan_places_view_get_selected_place(LORVAN_PLACES_VIEW(view)).folder.get());
  }

  // `depth` runs from 0 at the row's top to 1 at its bottom.
  int height_of(const std::string &names, double depth = 0.5) const {
    GdkRectangle area;
    gtk_tree_view_get_background_area(view, row(names).get(), nullptr, &area);
    return area.y + depth * (area.height - 1);
  }

  // At a new place each time, so that two clicks are never a double one.
  void point_at_row(const std::string &names) {
    point_at(GTK_WIDGET(view), 100 + ++clicks_ % 8 * 15, height_of(names));
  }

  void click(const std::string &names, const char *button = "1") {
    point_at_row(names);
    xdotool({"click", button});
  }

  std::string menu_of(const std::string &names, const std::string &choice = "") {
    return use_menu([&] { click(names, "3"); }, choice);
  }

  GtkTreeView *view;
  GtkTreeModel *model;

 private:
  int clicks_ = 0;
};
