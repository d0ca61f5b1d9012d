/*
 * Draws a small animation from one image that holds a grid of frames. Setting "animated" starts a
 * ticker, advance moves the index on at each tick, and expose turns the index into a cell of the
 * grid. The frames are held only while the widget is realized, whereas the ticker is independent
 * of that, so expose has to cope with having no image.
 */
#include "app/dialogs/lorvan-throbber.h"

#include <algorithm>

#include "util/zov-draw-context.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-names.h"
#include "util/zov-setup.h"

constexpr char kIconName[] = "process-working";
constexpr int kFrameSize = 16;
constexpr guint kFrameMilliseconds = 25;

struct LorvanThrobberPrivate {
  Ref<GdkPixbuf> frames;  // a grid of square frames; the first is the resting image
  Source ticker;
  // Counts ticks, not frames; expose reduces it to the size of the grid that is loaded at the
  // time.
  unsigned index = 0;
  bool animated = false;
};

ZOV_DEFINE_TYPE(LorvanThrobber, lorvan_throbber, GTK_TYPE_WIDGET)

static bool advance(LorvanThrobber *self) {
  auto &throbber = priv(self);
  // Switching off takes effect here, at the next tick: the index returns to the resting image and
  // the false result ends the ticker.
  throbber.index = throbber.animated ? throbber.index + 1 : 0;
  gtk_widget_queue_draw(GTK_WIDGET(self));
  return throbber.animated;
}

static bool expose(LorvanThrobber *self, GdkEventExpose *event) {
  auto &throbber = priv(self);
  if (!throbber.frames)
    return false;

  int width = gdk_pixbuf_get_width(throbber.frames);
  int height = gdk_pixbuf_get_height(throbber.frames);
  // At least one column and one row, so an image smaller than a frame counts as a single frame and
  // the remainder below never divides by zero.
  int columns = std::max(width / kFrameSize, 1);
  int count = columns * std::max(height / kFrameSize, 1);
  int frame = throbber.index % count;
  // The resting image is skipped while the ticker runs. In a grid of 8 by 4 frames, index 32 wraps
  // to 0 and is drawn as 1, while index 42 gives frame 10, at column 2 and row 1, or pixel 32, 16.
  if (throbber.ticker && frame == 0 && count > 1)
    frame = 1;

  GtkAllocation allocation = zov_widget_get_allocation(GTK_WIDGET(self));
  auto context = zov_draw_context_new_for_expose(GTK_WIDGET(self), nullptr, nullptr, event);
  zov_draw_context_draw_pixbuf(context.get(), throbber.frames, frame % columns * kFrameSize,
                               frame / columns * kFrameSize, allocation.x, allocation.y,
                               std::min(width, kFrameSize), std::min(height, kFrameSize));
  return false;
}

static void size_request(LorvanThrobber *, GtkRequisition *requisition) {
  *requisition = {kFrameSize, kFrameSize};
}

static void realize(GtkWidget *widget) {
  GTK_WIDGET_CLASS(lorvan_throbber_parent_class)->realize(widget);
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
  auto flags = GTK_ICON_LOOKUP_USE_BUILTIN | GTK_ICON_LOOKUP_NO_SVG | GTK_ICON_LOOKUP_GENERIC_FALLBACK;
  // Loaded on realizing because the icon theme belongs to the widget's screen.
  priv(LORVAN_THROBBER(widget)).frames = zov_icon_theme_load_icon(theme, kIconName, kFrameSize, flags);
}

static void unrealize(GtkWidget *widget) {
  priv(LORVAN_THROBBER(widget)).frames = nullptr;
  GTK_WIDGET_CLASS(lorvan_throbber_parent_class)->unrealize(widget);
}

static void dispose(GObject *object) {
  // The ticker's callback holds a bare pointer to the widget and must not outlive it.
  priv(LORVAN_THROBBER(object)).ticker.cancel();
  G_OBJECT_CLASS(lorvan_throbber_parent_class)->dispose(object);
}

static void lorvan_throbber_class_init(LorvanThrobberClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;

  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  zov_widget_class_set_size_request(widget_class, slot<size_request>);
  widget_class->expose_event = slot<expose>;
  widget_class->realize = realize;
  widget_class->unrealize = unrealize;

  define_property(klass, g_param_spec_boolean("animated", "animated", "animated", FALSE, G_PARAM_READWRITE),
                  lorvan_throbber_get_animated, lorvan_throbber_set_animated);

  // Gives the lookup in realize an image to fall back on when the icon theme has none of this
  // name.
  gtk_icon_theme_add_builtin_icon(kIconName, kFrameSize, zov_builtin_image("process-working.png").get());
}

static void lorvan_throbber_init(LorvanThrobber *self) {
  zov_widget_set_has_window(GTK_WIDGET(self), false);
}

GtkWidget *lorvan_throbber_new() {
  return gtk_widget_new(lorvan_throbber_get_type(), nullptr);
}

bool lorvan_throbber_get_animated(LorvanThrobber *self) {
  return priv(self).animated;
}

void lorvan_throbber_set_animated(LorvanThrobber *self, bool animated) {
  auto &throbber = priv(self);
  if (std::exchange(throbber.animated, animated) == animated)
    return;
  // A ticker left over from a switch-off that has not yet reached its next tick is simply kept, so
  // quick toggling does not start a second one.
  if (animated && !throbber.ticker)
    throbber.ticker.every(kFrameMilliseconds, G_PRIORITY_LOW, [self] { return advance(self); });
  gtk_widget_queue_draw(GTK_WIDGET(self));
  g_object_notify(G_OBJECT(self), "animated");
}
