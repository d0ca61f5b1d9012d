/*
 * Maps the program's stock ids to icon names of the theme and registers with GTK those whose icon
 * can be found.
 */
#include "app/core/lorvan-stock.h"

#include "app/core/lorvan-gtk-extensions.h"
#include "util/zov-icon-names.h"

constexpr std::pair<const char *, const char *> kStockIcons[] = {
    {"lorvan-downloads", "emblem-downloads"},
    {"lorvan-documents", "emblem-documents"},
    {"lorvan-pictures", "emblem-photos"},
    {"lorvan-public", "emblem-shared"},
    {"lorvan-desktop", "gnome-fs-desktop"},
    {"lorvan-home", "gnome-fs-home"},
    {"lorvan-shortcuts", "stock_varnholt-shortcuts"},
    {"lorvan-templates", "stock_varnholt-templates"},
    {"lorvan-trash-empty", "gnome-fs-trash-empty"},
    {"lorvan-trash-full", "gnome-fs-trash-full"},
    {"lorvan-music", "audio-x-generic"},
    {"lorvan-videos", "video-x-generic"},
};

void lorvan_stock_icons_register() {
  auto factory = adopt(gtk_icon_factory_new());
  for (auto [stock_id, icon_name] : kStockIcons) {
    // An id without its icon stays out of the factory, and an icon installed later is not noticed
    // here.
    if (zov_icon_is_available(icon_name))
      lorvan_gtk_icon_factory_insert_icon(factory, stock_id, icon_name);
  }
  // GTK takes its own reference, so the factory outlives this function.
  gtk_icon_factory_add_default(factory);
}
