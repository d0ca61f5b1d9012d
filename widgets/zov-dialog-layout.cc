/*
 * Wraps GTK box, label, scroller and table calls in small constructors that give back plain
 * widgets, so that calls can be nested. A form keeps no row counter of its own: next_row works out
 * the next free row from the table, and both zov_form_add_cells and zov_form_add_wide ask it
 * before they attach anything. Captions and mnemonic labels go through zov_label_describe, so the
 * widget they describe has to exist before its label is made.
 */
#include "widgets/zov-dialog-layout.h"

#include "util/zov-binding.h"

constexpr guint kFormColumns = 2;

static GtkWidget *with_border(GtkWidget *container, int border) {
  gtk_container_set_border_width(GTK_CONTAINER(container), border);
  return container;
}

GtkWidget *zov_hbox_new(int spacing, int border) {
  return with_border(gtk_hbox_new(FALSE, spacing), border);
}

GtkWidget *zov_vbox_new(int spacing, int border) {
  return with_border(gtk_vbox_new(FALSE, spacing), border);
}

GtkWidget *zov_box_add(GtkWidget *box, GtkWidget *child) {
  gtk_box_pack_start(GTK_BOX(box), child, FALSE, TRUE, 0);
  return child;
}

GtkWidget *zov_box_add_expanding(GtkWidget *box, GtkWidget *child) {
  gtk_box_pack_start(GTK_BOX(box), child, TRUE, TRUE, 0);
  return child;
}

GtkWidget *zov_label_new(const char *text, float xalign, PangoAttrList *attributes) {
  GtkWidget *label = gtk_label_new(text);
  gtk_misc_set_alignment(GTK_MISC(label), xalign, kAlignCenter);
  gtk_label_set_attributes(GTK_LABEL(label), attributes);
  return label;
}

GtkWidget *zov_value_label_new(PangoEllipsizeMode ellipsize) {
  GtkWidget *label = zov_label_new("");
  gtk_label_set_ellipsize(GTK_LABEL(label), ellipsize);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  return label;
}

// The label takes its own reference to the attribute list, so the one held here can go on return.
// The list in turn owns the weight attribute that is inserted.
static GtkWidget *bold_label_new(const char *text, float xalign) {
  auto bold = adopt(pango_attr_list_new());
  pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  return zov_label_new(text, xalign, bold);
}

GtkWidget *zov_caption_new(const char *text) {
  return bold_label_new(text, kAlignEnd);
}

void zov_label_describe(GtkWidget *label, GtkWidget *widget) {
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
  atk_object_add_relationship(gtk_widget_get_accessible(label), ATK_RELATION_LABEL_FOR,
                              gtk_widget_get_accessible(widget));
}

GtkWidget *zov_mnemonic_label_new(const char *text, GtkWidget *control) {
  GtkWidget *label = zov_label_new(text);
  gtk_label_set_use_underline(GTK_LABEL(label), TRUE);
  zov_label_describe(label, control);
  return label;
}

// The child goes in without a viewport, so it must be a widget that can scroll by itself, as a
// tree view can.
GtkWidget *zov_scroller_new(GtkWidget *child, GtkShadowType shadow) {
  GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
  g_object_set(scroller, "hscrollbar-policy", GTK_POLICY_AUTOMATIC, "vscrollbar-policy", GTK_POLICY_AUTOMATIC,
               "shadow-type", shadow, "child", child, nullptr);
  return scroller;
}

// The binding equates the row with the value, so the values must run 0, 1, 2 in the order they are
// declared: the third nick is row 2 and stands for value 2. The rows go in before the binding, as
// "active" can only pick a row that exists. `property` must name an enumeration property of
// `object`.
GtkWidget *zov_enum_combo_new(gpointer object, const char *property) {
  GParamSpec *pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(object), property);
  GtkWidget *combo = gtk_combo_box_text_new();
  for (GEnumValue *value = G_PARAM_SPEC_ENUM(pspec)->enum_class->values; value->value_nick; ++value)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), _(value->value_nick));
  zov_mutual_binding_new(object, property, combo, "active");
  return combo;
}

void zov_widget_show_with(GtkWidget *follower, GtkWidget *leader) {
  zov_binding_new(leader, "visible", follower, "visible");
}

void zov_widget_show_contents(GtkWidget *widget) {
  // This has to come before the flag is set, since a widget with "no-show-all" ignores the call
  // even when it is made on the widget itself.
  gtk_widget_show_all(widget);
  gtk_widget_set_no_show_all(widget, TRUE);
}

GtkWidget *zov_form_new(int border, int row_spacing) {
  return gtk_widget_new(GTK_TYPE_TABLE, "n-columns", kFormColumns, "border-width", border, "row-spacing",
                        row_spacing, "column-spacing", kColumnSpacing, nullptr);
}

GtkWidget *zov_box_add_section(GtkWidget *box, const char *title) {
  GtkWidget *form = zov_form_new(kDialogBorder, kRowSpacing);
  zov_box_add(box, gtk_widget_new(GTK_TYPE_FRAME, "shadow-type", GTK_SHADOW_NONE, "label-widget",
                                  bold_label_new(title, kAlignStart), "child", form, nullptr));
  return form;
}

// A table has one row even while it is empty.
static guint next_row(GtkWidget *form) {
  // A new table and a table with one filled row both report one row, so the children tell them
  // apart. The first call gives 0; after that attachment "n-rows" is still 1, so the second gives
  // 1, and attaching there grows the table to 2.
  bool empty = List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(form))).empty();
  return empty ? 0 : get_property<guint>(form, "n-rows");
}

void zov_form_add_cells(GtkWidget *form, GtkWidget *left, GtkWidget *right, int padding) {
  // Read once for both cells. With two rows filled, attaching the left cell at row 2 raises
  // "n-rows" to 3, and asking again would put the right cell one row lower.
  guint row = next_row(form);
  if (left)
    gtk_table_attach(GTK_TABLE(form), left, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, padding);
  gtk_table_attach(GTK_TABLE(form), right, 1, kFormColumns, row, row + 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0,
                   padding);
}

GtkWidget *zov_form_add_row(GtkWidget *form, const char *caption, GtkWidget *value, int padding) {
  GtkWidget *label = zov_caption_new(caption);
  zov_label_describe(label, value);
  // Hiding the value hides its caption too, so no caption is left standing alone.
  zov_widget_show_with(label, value);
  zov_form_add_cells(form, label, value, padding);
  return value;
}

void zov_form_add_control(GtkWidget *form, const char *label, GtkWidget *control) {
  zov_form_add_cells(form, zov_mnemonic_label_new(label, control), control);
}

GtkWidget *zov_form_add_wide(GtkWidget *form, GtkWidget *widget) {
  guint row = next_row(form);
  gtk_table_attach(GTK_TABLE(form), widget, 0, kFormColumns, row, row + 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0,
                   0);
  return widget;
}

void zov_form_add_spacer(GtkWidget *form, int height) {
  zov_form_add_wide(form, gtk_widget_new(GTK_TYPE_ALIGNMENT, "height-request", height, nullptr));
}
