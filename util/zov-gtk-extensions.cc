#include "util/zov-gtk-extensions.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <functional>

#include "util/zov-gtk-accessors.h"
#include "util/zov-string.h"

#define ZOV_IS_OBJECT GTK_IS_OBJECT

gpointer zov_gtk_object_ref_sink(gpointer object) {
  g_return_val_if_fail(G_IS_OBJECT(object), nullptr);
  return zov_object_ref_sink(object);
}

void zov_zov_object_destroy_later(gpointer object) {
  g_return_if_fail(ZOV_IS_OBJECT(object));
  post_to_main_loop(G_PRIORITY_HIGH, [doomed = sink(GTK_OBJECT(object))] { zov_object_destroy(doomed); });
}

void zov_gtk_radio_action_set_current_value(GtkRadioAction *action, int current_value) {
  auto members = items<GtkToggleAction>(gtk_radio_action_get_group(action));
  for (GtkToggleAction *member : members) {
    if (get_property<int>(member, "value") == current_value)
      return gtk_toggle_action_set_active(member, TRUE);
  }
  for (GtkToggleAction *member : members)
    gtk_toggle_action_set_active(member, FALSE);
}

void zov_gtk_trap_errors_during_drags() {
  static bool installed = false;
  if (std::exchange(installed, true))
    return;

  // Every drag that begins also ends, on the same widget, so the traps stay paired.
  auto hook = [](const char *signal, GSignalEmissionHook function) {
    auto klass = g_type_class_ref(GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, function, nullptr, nullptr);
    g_type_class_unref(klass);
  };
  hook("drag-begin", [](GSignalInvocationHint *, guint, const GValue *, gpointer) -> gboolean {
    gdk_error_trap_push();
    return true;
  });
  hook("drag-end", [](GSignalInvocationHint *, guint, const GValue *, gpointer) -> gboolean {
    gdk_flush();  // so that the errors of the drag's last requests arrive while they are still trapped
    gdk_error_trap_pop();
    return true;
  });
}

GdkWindow *zov_widget_realize_own_window(GtkWidget *widget, int event_mask) {
  GtkAllocation allocation = zov_widget_get_allocation(widget);
  GdkWindowAttr attributes{
      .event_mask = event_mask,
      .x = allocation.x,
      .y = allocation.y,
      .width = allocation.width,
      .height = allocation.height,
      .wclass = GDK_INPUT_OUTPUT,
      .visual = gtk_widget_get_visual(widget),
      .colormap = gtk_widget_get_colormap(widget),
      .window_type = GDK_WINDOW_CHILD,
  };
  GdkWindow *window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                     GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL | GDK_WA_COLORMAP);
  gdk_window_set_user_data(window, widget);
  zov_widget_set_realized(widget, true);
  zov_widget_set_window(widget, window);
  zov_widget_set_style(widget, gtk_style_attach(zov_widget_get_style(widget), window));
  return window;
}

static void show_cursor(GdkWindow *window, GdkCursorType type, bool shown) {
  auto cursor = adopt(shown ? gdk_cursor_new_for_display(zov_drawable_get_display(window), type) : nullptr);
  gdk_window_set_cursor(window, cursor);
}

void zov_window_show_hand_cursor(GdkWindow *window, bool hand) {
  show_cursor(window, GDK_HAND2, hand);
}

void zov_widget_show_busy_cursor(GtkWidget *widget, bool busy) {
  if (GdkWindow *window = zov_widget_get_window(widget))
    show_cursor(window, GDK_WATCH, busy);
}

GdkRectangle zov_rectangle_grow(const GdkRectangle &rectangle, int amount) {
  auto [x, y, width, height] = rectangle;
  return {x - amount, y - amount, width + 2 * amount, height + 2 * amount};
}

Owned<GtkTreePath> zov_tree_path_new_for_row(int row) {
  return own(gtk_tree_path_new_from_indices(row, -1));
}

int zov_tree_path_get_row(GtkTreePath *path) {
  return gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
}

// As an event, so that "delete-event" handlers have their say.
static void close_dialog(GtkWidget *widget) {
  if (!zov_widget_get_realized(widget))
    return;
  auto event = own(gdk_event_new(GDK_DELETE));
  event->any.window = retain(zov_widget_get_window(widget)).release();
  event->any.send_event = TRUE;
  gtk_main_do_event(event.get());
}

void zov_dialog_class_bind_close(GtkDialogClass *klass) {
  klass->close = slot<close_dialog>;
  for (guint key : {GDK_KEY_w, GDK_KEY_W})
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, GDK_CONTROL_MASK, "close", 0);
}

