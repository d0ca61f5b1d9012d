// The cells that every item is made of: packing them, showing them a row and measuring them.
#include <algorithm>

#include "widgets/icon-view/zov-icon-view-private.h"

// Keeps the list of cell renderers that all items share, and feeds it one model row at a time. The
// renderers hold only the values last applied to them, so a row must be applied before its cells
// are measured. The cell layout interface and the built-in pixbuf and text columns edit the same
// list, and their edits end in cells_changed, which keeps the per-item sizes in step with the list
// and invalidates earlier measurements.
int find_cell(ZovIconView *self, GtkCellRenderer *renderer) {
  auto &cells = priv(self).cells;
  auto found = std::ranges::find_if(cells, [renderer](auto &cell) { return cell.renderer == renderer; });
  return found == cells.end() ? kNoCell : found - cells.begin();
}

void apply_row(ZovIconView *self, int row) {
  auto &view = priv(self);
  GtkTreeIter iter = iter_of(self, row);

  // The cells of an item often all show the same column.
  Value value;
  int value_column = -1;
  for (ZovIconViewCell &cell : view.cells) {
    for (auto &[property, column] : cell.attributes) {
      // The value outlives the inner loop, so neighbouring attributes share one read even across
      // cells: columns 2, 2, 5 cost two reads, while 2, 5, 2 cost three.
      if (std::exchange(value_column, column) != column) {
        // gtk_tree_model_get_value initialises the value itself, so the previous column's contents
        // must be gone first.
        g_value_unset(value.get());
        gtk_tree_model_get_value(view.model, &iter, column, value.get());
      }
      g_object_set_property(G_OBJECT(cell.renderer.get()), property.c_str(), value.get());
    }
    // Runs after the cell's attributes, so the function can override what they set.
    if (cell.data_func.function)
      cell.data_func.function(GTK_CELL_LAYOUT(self), cell.renderer, view.model, &iter,
                              cell.data_func.data.get());
  }
}

static ZovCellSize measure_cell(ZovIconView *self, GtkCellRenderer *renderer) {
  if (!zov_cell_renderer_get_visible(renderer))
    return {};
  int width = 0, height = 0;
  gtk_cell_renderer_get_size(renderer, GTK_WIDGET(self), nullptr, nullptr, nullptr, &width, &height);
  // Sizes are stored in 16 bits, so 40000 becomes 32767 instead of wrapping round to a negative
  // number.
  auto narrow = [](int size) { return gint16(std::clamp<int>(size, 0, G_MAXINT16)); };
  return {narrow(width), narrow(height)};
}

void measure_item(ZovIconView *self, int row) {
  auto &view = priv(self);
  // The renderers may still show another row, whose sizes would otherwise be recorded for this
  // one.
  apply_row(self, row);
  // Indexed like view.cells; cells_changed keeps the two counts equal, which the loop relies on.
  auto sizes = view.items.cell_sizes(row);
  for (size_t cell = 0; cell < sizes.size(); ++cell)
    sizes[cell] = measure_cell(self, view.cells[cell].renderer);
  view.items[row].natural = zov_icon_view_natural_size(sizes, view.options);
  view.items[row].measured = true;
}

// Reads alignment and padding as the renderers hold them at the call and does not apply the row
// itself. Where attributes or a data function set these, the row has to be applied beforehand.
std::vector<ZovCellPlace> place_cells(ZovIconView *self, int row) {
  std::vector<ZovCellPacking> packing;
  for (const ZovIconViewCell &cell : priv(self).cells) {
    GtkCellRenderer *renderer = cell.renderer;
    packing.push_back({cell.pack_end, zov_cell_renderer_get_xalign(renderer),
                       zov_cell_renderer_get_yalign(renderer), zov_cell_renderer_get_xpad(renderer),
                       zov_cell_renderer_get_ypad(renderer)});
  }
  return priv(self).layout.place_cells(row, packing);
}

// Has to follow every change to the list or to what a cell shows, since either can alter the
// sizes.
static void cells_changed(ZovIconView *self) {
  auto &view = priv(self);
  view.items.set_cell_count(view.cells.size());
  // With the cursor on cell 2 of three, removing one cell leaves indexes 0 and 1, so the cursor
  // lets go of its cell.
  if (view.cursor_cell >= std::ssize(view.cells))
    view.cursor_cell = kNoCell;
  zov_icon_view_invalidate_sizes(self);
}

template <bool kAtEnd>
static void pack(ZovIconView *self, GtkCellRenderer *renderer) {
  priv(self).cells.push_back({.renderer = sink(renderer), .pack_end = kAtEnd});
  cells_changed(self);
}

static void clear(ZovIconView *self) {
  auto &view = priv(self);
  cancel_editing(self);
  view.cells.clear();
  // The built-in cells went with the list. If these references stayed, bind_builtin_cell would
  // take the renderers for packed ones and not pack them again.
  view.pixbuf_cell.reset();
  view.text_cell.reset();
  cells_changed(self);
}

// Does nothing for a renderer that is not packed.
static void change_cell(ZovIconView *self, GtkCellRenderer *renderer,
                        const std::function<void(ZovIconViewCell &)> &change) {
  if (int cell = find_cell(self, renderer); cell != kNoCell) {
    change(priv(self).cells[cell]);
    cells_changed(self);
  }
}

