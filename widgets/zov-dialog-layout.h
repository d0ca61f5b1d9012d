// What dialogs are built from: boxes, labels, and forms of labelled rows. Nothing here shows a widget.
#pragma once

#include "util/kit.h"

constexpr int kDialogBorder = 12;
constexpr int kRowSpacing = 6;
constexpr int kColumnSpacing = 12;

constexpr float kAlignStart = 0.0f;
constexpr float kAlignCenter = 0.5f;
constexpr float kAlignEnd = 1.0f;

GtkWidget *zov_hbox_new(int spacing, int border = 0);
GtkWidget *zov_vbox_new(int spacing, int border = 0);

// Each gives the child back. The second lets it take the room that is to spare.
GtkWidget *zov_box_add(GtkWidget *box, GtkWidget *child);
GtkWidget *zov_box_add_expanding(GtkWidget *box, GtkWidget *child);

GtkWidget *zov_label_new(const char *text, float xalign = kAlignStart, PangoAttrList *attributes = nullptr);

// For a fact that the user may want to copy.
GtkWidget *zov_value_label_new(PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE);

// Bold, and flush with the value on its right.
GtkWidget *zov_caption_new(const char *text);

// Makes a label the widget's accessible label, and lets its mnemonic lead there.
void zov_label_describe(GtkWidget *label, GtkWidget *widget);

// A label with a mnemonic that describes `control`.
GtkWidget *zov_mnemonic_label_new(const char *text, GtkWidget *control);

// Each scrollbar shows only while it is needed.
GtkWidget *zov_scroller_new(GtkWidget *child, GtkShadowType shadow = GTK_SHADOW_IN);

// Lists the translated nicks of an enumeration whose values count from 0, tied both ways to that property.
GtkWidget *zov_enum_combo_new(gpointer object, const char *property);

void zov_widget_show_with(GtkWidget *follower, GtkWidget *leader);

// Shows a widget with all that it holds, once: what is hidden afterwards stays so when an ancestor is shown.
void zov_widget_show_contents(GtkWidget *widget);

// A form is a table of two columns that grows by a row at a time.
GtkWidget *zov_form_new(int border, int row_spacing);

// Adds a bold title to a vertical box, and gives the form below it.
GtkWidget *zov_box_add_section(GtkWidget *box, const char *title);

// The right cell takes the room to spare; the left one may be null. `padding` is above and below.
void zov_form_add_cells(GtkWidget *form, GtkWidget *left, GtkWidget *right, int padding = 0);

// A value under a caption that describes it and is shown whenever it is. Gives the value back.
GtkWidget *zov_form_add_row(GtkWidget *form, const char *caption, GtkWidget *value, int padding = 0);

// A label with a mnemonic before a control.
void zov_form_add_control(GtkWidget *form, const char *label, GtkWidget *control);

// These span both columns.
GtkWidget *zov_form_add_wide(GtkWidget *form, GtkWidget *widget);
void zov_form_add_spacer(GtkWidget *form, int height);
