/*
 * Lays out a GtkBin page whose single child is inset by the border width and the style thickness,
 * and keeps a separate widget that serves as the page's label. The size request adds the margins
 * that the allocation later subtracts, so both go through the same two helpers. Text labels are a
 * convenience over label widgets: setting text builds a GtkLabel and hands it to the widget
 * setter, which does the storing and the notifying. Both constructors take the same route by way
 * of the properties.
 */
#include "extension/lorvanx-property-page.h"

#include <algorithm>

#include "util/zov-gtk-accessors.h"

struct LorvanxPropertyPagePrivate {
  // Holds its own reference, because the label is not a GTK child of the page and no container
  // here keeps it alive. Null means that the page has no label.
  Ref<GtkWidget> label_widget;
};

ZOV_DEFINE_TYPE(LorvanxPropertyPage, lorvanx_property_page, GTK_TYPE_BIN)

static GtkWidget *visible_child(GtkWidget *widget) {
  GtkWidget *child = gtk_bin_get_child(GTK_BIN(widget));
  // A hidden child counts as no child, so the page then requests its margins alone and allocates
  // nothing to it.
  return child && zov_widget_get_visible(child) ? child : nullptr;
}

// The space on each side of the child.
static GtkRequisition margins(GtkWidget *widget) {
  int border = gtk_container_get_border_width(GTK_CONTAINER(widget));
  GtkStyle *style = zov_widget_get_style(widget);
  return {border + style->xthickness, border + style->ythickness};
}

static void size_request(GtkWidget *widget, GtkRequisition *requisition) {
  GtkWidget *child = visible_child(widget);
  // With a child of 100x40, a border of 6 and a thickness of 2, each margin is 8 and the request
  // becomes 116x56.
  auto [width, height] = child ? zov_widget_size_request(child) : GtkRequisition{};
  auto [x, y] = margins(widget);
  *requisition = {width + 2 * x, height + 2 * y};
}

static void size_allocate(GtkWidget *widget, GtkAllocation *allocation) {
  zov_widget_set_allocation(widget, allocation);
  if (GtkWidget *child = visible_child(widget)) {
    auto [x, y] = margins(widget);
    // The lower bound of 1 keeps a cramped page from passing on a negative size: a width of 10
    // with margins of 8 would give -6.
    GtkAllocation inner{allocation->x + x, allocation->y + y, std::max(allocation->width - 2 * x, 1),
                        std::max(allocation->height - 2 * y, 1)};
    gtk_widget_size_allocate(child, &inner);
  }
}

static void destroy(LorvanxPropertyPage *self) {
  // GTK can run destroy more than once on an object, so the reference is moved out of the field
  // before the label is destroyed.
  if (Ref<GtkWidget> label_widget = std::move(priv(self).label_widget))
    zov_object_destroy(label_widget);
  GTK_OBJECT_CLASS(lorvanx_property_page_parent_class)->destroy(GTK_OBJECT(self));
}

static void lorvanx_property_page_class_init(LorvanxPropertyPageClass *klass) {
  GTK_OBJECT_CLASS(klass)->destroy = slot<destroy>;
  zov_widget_class_set_size_request(GTK_WIDGET_CLASS(klass), size_request);
  GTK_WIDGET_CLASS(klass)->size_allocate = size_allocate;

  define_property(
      klass,
      g_param_spec_string("label", _("Label"), _("Text of the page's label"), nullptr, G_PARAM_READWRITE),
      lorvanx_property_page_get_label, lorvanx_property_page_set_label);
  define_property(klass,
                  g_param_spec_object("label-widget", _("Label widget"),
                                      _("A widget to display in place of the usual page label"),
                                      GTK_TYPE_WIDGET, G_PARAM_READWRITE),
                  lorvanx_property_page_get_label_widget, lorvanx_property_page_set_label_widget);
}

static void lorvanx_property_page_init(LorvanxPropertyPage *) {}

GtkWidget *lorvanx_property_page_new(const char *label) {
  return gtk_widget_new(lorvanx_property_page_get_type(), "label", label, nullptr);
}

GtkWidget *lorvanx_property_page_new_with_label_widget(GtkWidget *label_widget) {
  return gtk_widget_new(lorvanx_property_page_get_type(), "label-widget", label_widget, nullptr);
}

const char *lorvanx_property_page_get_label(LorvanxPropertyPage *property_page) {
  g_return_val_if_fail(LORVANX_IS_PROPERTY_PAGE(property_page), nullptr);
  GtkWidget *label_widget = priv(property_page).label_widget;
  return GTK_IS_LABEL(label_widget) ? gtk_label_get_text(GTK_LABEL(label_widget)) : nullptr;
}

void lorvanx_property_page_set_label(LorvanxPropertyPage *property_page, const char *label) {
  g_return_if_fail(LORVANX_IS_PROPERTY_PAGE(property_page));
  // Each call with text builds a new label, made visible at once since nothing here shows it
  // later. A null text removes the label.
  GtkWidget *label_widget =
      label ? gtk_widget_new(GTK_TYPE_LABEL, "label", label, "visible", TRUE, nullptr) : nullptr;
  lorvanx_property_page_set_label_widget(property_page, label_widget);
}

GtkWidget *lorvanx_property_page_get_label_widget(LorvanxPropertyPage *property_page) {
  g_return_val_if_fail(LORVANX_IS_PROPERTY_PAGE(property_page), nullptr);
  return priv(property_page).label_widget;
}

void lorvanx_property_page_set_label_widget(LorvanxPropertyPage *property_page, GtkWidget *label_widget) {
  g_return_if_fail(LORVANX_IS_PROPERTY_PAGE(property_page));
  // A widget that already sits in a container is refused, since a GTK widget can have just one
  // parent.
  g_return_if_fail(label_widget == NULL ||
                   (GTK_IS_WIDGET(label_widget) && gtk_widget_get_parent(label_widget) == NULL));
  // Setting the same widget again sends no notification.
  if (priv(property_page).label_widget == label_widget)
    return;
  priv(property_page).label_widget = sink(label_widget);

  GObject *object = G_OBJECT(property_page);
  // The text is read from the widget, so replacing the widget changes both properties. Freezing
  // holds the two notifications back until both are queued.
  g_object_freeze_notify(object);
  g_object_notify(object, "label");
  g_object_notify(object, "label-widget");
  g_object_thaw_notify(object);
}
