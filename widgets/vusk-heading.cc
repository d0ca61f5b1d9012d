/*
 * Draws an icon beside a text of up to two lines, in a window of the widget's own. The setters
 * store a value and call changed(), which asks for a new size and announces the property.
 * Measuring and drawing both go through load_icon() and lay_out_text(), so they work from the same
 * pieces. Neither result is kept, so a new value needs no cache cleared.
 */
#include "widgets/vusk-heading.h"

#include <algorithm>

#include "util/zov-draw-context.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-names.h"

// All in pixels. The spacing lies between the icon and the text; the border surrounds both.
constexpr int kBorder = 6;
constexpr int kIconSize = 48;
constexpr int kIconSpacing = 12;

// An icon or a name without a value is left out of the layout, and the text then starts at the
// border.
struct VuskHeadingPrivate {
  Ref<GdkPixbuf> icon;
  std::optional<std::string> icon_name;
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
};

ZOV_DEFINE_TYPE(VuskHeading, vusk_heading, GTK_TYPE_WIDGET)

static Ref<GdkPixbuf> load_icon(VuskHeading *self) {
  auto &heading = priv(self);
  // Covers two cases: an explicit icon is returned as it is, and without icon or name the result
  // is null, which callers take as "no icon".
  if (heading.icon || !heading.icon_name)
    return heading.icon;
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(self)));
  return zov_icon_theme_load_icon(theme, heading.icon_name->c_str(), kIconSize);
}

// Builds one layout from title and subtitle. The emphasis is limited to the bytes of the title, so
// "Open" with the subtitle "File" gives "Open\nFile" with bytes 0 to 4 large and bold.
static Ref<PangoLayout> lay_out_text(VuskHeading *self) {
  auto &heading = priv(self);
  std::string text = heading.title.value_or("");

  auto emphasis = adopt(pango_attr_list_new());
  for (PangoAttribute *attribute :
       {pango_attr_scale_new(PANGO_SCALE_LARGE), pango_attr_weight_new(PANGO_WEIGHT_BOLD)}) {
    // Pango counts in bytes, as size() does. This must run before the subtitle is appended, or the
    // subtitle would be emphasised too.
    attribute->end_index = text.size();
    // The list takes ownership of the attribute, so it is not freed here.
    pango_attr_list_insert(emphasis, attribute);
  }

  // The line break is added only after a title, so a subtitle alone starts on the first line.
  if (heading.subtitle && !heading.subtitle->empty())
    text += (heading.title ? "\n" : "") + *heading.subtitle;

  auto layout = adopt(gtk_widget_create_pango_layout(GTK_WIDGET(self), text.c_str()));
  pango_layout_set_attributes(layout, emphasis);
  return layout;
}

// The height never falls below that of a 48 pixel icon with its borders. A text of 100 by 30
// beside a 48 pixel icon asks for 100 + 60 + 12 = 172 by 60, and without the icon for 112 by 60.
static void size_request(VuskHeading *self, GtkRequisition *requisition) {
  int width, height;
  pango_layout_get_pixel_size(lay_out_text(self).get(), &width, &height);
  if (auto icon = load_icon(self)) {
    width += gdk_pixbuf_get_width(icon) + kIconSpacing;
    // An explicit icon is not scaled, so a tall one makes the heading taller.
    height = std::max(height, gdk_pixbuf_get_height(icon));
  }
  *requisition = {width + 2 * kBorder, std::max(height, kIconSize) + 2 * kBorder};
}

static bool expose(VuskHeading *self, GdkEventExpose *event) {
  GtkWidget *widget = GTK_WIDGET(self);
  GtkAllocation allocation = zov_widget_get_allocation(widget);
  bool right_to_left = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;

  // Gives the next piece its place in the direction of reading, centred vertically.
  int used = kBorder;
  // Each call moves `used` on, so the icon must be placed before the text. With a 48 pixel icon
  // the pieces start at 6 and 66. From right to left in a width of 300, the icon starts at 300 - 6
  // - 48 = 246, and a text of 100 at 300 - 66 - 100 = 134. Coordinates start at 0 because the
  // widget has its own window.
  auto place = [&](int width, int height) {
    int x = right_to_left ? allocation.width - used - width : used;
    used += width + kIconSpacing;
    return GdkRectangle{x, (allocation.height - height) / 2, width, height};
  };

  if (auto icon = load_icon(self)) {
    GdkRectangle area = place(gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon));
    auto context = zov_draw_context_new_for_expose(widget, nullptr, nullptr, event);
    zov_draw_context_draw_pixbuf(context.get(), icon, 0, 0, area.x, area.y, area.width, area.height);
  }

  auto layout = lay_out_text(self);
  int width, height;
  pango_layout_get_pixel_size(layout, &width, &height);
  GdkRectangle area = place(width, height);
  gtk_paint_layout(zov_widget_get_style(widget), zov_widget_get_window(widget), zov_widget_get_state(widget),
                   TRUE, &event->area, widget, "heading", area.x, area.y, layout);
  return false;
}

