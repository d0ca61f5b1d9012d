#include "app/core/lorvan-pango-extensions.h"

static PangoAttrList *list_of(std::initializer_list<PangoAttribute *> attributes) {
  PangoAttrList *list = pango_attr_list_new();
  for (PangoAttribute *attribute : attributes)
    pango_attr_list_insert(list, attribute);
  return list;
}

PangoAttrList *lorvan_pango_attr_list_big() {
  static PangoAttrList *list = list_of({pango_attr_scale_new(PANGO_SCALE_LARGE)});
  return list;
}

PangoAttrList *lorvan_pango_attr_list_big_bold() {
  static PangoAttrList *list =
      list_of({pango_attr_scale_new(PANGO_SCALE_LARGE), pango_attr_weight_new(PANGO_WEIGHT_BOLD)});
  return list;
}

PangoAttrList *lorvan_pango_attr_list_bold() {
  static PangoAttrList *list = list_of({pango_attr_weight_new(PANGO_WEIGHT_BOLD)});
  return list;
}

PangoAttrList *lorvan_pango_attr_list_italic() {
  static PangoAttrList *list = list_of({pango_attr_style_new(PANGO_STYLE_ITALIC)});
  return list;
}

PangoAttrList *lorvan_pango_attr_list_small_italic() {
  static PangoAttrList *list =
      list_of({pango_attr_style_new(PANGO_STYLE_ITALIC), pango_attr_scale_new(PANGO_SCALE_SMALL)});
  return list;
}

PangoAttrList *lorvan_pango_attr_list_underline_single() {
  static PangoAttrList *list = list_of({pango_attr_underline_new(PANGO_UNDERLINE_SINGLE)});
  return list;
}
