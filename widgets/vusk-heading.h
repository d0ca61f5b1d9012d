// The band at the top of a titled dialog: an icon, a bold title and an optional subtitle.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(VuskHeading, vusk_heading, VUSK, HEADING, GtkWidget)

GtkWidget *vusk_heading_new();

// An explicit icon is preferred to the themed one. Each of the four may be null.
GdkPixbuf *vusk_heading_get_icon(VuskHeading *heading);
void vusk_heading_set_icon(VuskHeading *heading, GdkPixbuf *icon);

const char *vusk_heading_get_icon_name(VuskHeading *heading);
void vusk_heading_set_icon_name(VuskHeading *heading, const char *icon_name);

const char *vusk_heading_get_title(VuskHeading *heading);
void vusk_heading_set_title(VuskHeading *heading, const char *title);

const char *vusk_heading_get_subtitle(VuskHeading *heading);
void vusk_heading_set_subtitle(VuskHeading *heading, const char *subtitle);
