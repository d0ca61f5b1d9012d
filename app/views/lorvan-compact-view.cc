/*
 * Configures the grid that the abstract icon view supplies so that items fill columns and the text
 * sits beside the icon. The instance initialiser sets up the grid and the renderers kept by the
 * standard view, then leaves a handler that adjusts the font whenever the zoom level changes. The
 * class initialiser supplies the accessible texts, the property that remembers the zoom level, and
 * the style.
 */
#include "app/views/lorvan-compact-view.h"

#include <algorithm>

#include "app/views/lorvan-standard-view-private.h"
#include "widgets/icon-view/zov-icon-view.h"

constexpr int kMargin = 3;
constexpr int kIconPadding = 2;
constexpr int kNameWrapWidth = 1280;
constexpr int kMetadataWrapWidth = 256;

constexpr char kStyle[] =
    "style\"lorvan-compact-view-style\"{LorvanCompactView::row-spacing=0}\n"
    "class\"LorvanCompactView\"style\"lorvan-compact-view-style\"\n";

struct LorvanCompactViewPrivate {};

ZOV_DEFINE_TYPE(LorvanCompactView, lorvan_compact_view, lorvan_abstract_icon_view_get_type())

static AtkObject *get_accessible(GtkWidget *widget) {
  return describe_view(GTK_WIDGET_CLASS(lorvan_compact_view_parent_class)->get_accessible(widget),
                       _("Compact view"), _("Compact directory listing"));
}

static void lorvan_compact_view_class_init(LorvanCompactViewClass *klass) {
  GTK_WIDGET_CLASS(klass)->get_accessible = get_accessible;
  LORVAN_STANDARD_VIEW_CLASS(klass)->zoom_level_property_name = "last-compact-view-zoom-level";
  gtk_rc_parse_string(kStyle);
}

static void lay_out_text(GtkCellRenderer *renderer, int wrap_width, double xalign) {
  // PANGO_WRAP_WORD_CHAR breaks inside a word when the word alone is wider than wrap_width.
  g_object_set(renderer, "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", wrap_width, "xalign", xalign,
               "yalign", 0.0, nullptr);
}

static void lorvan_compact_view_init(LorvanCompactView *self) {
  LorvanStandardView *base = LORVAN_STANDARD_VIEW(self);
  ZovIconView *grid = ZOV_ICON_VIEW(child_of(base));
  zov_icon_view_set_margin(grid, kMargin);
  zov_icon_view_set_layout_mode(grid, ZOV_ICON_VIEW_LAYOUT_COLS);
  zov_icon_view_set_orientation(grid, GTK_ORIENTATION_HORIZONTAL);

  auto &standard = priv(base);
  g_object_set(standard.icon_renderer, "ypad", kIconPadding, nullptr);
  lay_out_text(standard.name_renderer, kNameWrapWidth, 0.0);
  lay_out_text(standard.meta_renderer, kMetadataWrapWidth, 1.0);
  // Levels above LORVAN_ZOOM_LEVEL_LARGE are looked up as LARGE, so the text stops growing there
  // while the zoom level itself goes on rising.
  standard.connections.add(self, "notify::zoom-level", [base] {
    lorvan_standard_view_set_font_size(
        base, list_font_size(std::min(priv(base).zoom_level, LORVAN_ZOOM_LEVEL_LARGE)));
  });
}
