// What the create and the rename dialog have in common: an icon beside an entry for a name.
#pragma once

#include "util/kit.h"

constexpr int kNameFormIconSize = 48;

struct LorvanNameForm {
  GtkImage *image;  // hidden until it is given a picture
  GtkEntry *entry;
};

// Fills `dialog`, and adds a Cancel button and a default one labelled `accept` that answers GTK_RESPONSE_OK.
LorvanNameForm lorvan_name_form_build(GtkDialog *dialog, const char *accept);

// `icon` may be null.
void lorvan_name_form_set_icon(const LorvanNameForm &form, GdkPixbuf *icon);

// Focuses the entry and selects the name without its last extension, if it has one.
void lorvan_name_form_select_stem(const LorvanNameForm &form);