void zov_dialog_add_buttons_valist(GtkDialog *dialog, const char *first_button_text, va_list buttons) {
  for (const char *text = first_button_text; text; text = va_arg(buttons, const char *))
    gtk_dialog_add_button(dialog, text, va_arg(buttons, int));
}

GtkFileFilter *zov_file_chooser_add_filter(GtkFileChooser *chooser, const char *name) {
  GtkFileFilter *filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name);
  gtk_file_chooser_add_filter(chooser, filter);
  return filter;
}

GtkWidget *zov_menu_append(GtkWidget *menu, GtkWidget *item) {
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
  return item;
}

// The toolkit (GTK 2.24, gtk/gtklabel.c) looks for the next word end from the cursor up to one place past the
// last character, so that where none follows, as after the last word of "Permission denied.", it gives an
// index one byte past the text. A word move forward (ctrl+Right), a double click that selects a word and a
// drag by words all leave the selection there; the next arrow key hands that index to Pango, which refuses
// it, and the toolkit goes on with a position that Pango never set, which can crash the program. Each of
// them ends by setting the selection, which announces the new cursor and bound before anything reads them,
// so that is where the selection is brought back to the end of the text; and a move of the cursor starts
// from a place within the text and ends there. What the word move then does is what it does where a word
// end follows: the cursor lands after the last word's last character.
static void keep_selection_in_text(GtkLabel *label) {
  if (!gtk_label_get_selectable(label))
    return;
  int length = g_utf8_strlen(gtk_label_get_text(label), -1);
  int cursor = get_property<int>(label, "cursor-position"),
      bound = get_property<int>(label, "selection-bound");
  if (cursor > length || bound > length)
    gtk_label_select_region(label, std::min(bound, length), std::min(cursor, length));
}

static void move_label_cursor(GtkLabel *label, GtkMovementStep step, int count, gboolean extend) {
  keep_selection_in_text(label);
  g_signal_chain_from_overridden_handler(label, step, count, extend);
  keep_selection_in_text(label);
}

// The class handlers of "notify" that these replace. The library emits "notify" only where a class has one or
// an instance a handler, so these take the class's place, rather than the signal's.
static void (*label_notify)(GObject *, GParamSpec *);
static void (*entry_notify)(GObject *, GParamSpec *);
static void (*text_cell_notify)(GObject *, GParamSpec *);
static void (*window_notify)(GObject *, GParamSpec *);

// A label's text is set in many ways, by the program and by the toolkit's own dialogs, and each announces
// it. The written-out form has no character that markup or a mnemonic reads, so it keeps both; what only
// the markup's character references spell is written out from the text that they give, without the markup.
static void notify_label(GObject *object, GParamSpec *property) {
  if (label_notify)
    label_notify(object, property);
  GtkLabel *label = GTK_LABEL(object);
  if (property->name == g_intern_static_string("use-markup")) {
    // Announced before the text is read again as markup: so it is read again here, and announced.
    if (gtk_label_get_use_markup(label))
      gtk_label_set_label(label, std::string(gtk_label_get_label(label)).c_str());
  } else if (property->name == g_intern_static_string("label")) {
    if (const char *source = gtk_label_get_label(label); source && zov_str_holds_hidden(source))
      gtk_label_set_label(label, zov_str_write_out_hidden(source).c_str());
    if (const char *text = gtk_label_get_text(label); text && zov_str_holds_hidden(text))
      gtk_label_set_text(label, zov_str_write_out_hidden(text).c_str());
  } else if (property->name == g_intern_static_string("cursor-position") ||
             property->name == g_intern_static_string("selection-bound")) {
    keep_selection_in_text(label);
  }
}

// The cells of lists, also those of the toolkit's file dialogs, and the titles of windows, which the window
// manager draws.
static void write_out_property(GObject *object, GParamSpec *property, const char *name) {
  if (property->name != g_intern_static_string(name))
    return;
  if (auto text = get_property<std::optional<std::string>>(object, name); text && zov_str_holds_hidden(*text))
    g_object_set(object, name, zov_str_write_out_hidden(*text).c_str(), nullptr);
}

// A text cell that shows its text otherwise than it is keeps the real one, which an edit starts from. The
// shown text is announced after it is set: only that announcement is its own, since a text given anew may
// spell it too.
struct CellText {
  std::string real, shown;
  bool announcing = true;
};

