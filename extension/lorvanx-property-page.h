// A page of the properties dialog: one child, and a label widget for its tab.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanxPropertyPage, lorvanx_property_page, LORVANX, PROPERTY_PAGE, GtkBin)

struct LorvanxPropertyPageClass {
  GtkBinClass parent_class;
  gpointer reserved[4];
};

GtkWidget *lorvanx_property_page_new(const char *label);
GtkWidget *lorvanx_property_page_new_with_label_widget(GtkWidget *label_widget);

// Null unless the label widget is a GtkLabel.
const char *lorvanx_property_page_get_label(LorvanxPropertyPage *property_page);
void lorvanx_property_page_set_label(LorvanxPropertyPage *property_page, const char *label);

GtkWidget *lorvanx_property_page_get_label_widget(LorvanxPropertyPage *property_page);
void lorvanx_property_page_set_label_widget(LorvanxPropertyPage *property_page, GtkWidget *label_widget);