// A style can be set before there is a window to colour, and such a call does nothing. realize()
// therefore calls this again once the window exists.
static void update_background(GtkWidget *widget) {
  if (zov_widget_get_realized(widget))
    gdk_window_set_background(zov_widget_get_window(widget),
                              &zov_widget_get_style(widget)->base[GTK_STATE_NORMAL]);
}

static void realize(GtkWidget *widget) {
  // Without the exposure mask the new window would get no expose events, and nothing would be
  // drawn.
  zov_widget_realize_own_window(widget, gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK);
  update_background(widget);
}

static AtkObject *get_accessible(GtkWidget *widget) {
  // The parent supplies the object, and this changes its role alone. Setting it again on later
  // calls does no harm.
  AtkObject *accessible = GTK_WIDGET_CLASS(vusk_heading_parent_class)->get_accessible(widget);
  atk_object_set_role(accessible, ATK_ROLE_HEADER);
  return accessible;
}

static void vusk_heading_class_init(VuskHeadingClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  zov_widget_class_set_size_request(widget_class, slot<size_request>);
  widget_class->expose_event = slot<expose>;
  widget_class->style_set = slot<update_background>;
  widget_class->realize = realize;
  widget_class->get_accessible = get_accessible;

  auto text = [](const char *name) {
    return g_param_spec_string(name, name, name, nullptr, G_PARAM_READWRITE);
  };
  define_property(klass, g_param_spec_object("icon", "icon", "icon", GDK_TYPE_PIXBUF, G_PARAM_READWRITE),
                  vusk_heading_get_icon, vusk_heading_set_icon);
  define_property(klass, text("icon-name"), vusk_heading_get_icon_name, vusk_heading_set_icon_name);
  define_property(klass, text("subtitle"), vusk_heading_get_subtitle, vusk_heading_set_subtitle);
  define_property(klass, text("title"), vusk_heading_get_title, vusk_heading_set_title);
}

static void vusk_heading_init(VuskHeading *self) {
  // Must agree with realize(), which makes the window, and with expose(), which draws from its
  // origin.
  zov_widget_set_has_window(GTK_WIDGET(self), true);
}

// Asks for a resize and not just a redraw, since a new text or icon can change the size that
// size_request() reports.
static void changed(VuskHeading *self, const char *property) {
  gtk_widget_queue_resize(GTK_WIDGET(self));
  g_object_notify(G_OBJECT(self), property);
}

GtkWidget *vusk_heading_new() {
  return gtk_widget_new(vusk_heading_get_type(), nullptr);
}

GdkPixbuf *vusk_heading_get_icon(VuskHeading *heading) {
  g_return_val_if_fail(VUSK_IS_HEADING(heading), nullptr);
  return priv(heading).icon;
}

// Keeps a reference of its own. Null removes the explicit icon, and the themed one, if named,
// shows again. Setting the same pixbuf returns early without a notification.
void vusk_heading_set_icon(VuskHeading *heading, GdkPixbuf *icon) {
  g_return_if_fail(VUSK_IS_HEADING(heading));
  g_return_if_fail(icon == NULL || GDK_IS_PIXBUF(icon));
  if (priv(heading).icon == icon)
    return;
  priv(heading).icon = retain(icon);
  changed(heading, "icon");
}

const char *vusk_heading_get_icon_name(VuskHeading *heading) {
  g_return_val_if_fail(VUSK_IS_HEADING(heading), nullptr);
  // The string belongs to the heading and should be copied if it is needed after the name is next
  // set.
  return c_str(priv(heading).icon_name);
}

void vusk_heading_set_icon_name(VuskHeading *heading, const char *icon_name) {
  g_return_if_fail(VUSK_IS_HEADING(heading));
  priv(heading).icon_name = optional_string(icon_name);
  changed(heading, "icon-name");
}

const char *vusk_heading_get_title(VuskHeading *heading) {
  g_return_val_if_fail(VUSK_IS_HEADING(heading), nullptr);
  return c_str(priv(heading).title);
}

void vusk_heading_set_title(VuskHeading *heading, const char *title) {
  g_return_if_fail(VUSK_IS_HEADING(heading));
  // Pango needs valid UTF-8. Text that fails the check leaves the old title in place, with no
  // notification.
  g_return_if_fail(title == NULL || g_utf8_validate(title, -1, NULL));
  priv(heading).title = optional_string(title);
  changed(heading, "title");
}

const char *vusk_heading_get_subtitle(VuskHeading *heading) {
  g_return_val_if_fail(VUSK_IS_HEADING(heading), nullptr);
  return c_str(priv(heading).subtitle);
}

void vusk_heading_set_subtitle(VuskHeading *heading, const char *subtitle) {
  g_return_if_fail(VUSK_IS_HEADING(heading));
  g_return_if_fail(subtitle == NULL || g_utf8_validate(subtitle, -1, NULL));
  priv(heading).subtitle = optional_string(subtitle);
  changed(heading, "subtitle");
}