static const GQuark kCellText = g_quark_from_static_string("zov-cell-text");

static CellText *cell_text_of(GObject *cell) {
  return static_cast<CellText *>(g_object_get_qdata(cell, kCellText));
}

static void show_cell_text(GObject *cell, std::string shown) {
  auto text = get_property<std::string>(cell, "text");
  CellText *kept = cell_text_of(cell);
  // Cut after it is written out, it is still shown for the same real text.
  std::string real = kept && kept->shown == text ? kept->real : text;
  g_object_set_qdata_full(cell, kCellText, new CellText{std::move(real), shown},
                          [](gpointer data) { delete static_cast<CellText *>(data); });
  g_object_set(cell, "text", shown.c_str(), nullptr);
}

// A text that the cell was given anew is its real one; one written out from it is shown.
static void take_cell_text(GObject *cell) {
  auto text = get_property<std::optional<std::string>>(cell, "text");
  if (CellText *kept = cell_text_of(cell); kept && kept->announcing && text && kept->shown == *text) {
    kept->announcing = false;
    return;
  }
  if (text && zov_str_holds_hidden(*text))
    show_cell_text(cell, zov_str_write_out_hidden(*text));
  else
    g_object_set_qdata(cell, kCellText, nullptr);
}

static void notify_text_cell(GObject *object, GParamSpec *property) {
  if (text_cell_notify)
    text_cell_notify(object, property);
  if (property->name == g_intern_static_string("text"))
    take_cell_text(object);
}

// A text cell's markup can be written but not read, so that nothing announces it: what it gives is written
// out, without the markup, as soon as it is set.
static void (*set_text_cell_property)(GObject *, guint, const GValue *, GParamSpec *);

static void set_text_cell_markup(GObject *object, guint id, const GValue *value, GParamSpec *property) {
  set_text_cell_property(object, id, value, property);
  if (property->name == g_intern_static_string("markup"))
    take_cell_text(object);
}

// The entry in which a text cell is edited starts from the cell's real text, not from what it shows.
static GtkCellEditable *(*start_editing_text_cell)(GtkCellRenderer *, GdkEvent *, GtkWidget *, const char *,
                                                   GdkRectangle *, GdkRectangle *, GtkCellRendererState);

static GtkCellEditable *start_editing_real_text(GtkCellRenderer *cell, GdkEvent *event, GtkWidget *widget,
                                                const char *path, GdkRectangle *background,
                                                GdkRectangle *area, GtkCellRendererState flags) {
  GtkCellEditable *editable = start_editing_text_cell(cell, event, widget, path, background, area, flags);
  CellText *kept = cell_text_of(G_OBJECT(cell));
  if (GTK_IS_ENTRY(editable) && kept && kept->shown == get_property<std::string>(cell, "text")) {
    gtk_entry_set_text(GTK_ENTRY(editable), kept->real.c_str());
    gtk_editable_select_region(GTK_EDITABLE(editable), 0, -1);
  }
  return editable;
}

static void notify_window(GObject *object, GParamSpec *property) {
  if (window_notify)
    window_notify(object, property);
  write_out_property(object, property, "title");
}

// An entry keeps its text as it is, to be edited, and is drawn from a layout of its own that it makes anew
// after each change: in that layout each hidden character is drawn as a mark (zov_str_mark_hidden) of the
// same length, so that every place in the text is the same place in what is drawn.
static void mark_hidden_in_layout(GtkEntry *entry) {
  PangoLayout *layout = gtk_entry_get_layout(entry);
  const char *text = pango_layout_get_text(layout);
  if (zov_str_holds_hidden(text)) {
    std::string marked = zov_str_mark_hidden(text);
    pango_layout_set_text(layout, marked.c_str(), int(marked.size()));
  }
}

static gboolean expose_entry(GtkWidget *widget, GdkEventExpose *event) {
  mark_hidden_in_layout(GTK_ENTRY(widget));
  gboolean handled = FALSE;
  g_signal_chain_from_overridden_handler(widget, event, &handled);
  return handled;
}

// The entry measures its new layout to scroll the cursor into view before it draws it, at the priority of
// the resizing or after: so that it measures what it draws, the layout is marked before.
constexpr int kBeforeTheEntryMeasures = G_PRIORITY_HIGH_IDLE + 5;

