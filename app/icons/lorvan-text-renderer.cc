/*
 * Draws a text, wrapped or on one line, and lets it be edited in an entry. What depends on the
 * widget is kept in a Surface, built when a widget is first measured or drawn for, rebuilt for
 * another widget, and refreshed when the style changes; the box and focus helpers need it to
 * exist. Starting an edit creates an Editing, which lasts until the entry is done, canceled or
 * destroyed. Leaving the entry commits the edit unless its own menu took the focus, and "edited"
 * is emitted last, when the Editing is already gone.
 */
#include "app/icons/lorvan-text-renderer.h"

#include <cstring>

#include "app/core/lorvan-pango-extensions.h"
#include "app/icons/lorvan-text-sizes.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-string.h"
#include "widgets/zov-cell-drawing.h"

constexpr char kPathKey[] = "lorvan-text-renderer-path";

// How long the entry has to get the focus back after its menu has closed.
constexpr guint kMenuGrace = 500;

// An unwrapped line is not measured but estimated, with this many characters to spare.
constexpr int kSpareCharacters = 2;

namespace {

// What depends on the widget that is drawn for, and on its style.
struct Surface {
  // Not owned: the "destroy" handler drops the whole Surface, so this pointer is not compared with
  // a later widget once its own is gone.
  GtkWidget *widget;
  Connections connections;
  Ref<PangoLayout> layout;
  std::optional<TextSizes> sizes;
  GtkRequisition character;
  int focus_width;
};

// The signal handlers and the timer refer to this object and to the renderer. Members are
// destroyed in reverse order, so the timer and the connections go while the entry is still held.
struct Editing {
  Ref<GtkWidget> entry;
  std::string whole;  // the text that was edited
  std::string start;  // what the entry held of it: less when the text is too long for an entry
  Connections connections;
  Connection first_focus;
  Connection menu_closed;
  bool menu_shown = false;
  Source menu_grace;
};

}  // namespace

struct LorvanTextRendererPrivate {
  std::string text;                // whole, as it is edited
  std::optional<std::string> cut;  // what is laid out in its place when its shown form differs
  bool has_text = false;
  PangoWrapMode wrap_mode = PANGO_WRAP_CHAR;
  int wrap_width = -1;
  bool follow_state = false;
  bool follow_prelit = false;
  std::optional<Surface> surface;
  std::optional<Editing> editing;
};

ZOV_DEFINE_TYPE(LorvanTextRenderer, lorvan_text_renderer, GTK_TYPE_CELL_RENDERER)

// A hyphen where a line breaks would look like a part of the name.
static void set_attributes(PangoLayout *layout, bool underlined) {
  // The underline list is copied because the insert below alters it. Otherwise each underlined
  // drawing would add one more attribute to it.
  auto attributes = adopt(underlined ? pango_attr_list_copy(lorvan_pango_attr_list_underline_single())
                                     : pango_attr_list_new());
  pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
  pango_layout_set_attributes(layout, attributes);
}

static void apply_wrapping(LorvanTextRenderer *self) {
  auto &renderer = priv(self);
  bool wraps = renderer.wrap_width >= 0;
  if (wraps)
    gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(self), -1, -1);
  if (!renderer.surface)
    return;

  Surface &surface = *renderer.surface;
  // One line has a fixed height, so only its width is left to get_size. This needs the character
  // height, and so waits until there is a surface.
  if (!wraps)
    gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(self), -1, surface.character.height);
  // Pango counts in units of 1 / PANGO_SCALE pixel, so the width is capped first to keep the
  // product within an int. A width of 100 becomes 102400, and -1 means no wrapping.
  pango_layout_set_width(surface.layout,
                         wraps ? std::min(renderer.wrap_width, G_MAXINT / PANGO_SCALE) * PANGO_SCALE : -1);
  pango_layout_set_wrap(surface.layout, wraps ? renderer.wrap_mode : PANGO_WRAP_CHAR);
  set_attributes(surface.layout, false);
  // Made anew, and last, because a measured size depends on the width, the wrap mode and the
  // attributes set above.
  surface.sizes.emplace(surface.layout);
}

