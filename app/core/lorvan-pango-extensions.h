// Shared attribute lists that span a whole text. They last for the whole run.
#pragma once

#include "util/kit.h"

PangoAttrList *lorvan_pango_attr_list_big();
PangoAttrList *lorvan_pango_attr_list_big_bold();
PangoAttrList *lorvan_pango_attr_list_bold();
PangoAttrList *lorvan_pango_attr_list_italic();
PangoAttrList *lorvan_pango_attr_list_small_italic();
PangoAttrList *lorvan_pango_attr_list_underline_single();