static void notify_entry(GObject *object, GParamSpec *property) {
  if (entry_notify)
    entry_notify(object, property);
  static const GQuark kPending = g_quark_from_static_string("zov-entry-marking-pending");
  GtkEntry *entry = GTK_ENTRY(object);
  if (g_object_get_qdata(object, kPending) || !zov_str_holds_hidden(gtk_entry_get_text(entry)))
    return;
  g_object_set_qdata(object, kPending, GINT_TO_POINTER(TRUE));
  post_to_main_loop(kBeforeTheEntryMeasures, [held = retain(entry)] {
    g_object_set_qdata(G_OBJECT(held.get()), kPending, nullptr);
    // Destroyed meanwhile, it draws nothing again.
    if (gtk_widget_get_parent(GTK_WIDGET(held.get())))
      mark_hidden_in_layout(held);
  });
}

// An entry's drag icon shows the selected text as the entry draws it, not in the order that a control in it
// would give: as a label, which writes the control out.
static void show_drag_icon_written_out(GtkWidget *widget, GdkDragContext *context) {
  int start, end;
  if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(widget), &start, &end))
    return;
  std::string text = take_string(gtk_editable_get_chars(GTK_EDITABLE(widget), start, end));
  if (!zov_str_holds_hidden(text))
    return;
  GtkWidget *icon = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_screen(GTK_WINDOW(icon), gtk_widget_get_screen(widget));
  GtkWidget *label = gtk_label_new(text.c_str());
  gtk_misc_set_padding(GTK_MISC(label), 2, 2);
  gtk_container_add(GTK_CONTAINER(icon), label);
  gtk_widget_show(label);
  gtk_drag_set_icon_widget(context, icon, -2, -2);
  // The drag keeps its icon for as long as it lasts, but does not destroy it.
  g_object_set_data_full(G_OBJECT(context), "zov-entry-drag-icon", icon,
                         [](gpointer icon) { gtk_widget_destroy(GTK_WIDGET(icon)); });
}

static const GQuark kDragBegun = g_quark_from_static_string("zov-entry-drag-begun");

static void begin_entry_drag(GtkWidget *widget, GdkDragContext *context) {
  g_signal_chain_from_overridden_handler(widget, context);
  show_drag_icon_written_out(widget, context);
  g_object_set_qdata_full(G_OBJECT(widget), kDragBegun, g_object_ref(context), g_object_unref);
}

// The entry begins a drag of its selection as the pointer moves, and sets the drag's icon after it has begun.
static gboolean move_in_entry(GtkWidget *widget, GdkEventMotion *event) {
  gboolean handled = FALSE;
  g_signal_chain_from_overridden_handler(widget, event, &handled);
  if (auto context = adopt(static_cast<GdkDragContext *>(g_object_steal_qdata(G_OBJECT(widget), kDragBegun))))
    show_drag_icon_written_out(widget, context);
  return handled;
}

// Replaces a class's function in `slot`, also in the classes below it that exist already, which copied it
// when they were made.
template <typename Class, typename Function>
static void replace_in_class(GType type, Function Class::*slot, Function handler, Function &replaced) {
  auto klass = static_cast<Class *>(g_type_class_ref(type));
  replaced = klass->*slot;
  std::function<void(GType)> replace = [&](GType below) {
    auto made = static_cast<Class *>(g_type_class_peek(below));
    if (made && made->*slot == replaced)
      made->*slot = handler;
    guint count = 0;
    Owned<GType> children(g_type_children(below, &count));
    for (guint i = 0; i < count; ++i)
      replace(children.get()[i]);
  };
  replace(type);
  g_type_class_unref(klass);
}

static void replace_notify(GType type, void (*handler)(GObject *, GParamSpec *),
                           void (*&replaced)(GObject *, GParamSpec *)) {
  replace_in_class(type, &GObjectClass::notify, handler, replaced);
}

void zov_gtk_set_up_widgets() {
  static bool installed = false;
  if (std::exchange(installed, true))
    return;
  zov_gtk_trap_errors_during_drags();
  auto override = [](const char *signal, GType type, GCallback handler) {
    auto klass = g_type_class_ref(type);
    g_signal_override_class_handler(signal, type, handler);
    g_type_class_unref(klass);
  };
  override("move-cursor", GTK_TYPE_LABEL, G_CALLBACK(move_label_cursor));
  replace_notify(GTK_TYPE_LABEL, notify_label, label_notify);
  replace_notify(GTK_TYPE_ENTRY, notify_entry, entry_notify);
  replace_notify(GTK_TYPE_CELL_RENDERER_TEXT, notify_text_cell, text_cell_notify);
  // The library calls the setter of the class that owns the property, for its subclasses too.
  auto text_cell = G_OBJECT_CLASS(g_type_class_ref(GTK_TYPE_CELL_RENDERER_TEXT));
  set_text_cell_property = std::exchange(text_cell->set_property, set_text_cell_markup);
  replace_in_class(GTK_TYPE_CELL_RENDERER_TEXT, &GtkCellRendererClass::start_editing, start_editing_real_text,
                   start_editing_text_cell);
  replace_notify(GTK_TYPE_WINDOW, notify_window, window_notify);
  override("expose-event", GTK_TYPE_ENTRY, G_CALLBACK(expose_entry));
  override("drag-begin", GTK_TYPE_ENTRY, G_CALLBACK(begin_entry_drag));
  override("motion-notify-event", GTK_TYPE_ENTRY, G_CALLBACK(move_in_entry));
}

