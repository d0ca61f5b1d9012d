// Laying the path bar's buttons out, and scrolling them when they do not fit.
#include <algorithm>

#include "app/location/lorvan-location-buttons-private.h"
#include "util/zov-gtk-accessors.h"

constexpr int kDefaultSpacing = 3;
constexpr guint kScrollInterval = 200;

// Set in location_buttons_layout_class_init. The unmap slot replaces the inherited handler, which
// still has to do the unmapping, so it is reached through this.
static GtkWidgetClass *parent_class;

static int spacing_of(LorvanLocationButtons *self) {
  int spacing;
  gtk_widget_style_get(GTK_WIDGET(self), "spacing", &spacing, nullptr);
  return spacing;
}

static int border_of(LorvanLocationButtons *self) {
  return gtk_container_get_border_width(GTK_CONTAINER(self));
}

static int width_of(GtkWidget *button) {
  return zov_widget_get_child_requisition_width(button);
}

// The bar can shrink to its widest button between the two sliders.
static void size_request(LorvanLocationButtons *self, GtkRequisition *requisition) {
  auto &bar = priv(self);
  int width = 0;
  int height = 0;
  for (GtkWidget *button : bar.buttons) {
    GtkRequisition wanted = zov_widget_size_request(button);
    width = std::max(width, wanted.width);
    height = std::max(height, wanted.height);
  }

  // Never wider than the tallest button is high: a height of 30 gives min(25, 30) = 25, a height
  // of 12 gives min(13, 12) = 12. size_allocate and place_slider rely on the value stored here.
  bar.slider_width = std::min(height * 2 / 3 + 5, height);
  if (bar.buttons.size() > 1)
    width += 2 * (bar.slider_width + spacing_of(self));
  // The results are not used, as place_slider takes slider_width, but GTK expects a child to be
  // asked for its size before it is allocated one.
  zov_widget_size_request(bar.up_slider);
  zov_widget_size_request(bar.down_slider);
  *requisition = {width + 2 * border_of(self), height + 2 * border_of(self)};
}

namespace {

// The buttons from `first` to `last`, both included.
struct Span {
  // Indices into the button vector, where 0 is the root. Without buttons size_allocate makes {0,
  // -1}, which contains no index.
  int first;
  int last;
};

}  // namespace

// From the first scrolled button downwards; and only if that reaches the deepest, upwards too.
static Span fitting_span(LorvanLocationButtons *self, int room) {
  // Needs at least one button; size_allocate calls it with two or more. The start button is in the
  // span even if it is wider than the room.
  auto &buttons = priv(self).buttons;
  int deepest = buttons.size() - 1;
  // Without a first_scrolled the search ends behind the last button, and the minimum brings it
  // back: of 5 buttons, index 5 becomes 4.
  int start = std::min<int>(std::ranges::find(buttons, priv(self).first_scrolled) - buttons.begin(), deepest);
  room -= width_of(buttons[start]);
  // The room is charged even when the answer is no, so nothing may ask again after a refusal. The
  // second loop keeps to that, since a refusal in the first leaves span.last short of the deepest.
  auto take_room_for = [&](int index) { return (room -= width_of(buttons[index]) + spacing_of(self)) >= 0; };

  Span span{start, start};
  while (span.last < deepest && take_room_for(span.last + 1))
    ++span.last;
  // With widths of 50, a spacing of 3, a room of 160 and a start at the deepest index 4, 110 is
  // left, then 57 after index 3 and 4 after index 2. Index 1 would make it -49, so the span is {2,
  // 4}.
  while (span.last == deepest && span.first > 0 && take_room_for(span.first - 1))
    --span.first;
  return span;
}

// `offset` runs in the direction of reading.
static void place(LorvanLocationButtons *self, GtkWidget *child, int offset, int width) {
  GtkAllocation area = zov_widget_get_allocation(GTK_WIDGET(self));
  int border = border_of(self);
  bool right_to_left = gtk_widget_get_direction(GTK_WIDGET(self)) == GTK_TEXT_DIR_RTL;
  // In an area 300 wide without a border, a child 50 wide at offset 20 gets x = 230 when the text
  // runs right to left, and 20 otherwise.
  int x = right_to_left ? area.width - border - offset - width : border + offset;
  GtkAllocation allocation{area.x + x, area.y + border, width, std::max(1, area.height - 2 * border)};
  gtk_widget_size_allocate(child, &allocation);
}

