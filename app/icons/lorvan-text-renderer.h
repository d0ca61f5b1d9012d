// Draws a "text" on one line, or wrapped by "wrap-width" and "wrap-mode", and edits it in place. With
// "follow-state" it draws its own selection box and focus frame; "follow-prelit" underlines it under the
// pointer. A text is laid out in its shown form (zov_str_cap_shown: cut when very long, with its reordering
// controls written out) and edited whole.
//
//   "edited" (const char *path, const char *text)
#pragma once

#include "util/kit.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanTextRenderer, lorvan_text_renderer, LORVAN, TEXT_RENDERER, GtkCellRenderer)

struct LorvanTextRendererClass {
  GtkCellRendererClass parent_class;
  void (*edited)(LorvanTextRenderer *renderer, const char *path, const char *text);
};

GtkCellRenderer *lorvan_text_renderer_new();

// Quicker than the property, which it does not notify. The text may be null.
void lorvan_text_renderer_set_text(LorvanTextRenderer *renderer, const char *text);