static void read_style(LorvanTextRenderer *self) {
  Surface &surface = *priv(self).surface;
  surface.layout = adopt(gtk_widget_create_pango_layout(surface.widget, nullptr));
  pango_layout_set_single_paragraph_mode(surface.layout, TRUE);
  surface.focus_width = zov_widget_get_focus_extent(surface.widget);

  PangoContext *context = pango_layout_get_context(surface.layout);
  auto metrics = own(pango_context_get_metrics(context, zov_widget_get_style(surface.widget)->font_desc,
                                               pango_context_get_language(context)));
  surface.character = {PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics.get())),
                       PANGO_PIXELS(pango_font_metrics_get_ascent(metrics.get()) +
                                    pango_font_metrics_get_descent(metrics.get()))};
  // Must come last, as it uses the new layout and the character size.
  apply_wrapping(self);
}

static Surface &surface_for(LorvanTextRenderer *self, GtkWidget *widget) {
  auto &surface = priv(self).surface;
  if (!surface || surface->widget != widget) {
    surface.emplace(widget);
    surface->connections.add(widget, "destroy", [self] { priv(self).surface.reset(); });
    surface->connections.add(widget, "style-set", [self] { read_style(self); });
    read_style(self);
  }
  return *surface;
}

static const std::string &shown_text(LorvanTextRenderer *self) {
  auto &renderer = priv(self);
  return renderer.cut ? *renderer.cut : renderer.text;
}

// Needs the surface, so callers go through surface_for first.
static int focus_inset(LorvanTextRenderer *self) {
  return priv(self).follow_state ? priv(self).surface->focus_width : 0;
}

// The box around a text of that size. Its place is within the cell's padding.
static GdkRectangle text_box(LorvanTextRenderer *self, GtkRequisition text, const GdkRectangle *cell_area) {
  GtkCellRenderer *cell = GTK_CELL_RENDERER(self);
  GdkRectangle box{0, 0, text.width + 2 * focus_inset(self), text.height + 2 * focus_inset(self)};
  if (cell_area) {
    box.x = zov_cell_align_x(cell, priv(self).surface->widget,
                             cell_area->width - 2 * zov_cell_renderer_get_xpad(cell) - box.width);
    box.y = zov_cell_align_y(cell, cell_area->height - 2 * zov_cell_renderer_get_ypad(cell) - box.height);
  }
  return box;
}

static void get_size(LorvanTextRenderer *self, GtkWidget *widget, GdkRectangle *cell_area, int *x_offset,
                     int *y_offset, int *width, int *height) {
  auto &renderer = priv(self);
  Surface &surface = surface_for(self, widget);
  GtkRequisition text = surface.character;
  // Characters are counted, not bytes. Ten of them at 8 pixels give (10 + 2) * 8 = 96, without
  // laying out the text. Only a wrapped text is measured.
  if (renderer.wrap_width < 0)
    text.width *= g_utf8_strlen(shown_text(self).c_str(), -1) + kSpareCharacters;
  else
    text = surface.sizes->measure(shown_text(self));

  GdkRectangle size = text_box(self, text, cell_area);
  size.width += 2 * zov_cell_renderer_get_xpad(GTK_CELL_RENDERER(self));
  size.height += 2 * zov_cell_renderer_get_ypad(GTK_CELL_RENDERER(self));
  zov_cell_report_size(size, x_offset, y_offset, width, height);
}

static GtkStateType text_state(GtkWidget *widget, GtkCellRendererState flags) {
  if (flags & GTK_CELL_RENDERER_SELECTED)
    return zov_widget_get_selection_state(widget);
  GtkStateType state = zov_widget_get_state(widget);
  // The widget's prelight counts only if this cell is prelit too, or all its cells would light up
  // together. Other states, such as active, are drawn as normal.
  if (state == GTK_STATE_INSENSITIVE || (state == GTK_STATE_PRELIGHT && (flags & GTK_CELL_RENDERER_PRELIT)))
    return state;
  return GTK_STATE_NORMAL;
}