static void add_attribute(ZovIconView *self, GtkCellRenderer *renderer, const char *property, int column) {
  change_cell(self, renderer, [&](ZovIconViewCell &cell) {
    // Put in front, so the newest attribute is applied first and an older one for the same
    // property has the last word.
    cell.attributes.insert(cell.attributes.begin(), {property, column});
  });
}

static void clear_attributes(ZovIconView *self, GtkCellRenderer *renderer) {
  change_cell(self, renderer, [](ZovIconViewCell &cell) { cell.attributes.clear(); });
}

static void set_cell_data_func(ZovIconView *self, GtkCellRenderer *renderer, GtkCellLayoutDataFunc function,
                               gpointer data, GDestroyNotify destroy) {
  change_cell(self, renderer, [&](ZovIconViewCell &cell) { cell.data_func = {function, data, destroy}; });
}

static void reorder(ZovIconView *self, GtkCellRenderer *renderer, int position) {
  auto &cells = priv(self).cells;
  int from = find_cell(self, renderer);
  if (from == kNoCell)
    return;
  ZovIconViewCell moved = std::move(cells[from]);
  cells.erase(cells.begin() + from);
  // The position counts in the list without the moved cell: moving A to 1 in A, B, C gives B, A,
  // C. A negative position turns into a huge size_t, so it means the end, like one that is too
  // large.
  cells.insert(cells.begin() + std::min<size_t>(position, cells.size()), std::move(moved));
  cells_changed(self);
}

void icon_view_cell_layout_init(GtkCellLayoutIface *iface) {
  iface->pack_start = slot<pack<false>>;
  iface->pack_end = slot<pack<true>>;
  iface->clear = slot<clear>;
  iface->add_attribute = slot<add_attribute>;
  iface->set_cell_data_func = slot<set_cell_data_func>;
  iface->clear_attributes = slot<clear_attributes>;
  iface->reorder = slot<reorder>;
}

// Makes a built-in cell show a column, or takes it away when there is none.
template <bool kAtEnd>
static void bind_builtin_cell(ZovIconView *self, Ref<GtkCellRenderer> &renderer, GtkCellRenderer *(*make)(),
                              const char *property, int column) {
  if (column == -1) {
    // Compares with the renderer, so it must come before the reset.
    std::erase_if(priv(self).cells, [&](auto &cell) { return cell.renderer == renderer.get(); });
    renderer.reset();
    return cells_changed(self);
  }
  if (!renderer) {
    renderer = sink(make());
    pack<kAtEnd>(self, renderer);
  }
  // Replaces the whole list of attributes, so that a text cell switching between "text" and
  // "markup" does not keep the other property bound.
  change_cell(self, renderer, [&](ZovIconViewCell &cell) { cell.attributes = {{property, column}}; });
}

static void bind_pixbuf_cell(ZovIconView *self) {
  auto &view = priv(self);
  bind_builtin_cell<false>(self, view.pixbuf_cell, gtk_cell_renderer_pixbuf_new, "pixbuf",
                           view.pixbuf_column);
}

// Markup wins over text. With text column 1 and markup column 3 the cell shows 3 as markup;
// setting the markup column to -1 brings back column 1 as text, and the cell goes only when both
// are -1.
static void bind_text_cell(ZovIconView *self) {
  auto &view = priv(self);
  bool markup = view.markup_column != -1;
  bind_builtin_cell<true>(self, view.text_cell, gtk_cell_renderer_text_new, markup ? "markup" : "text",
                          markup ? view.markup_column : view.text_column);
}

// The field is a reference into the view's private data, and the wanted type decides which
// built-in cell is bound again.
static void set_builtin_column(ZovIconView *self, int &field, int column, GType wanted,
                               const char *property) {
  if (field == column)
    return;
  bool pixbuf = wanted == GDK_TYPE_PIXBUF;
  // The type can only be checked against a model; without one, any column number is accepted here.
  if (GtkTreeModel *model = priv(self).model; model && column != -1) {
    ZOV_RETURN_UNLESS(gtk_tree_model_get_column_type(model, column) == wanted,
                      pixbuf ? "column_type == GDK_TYPE_PIXBUF" : "column_type == G_TYPE_STRING");
  }
  // Must be set before binding, because the bind functions read the columns from the view and not
  // from an argument.
  field = column;
  cancel_editing(self);
  if (pixbuf)
    bind_pixbuf_cell(self);
  else
    bind_text_cell(self);
  g_object_notify(G_OBJECT(self), property);
}

int zov_icon_view_get_pixbuf_column(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).pixbuf_column;
}

void zov_icon_view_set_pixbuf_column(ZovIconView *icon_view, int column) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_builtin_column(icon_view, priv(icon_view).pixbuf_column, column, GDK_TYPE_PIXBUF, "pixbuf-column");
}

int zov_icon_view_get_text_column(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).text_column;
}

void zov_icon_view_set_text_column(ZovIconView *icon_view, int column) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_builtin_column(icon_view, priv(icon_view).text_column, column, G_TYPE_STRING, "text-column");
}

int zov_icon_view_get_markup_column(ZovIconView *icon_view) {
  g_return_val_if_fail(ZOV_IS_ICON_VIEW(icon_view), -1);
  return priv(icon_view).markup_column;
}

void zov_icon_view_set_markup_column(ZovIconView *icon_view, int column) {
  g_return_if_fail(ZOV_IS_ICON_VIEW(icon_view));
  set_builtin_column(icon_view, priv(icon_view).markup_column, column, G_TYPE_STRING, "markup-column");
}