static void place_slider(LorvanLocationButtons *self, GtkWidget *slider, int offset, bool can_scroll) {
  place(self, slider, offset, priv(self).slider_width);
  // Only the change from sensitive to insensitive stops the timer, so the old state is read before
  // the new one is set. The opposite slider may have been insensitive all along, and must not stop
  // the one that is held down.
  if (!can_scroll && zov_widget_get_sensitive(slider))
    priv(self).scroll_timer.cancel();
  gtk_widget_set_sensitive(slider, can_scroll);
}

static void size_allocate(LorvanLocationButtons *self, GtkAllocation *allocation) {
  auto &bar = priv(self);
  zov_widget_set_allocation(GTK_WIDGET(self), allocation);
  int room = allocation->width - 2 * border_of(self);
  int spacing = spacing_of(self);
  int count = bar.buttons.size();

  int total = 0;
  for (GtkWidget *button : bar.buttons)
    total += width_of(button) + spacing;
  bool scrolls = count > 1 && total > room;
  // Both sliders take their room before the buttons are fitted: with a room of 300, sliders of 25
  // and a spacing of 3, the buttons share 300 - 2 * 28 = 244.
  int slider_room = scrolls ? bar.slider_width + spacing : 0;
  Span span = scrolls ? fitting_span(self, room - 2 * slider_room) : Span{0, count - 1};

  int offset = slider_room;
  for (int index = 0; index < count; ++index) {
    GtkWidget *button = bar.buttons[index];
    bool shown = index >= span.first && index <= span.last;
    // This flag is also the record of the layout: visible_span finds the shown buttons by it, and
    // button_clicked tells by it whether a button is scrolled out.
    gtk_widget_set_child_visible(button, shown);
    if (shown) {
      place(self, button, offset, width_of(button));
      offset += width_of(button) + spacing;
    }
  }

  gtk_widget_set_child_visible(bar.up_slider, scrolls);
  gtk_widget_set_child_visible(bar.down_slider, scrolls);
  if (scrolls) {
    place_slider(self, bar.up_slider, 0, span.first > 0);
    place_slider(self, bar.down_slider, room - bar.slider_width, span.last < count - 1);
  }
}

// Scrolling

static std::optional<Span> visible_span(LorvanLocationButtons *self) {
  auto &buttons = priv(self).buttons;
  auto first = std::ranges::find_if(buttons, gtk_widget_get_child_visible);
  auto end = std::find_if_not(first, buttons.end(), gtk_widget_get_child_visible);
  // True when no button is shown, in particular when there are none. The search for the end relies
  // on size_allocate showing one unbroken run.
  if (first == end)
    return std::nullopt;
  return Span{int(first - buttons.begin()), int(end - buttons.begin()) - 1};
}

// The first button to show so that the next deeper one gets the room of those that are scrolled out.
static int first_to_reveal_next(LorvanLocationButtons *self, Span span) {
  // The caller makes sure that there is a button after span.last. If that one needs 103 with its
  // spacing and the shown ones take 63 each, 103 falls to 40 and then to -23, so the first two go.
  // The result is at most span.last + 1.
  auto &buttons = priv(self).buttons;
  int missing = width_of(buttons[span.last + 1]) + spacing_of(self);
  while (missing > 0 && span.first <= span.last)
    missing -= width_of(buttons[span.first++]) + spacing_of(self);
  return span.first;
}

// Only picks the new first_scrolled; the buttons move when the queued resize reaches
// size_allocate. Upwards it goes by one button, downwards by as many as the next one needs.
static void scroll(LorvanLocationButtons *self, GtkWidget *slider) {
  auto &bar = priv(self);
  auto span = visible_span(self);
  if (!span)
    return;
  if (slider == bar.up_slider && span->first > 0)
    bar.first_scrolled = bar.buttons[span->first - 1];
  if (slider == bar.down_slider && span->last + 1 < std::ssize(bar.buttons))
    bar.first_scrolled = bar.buttons[first_to_reveal_next(self, *span)];
  gtk_widget_queue_resize(GTK_WIDGET(self));
}