static void render(LorvanTextRenderer *self, GdkDrawable *window, GtkWidget *widget, GdkRectangle *,
                   GdkRectangle *cell_area, GdkRectangle *exposed, GtkCellRendererState flags) {
  auto &renderer = priv(self);
  GtkCellRenderer *cell = GTK_CELL_RENDERER(self);
  PangoLayout *layout = surface_for(self, widget).layout;
  // The layout is shared by all cells of the widget, so the attributes, the alignment and the text
  // are set for each drawing, or those of the cell before would show.
  set_attributes(layout, renderer.follow_prelit && (flags & GTK_CELL_RENDERER_PRELIT));
  pango_layout_set_alignment(
      layout, zov_cell_renderer_get_xalign(cell) == 0.5f ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  const std::string &shown = shown_text(self);
  pango_layout_set_text(layout, shown.data(), shown.size());

  PangoRectangle text;
  pango_layout_get_pixel_extents(layout, nullptr, &text);
  GdkRectangle box = text_box(self, {text.width, text.height}, cell_area);
  box.x += cell_area->x + zov_cell_renderer_get_xpad(cell);
  box.y += cell_area->y + zov_cell_renderer_get_ypad(cell);

  GtkStyle *style = zov_widget_get_style(widget);
  if (renderer.follow_state && (flags & GTK_CELL_RENDERER_SELECTED))
    zov_cell_draw_selection_box(widget, window, box);
  if (renderer.follow_state && (flags & GTK_CELL_RENDERER_FOCUSED))
    gtk_paint_focus(style, window, zov_widget_get_state(widget), nullptr, widget, "icon_view", box.x, box.y,
                    box.width, box.height);
  // A centred text starts inside the layout's width: 60 pixels in a width of 100 start at 20. The
  // box is already placed for the text alone, so that offset is taken off again.
  gtk_paint_layout(style, window, text_state(widget, flags), TRUE, exposed, widget, "cellrenderertext",
                   box.x + focus_inset(self) - text.x, box.y + focus_inset(self), layout);
}

static void forget_editing(LorvanTextRenderer *self) {
  priv(self).editing.reset();
}

static void editing_done(LorvanTextRenderer *self) {
  // An own reference, because forget_editing drops the other one and the entry is still read after
  // it.
  Ref<GtkWidget> entry = priv(self).editing->entry;
  std::string text = gtk_entry_get_text(GTK_ENTRY(entry.get()));
  // What the entry cut off the text is no edit.
  if (text == priv(self).editing->start)
    text = priv(self).editing->whole;
  // Must precede stop_editing: when the view then removes the entry, the loss of focus must find
  // no handler that would finish the edit a second time.
  forget_editing(self);
  bool canceled = zov_entry_get_editing_canceled(GTK_ENTRY(entry.get()));
  gtk_cell_renderer_stop_editing(GTK_CELL_RENDERER(self), canceled);
  if (!canceled)
    g_signal_emit_by_name(self, "edited", attached<char>(entry, kPathKey), text.c_str());
}

static void leave_entry(LorvanTextRenderer *self) {
  // The first call below ends in editing_done, which destroys the Editing, so the entry is held
  // here for the second. Callers must not touch their reference to the Editing afterwards.
  Ref<GtkWidget> entry = priv(self).editing->entry;
  gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(entry.get()));
  gtk_cell_editable_remove_widget(GTK_CELL_EDITABLE(entry.get()));
}

static void select_stem(GtkEntry *entry) {
  const char *text = gtk_entry_get_text(entry);
  // Of "photo.tar.gz" this selects "photo.tar". With no dot, or only a leading one as in
  // ".profile", the selection stays as it was. The entry counts in characters, so the byte
  // position is converted.
  if (const char *dot = strrchr(text, '.'); dot && dot != text)
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, g_utf8_pointer_to_offset(text, dot));
}

// The entry's own menu takes the focus from it, which is no reason to stop.
static void bear_with_menu(LorvanTextRenderer *self, GtkWidget *menu) {
  Editing &editing = *priv(self).editing;
  editing.menu_shown = true;
  // A menu opened again within the grace time must not be cut short by the timer of the one
  // before.
  editing.menu_grace.cancel();
  editing.menu_closed = connect(menu, "unmap", [self, &editing] {
    editing.menu_shown = false;
    editing.menu_grace.after(kMenuGrace, G_PRIORITY_LOW, [self, &editing] {
      if (!zov_widget_has_focus(editing.entry))
        leave_entry(self);
    });
  });
}

