// Cells that react: activating one, and editing one in place. The editor is the view's only child.
#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"
#include "widgets/zov-cell-drawing.h"

static ZovCellPlace find_place(ZovIconView *self, int row, int cell) {
  for (const ZovCellPlace &place : place_cells(self, row)) {
    if (place.cell == cell)
      return place;
  }
  return {cell, priv(self).items[row].area, priv(self).items[row].area};
}

void allocate_editor(ZovIconView *self) {
  auto &view = priv(self);
  if (!view.editor.widget || !view.items.has(view.editor.row))
    return;
  GdkRectangle box = find_place(self, view.editor.row, find_cell(self, view.editor.renderer)).box;
  GtkAllocation area = zov_rectangle_grow(box, zov_widget_get_focus_extent(GTK_WIDGET(self)));
  area.x = std::max(area.x, 0);
  area.y = std::max(area.y, 0);
  area.width = std::max(1, std::min(area.width, view.layout.extent().width - area.x));
  area.height = std::max(1, std::min(area.height, view.layout.extent().height - area.y));
  zov_widget_size_request(view.editor.widget);
  gtk_widget_size_allocate(view.editor.widget, &area);
}

static void remove_editor(ZovIconView *self, GtkWidget *widget) {
  if (widget != priv(self).editor.widget)
    return;
  auto editor = std::exchange(priv(self).editor, {});
  editor.removed.disconnect();
  if (zov_widget_has_focus(widget))
    gtk_widget_grab_focus(GTK_WIDGET(self));
  gtk_widget_unparent(widget);
  redraw_item(self, editor.row);
}

static void stop_editing(ZovIconView *self, bool cancel) {
  auto &editor = priv(self).editor;

  // Storing the text changes the row, which asks once more to end the editing.
  if (!editor.widget || std::exchange(editor.ending, true))
    return;
  Ref<GtkWidget> widget = editor.widget;

  // Or it might store its text all the same, on losing the focus.
  if (cancel)
    g_object_set(widget, "editing-canceled", TRUE, nullptr);
  gtk_cell_renderer_stop_editing(editor.renderer, cancel);
  if (!cancel)
    gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(widget.get()));
  gtk_cell_editable_remove_widget(GTK_CELL_EDITABLE(widget.get()));
}

void cancel_editing(ZovIconView *self) {
  stop_editing(self, true);
}

void commit_editing(ZovIconView *self) {
  stop_editing(self, false);
}

// A cell that is hidden in this row does not react. Leaves the row applied to the cells.
static GtkCellRendererMode mode_of(ZovIconView *self, int row, int cell) {
  apply_row(self, row);
  GtkCellRenderer *renderer = priv(self).cells[cell].renderer;
  return zov_cell_renderer_get_visible(renderer) ? zov_cell_renderer_get_mode(renderer)
                                                 : GTK_CELL_RENDERER_MODE_INERT;
}

void start_editing(ZovIconView *self, int row, int cell, GdkEvent *event) {
  auto &view = priv(self);
  cancel_editing(self);
  finish_layout(self);
  if (mode_of(self, row, cell) != GTK_CELL_RENDERER_MODE_EDITABLE)
    return;
  view.draw_focus = true;
  GdkRectangle area = find_place(self, row, cell).area;
  GtkCellEditable *editable = gtk_cell_renderer_start_editing(
      view.cells[cell].renderer, event, GTK_WIDGET(self), std::to_string(row).c_str(), &area, &area, {});
  if (!editable)
    return;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(editable), "has-frame"))
    g_object_set(editable, "has-frame", TRUE, nullptr);

  auto widget = sink(GTK_WIDGET(editable));
  view.editor = {widget, view.cells[cell].renderer, row};
  view.editor.removed =
      connect(editable, "remove-widget", [self] { remove_editor(self, priv(self).editor.widget); });
  if (view.bin_window)
    gtk_widget_set_parent_window(widget, view.bin_window);
  gtk_widget_set_parent(widget, GTK_WIDGET(self));
  gtk_cell_editable_start_editing(editable, event);
  gtk_widget_grab_focus(widget);
}

bool activate_cell(ZovIconView *self, int row, int cell, GdkEvent *event) {
  GtkCellRendererMode mode = mode_of(self, row, cell);
  if (mode == GTK_CELL_RENDERER_MODE_EDITABLE) {
    start_editing(self, row, cell, event);
  } else if (mode == GTK_CELL_RENDERER_MODE_ACTIVATABLE) {
    GdkRectangle area = find_place(self, row, cell).area;
    gtk_cell_renderer_activate(priv(self).cells[cell].renderer, event, GTK_WIDGET(self),
                               std::to_string(row).c_str(), &area, &area, {});
  }
  return mode != GTK_CELL_RENDERER_MODE_INERT;
}

static void forall(ZovIconView *self, gboolean, GtkCallback callback, gpointer data) {
  if (GtkWidget *editor = priv(self).editor.widget)
    callback(editor, data);
}

void install_editing(ZovIconViewClass *klass) {
  GTK_CONTAINER_CLASS(klass)->remove = slot<remove_editor>;
  GTK_CONTAINER_CLASS(klass)->forall = slot<forall>;
}