static bool slider_pressed(LorvanLocationButtons *self, GtkWidget *slider, GdkEventButton *event) {
  gtk_widget_grab_focus(slider);
  // GDK sends double and triple presses in addition to the plain ones, so acting on them too would
  // scroll twice for one press.
  if (event->type != GDK_BUTTON_PRESS || event->button != kLeftButton)
    return false;
  priv(self).ignore_click = false;
  scroll(self, slider);
  // The low priority lets the queued resize run before the next tick, which needs the new layout
  // to find the shown buttons.
  priv(self).scroll_timer.every(kScrollInterval, G_PRIORITY_LOW, [=] {
    scroll(self, slider);
    return true;
  });
  return false;
}

// The press has scrolled already, so the click that comes with its release must not.
static bool slider_released(LorvanLocationButtons *self) {
  priv(self).scroll_timer.cancel();
  priv(self).ignore_click = true;
  return false;
}

static GtkWidget *add_slider(LorvanLocationButtons *self, GtkArrowType direction) {
  gtk_widget_push_composite_child();
  GtkWidget *slider = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(slider), gtk_arrow_new(direction, GTK_SHADOW_OUT));
  gtk_widget_pop_composite_child();
  gtk_container_add(GTK_CONTAINER(self), slider);
  // Keeps the slider undrawn, in spite of the show_all that follows, until size_allocate finds
  // that the buttons do not fit.
  gtk_widget_set_child_visible(slider, FALSE);
  gtk_widget_show_all(slider);

  connect_for_life(slider, "button-press-event",
                   [=](GdkEventButton *event) { return slider_pressed(self, slider, event); });
  connect_for_life(slider, "button-release-event", [=] { return slider_released(self); });
  // A release beside the slider brings no click, and must not cost the keyboard its next one.
  connect_for_life(slider, "activate", [=] { priv(self).ignore_click = false; });
  connect_for_life(slider, "clicked", [=] {
    // The button emits "clicked" from its own release handler, which runs after slider_released
    // has set the flag. Reading and clearing it in one step swallows just that click; a click from
    // the keyboard finds it clear and scrolls.
    if (!std::exchange(priv(self).ignore_click, false))
      scroll(self, slider);
  });
  return slider;
}

void location_buttons_add_sliders(LorvanLocationButtons *self) {
  priv(self).up_slider = add_slider(self, GTK_ARROW_LEFT);
  priv(self).down_slider = add_slider(self, GTK_ARROW_RIGHT);
}

// In each of these three cases the release of a held slider will never arrive.

static void unmap(LorvanLocationButtons *self) {
  priv(self).scroll_timer.cancel();
  parent_class->unmap(GTK_WIDGET(self));
}

static void grab_notify(LorvanLocationButtons *self, gboolean was_grabbed) {
  // GTK passes FALSE when another widget's grab begins to shadow this one, and TRUE when that
  // ends.
  if (!was_grabbed)
    priv(self).scroll_timer.cancel();
}

static void state_changed(LorvanLocationButtons *self) {
  if (!zov_widget_is_sensitive(GTK_WIDGET(self)))
    priv(self).scroll_timer.cancel();
}

void location_buttons_layout_class_init(LorvanLocationButtonsClass *klass) {
  parent_class = GTK_WIDGET_CLASS(g_type_class_peek_parent(klass));
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  zov_widget_class_set_size_request(widget_class, slot<size_request>);
  widget_class->size_allocate = slot<size_allocate>;
  widget_class->unmap = slot<unmap>;
  widget_class->grab_notify = slot<grab_notify>;
  widget_class->state_changed = slot<state_changed>;

  gtk_widget_class_install_style_property(
      widget_class,
      g_param_spec_int("spacing", _("Spacing"), _("The amount of space between the path buttons"), 0,
                       G_MAXINT, kDefaultSpacing, G_PARAM_READABLE));
}