static GtkCellEditable *start_editing(LorvanTextRenderer *self, GdkEvent *, GtkWidget *, const char *path) {
  GtkCellRenderer *cell = GTK_CELL_RENDERER(self);
  if (zov_cell_renderer_get_mode(cell) != GTK_CELL_RENDERER_MODE_EDITABLE)
    return nullptr;

  GtkWidget *entry =
      gtk_widget_new(GTK_TYPE_ENTRY, "has-frame", FALSE, "text", priv(self).text.c_str(), "visible", TRUE,
                     "xalign", double(zov_cell_renderer_get_xalign(cell)), nullptr);
  gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
  // The path is copied, as it belongs to the caller, and stays with the entry, where editing_done
  // finds it after the Editing is gone.
  g_object_set_data_full(G_OBJECT(entry), kPathKey, g_strdup(path), g_free);

  // The text is copied because the renderer may be given the texts of other cells while the entry
  // is open.
  Editing &editing =
      priv(self).editing.emplace(retain(entry), priv(self).text, gtk_entry_get_text(GTK_ENTRY(entry)));
  // GtkEntry selects its whole text when it grabs the focus, so the stem is selected after that.
  // Only the first time, or a later grab would undo the user's own selection.
  editing.first_focus = connect_after(entry, "grab-focus", [entry, &editing] {
    select_stem(GTK_ENTRY(entry));
    editing.first_focus.disconnect();
  });
  editing.connections.add(entry, "editing-done", [self] { editing_done(self); });
  editing.connections.add(entry, "destroy", [self] { forget_editing(self); });
  editing.connections.add(entry, "populate-popup", [self](GtkWidget *menu) { bear_with_menu(self, menu); });
  editing.connections.add_after(entry, "focus-out-event", [self, &editing] {
    if (!editing.menu_shown)
      leave_entry(self);
    return false;
  });
  return GTK_CELL_EDITABLE(entry);
}

static void destroy(LorvanTextRenderer *self) {
  // Both hold handlers with a bare pointer to the renderer, so they must go before it does.
  // Resetting them again does nothing, which matters because GTK may run destroy more than once.
  forget_editing(self);
  priv(self).surface.reset();
  GTK_OBJECT_CLASS(lorvan_text_renderer_parent_class)->destroy(GTK_OBJECT(self));
}

static void lorvan_text_renderer_class_init(LorvanTextRendererClass *klass) {
  GTK_OBJECT_CLASS(klass)->destroy = slot<destroy>;
  GtkCellRendererClass *cell_class = GTK_CELL_RENDERER_CLASS(klass);
  cell_class->get_size = slot<get_size>;
  cell_class->render = slot<render>;
  cell_class->start_editing = slot<start_editing>;

  // When the view calls the editing off, the entry loses the focus next; that must not count as an edit.
  cell_class->editing_canceled = slot<forget_editing>;

  using Private = LorvanTextRendererPrivate;
  auto flag = [](const char *name) {
    return g_param_spec_boolean(name, nullptr, nullptr, FALSE, G_PARAM_READWRITE);
  };
  define_field<LorvanTextRenderer>(klass, flag("follow-prelit"), &Private::follow_prelit);
  define_field<LorvanTextRenderer>(klass, flag("follow-state"), &Private::follow_state);
  define_field<LorvanTextRenderer>(klass,
                                   g_param_spec_enum("wrap-mode", nullptr, nullptr, PANGO_TYPE_WRAP_MODE,
                                                     PANGO_WRAP_CHAR, G_PARAM_READWRITE),
                                   &Private::wrap_mode, apply_wrapping);
  define_field<LorvanTextRenderer>(
      klass, g_param_spec_int("wrap-width", nullptr, nullptr, -1, G_MAXINT, -1, G_PARAM_READWRITE),
      &Private::wrap_width, apply_wrapping);
  define_property(
      klass, g_param_spec_string("text", nullptr, nullptr, nullptr, G_PARAM_READWRITE),
      [](LorvanTextRenderer *self) { return priv(self).has_text ? priv(self).text.c_str() : nullptr; },
      lorvan_text_renderer_set_text);
  // The arguments are the path given to start_editing and the new text, in the order in which
  // editing_done emits them.
  define_signal(klass, "edited", {G_TYPE_STRING, G_TYPE_STRING},
                {.slot = offsetof(LorvanTextRendererClass, edited)});
}

static void lorvan_text_renderer_init(LorvanTextRenderer *) {}

GtkCellRenderer *lorvan_text_renderer_new() {
  return GTK_CELL_RENDERER(g_object_new(lorvan_text_renderer_get_type(), nullptr));
}

void lorvan_text_renderer_set_text(LorvanTextRenderer *renderer, const char *text) {
  auto &state = priv(renderer);
  state.has_text = text != nullptr;
  state.text = text ? text : "";
  state.cut.reset();
  // The cheap test comes first. A shown form is kept only if it differs, so an ordinary name is
  // not stored twice, while editing still gets the whole text.
  if (!zov_str_is_shown_as_is(state.text)) {
    if (std::string shown = zov_str_cap_shown(state.text); shown != state.text)
      state.cut = std::move(shown);
  }
}