void zov_message_dialog_set_up_texts(GtkWidget *dialog) {
  auto set_up = [](GtkWidget *label, gpointer) {
    // A hyphen would look like a part of the name.
    auto attributes = adopt(pango_attr_list_new());
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    g_object_set(label, "wrap-mode", PANGO_WRAP_WORD_CHAR, "attributes", attributes.get(), "selectable", TRUE,
                 nullptr);
  };
  GtkWidget *texts = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  gtk_container_foreach(GTK_CONTAINER(texts), set_up, nullptr);
}

GtkCellRenderer *zov_cell_renderer_name_new() {
  GtkCellRenderer *cell = gtk_cell_renderer_text_new();
  g_object_set(cell, "single-paragraph-mode", TRUE, nullptr);
  // Whatever sets the text, through an attribute or a function of the cell's data, it is drawn shown.
  connect_for_life(cell, "notify::text", [cell] {
    auto text = get_property<std::optional<std::string>>(cell, "text");
    if (!text || zov_str_is_shown_as_is(*text))
      return;
    if (std::string shown = zov_str_cap_shown(*text); shown != *text)
      show_cell_text(G_OBJECT(cell), std::move(shown));
  });
  return cell;
}

// Two thirds of the monitor: a menu adds its icons and accelerators to its widest text, and a dialog the
// label of each value and its own borders.
constexpr int kTextShareOfMonitor = 3;

int zov_screen_get_room_for_text(GdkScreen *screen) {
  int narrowest = gdk_screen_get_width(screen);
  for (int monitor = 0; monitor < gdk_screen_get_n_monitors(screen); ++monitor) {
    GdkRectangle area;
    gdk_screen_get_monitor_geometry(screen, monitor, &area);
    narrowest = std::min(narrowest, area.width);
  }
  return narrowest * (kTextShareOfMonitor - 1) / kTextShareOfMonitor;
}

std::string zov_str_fit_width(std::string_view text, GtkWidget *widget, int width) {
  std::string shown = zov_str_cap_shown(text);
  if (!widget && !gdk_screen_get_default())
    return shown;
  Ref<PangoContext> context = widget ? retain(gtk_widget_get_pango_context(widget))
                                     : adopt(gdk_pango_context_get_for_screen(gdk_screen_get_default()));
  auto layout = adopt(pango_layout_new(context));
  if (!widget)
    pango_layout_set_font_description(layout, gtk_widget_get_default_style()->font_desc);
  auto drawn_width = [&layout](const std::string &candidate) {
    pango_layout_set_text(layout, candidate.c_str(), int(candidate.size()));
    int drawn;
    pango_layout_get_pixel_size(layout, &drawn, nullptr);
    return drawn;
  };
  if (drawn_width(shown) <= width)
    return shown;

  // The longest start that fits with the ellipsis: a prefix never draws narrower than a shorter one but
  // where shaping joins its last characters, which moves the cut by a character at most.
  long low = 0, high = g_utf8_strlen(shown.c_str(), -1);
  auto start = [&shown](long characters) {
    return shown.substr(0, g_utf8_offset_to_pointer(shown.c_str(), characters) - shown.c_str()) + "…";
  };
  while (low < high) {
    long middle = (low + high + 1) / 2;
    if (drawn_width(start(middle)) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return start(low);
}

std::string zov_str_fit_screen(std::string_view text, GtkWidget *widget) {
  GdkScreen *screen =
      widget && gtk_widget_has_screen(widget) ? gtk_widget_get_screen(widget) : gdk_screen_get_default();
  // Without a display nothing is drawn.
  if (!screen)
    return zov_str_cap_shown(text);
  return zov_str_fit_width(text, widget, zov_screen_get_room_for_text(screen));
}
