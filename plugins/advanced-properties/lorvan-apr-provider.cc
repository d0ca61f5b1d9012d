/*
 * Chooses the property page for a selection. It takes exactly one file, accepts it only with the
 * "file" scheme, and picks the desktop page or the image page by MIME type; anything else gets no
 * page.
 */
#include "plugins/advanced-properties/lorvan-apr-provider.h"

#include "extension/lorvanx-providers.h"
#include "plugins/advanced-properties/lorvan-apr-desktop-page.h"
#include "plugins/advanced-properties/lorvan-apr-image-page.h"

struct LorvanAprProviderPrivate {};

// Asks gdk-pixbuf for its formats, so the images accepted depend on the loaders it has. The list
// is freed here, but the formats in it belong to gdk-pixbuf.
static bool is_image(LorvanxFileInfo *file) {
  auto formats = own(gdk_pixbuf_get_formats());
  for (GdkPixbufFormat *format : items<GdkPixbufFormat>(formats.get())) {
    for (const std::string &type : take_strings(gdk_pixbuf_format_get_mime_types(format))) {
      if (lorvanx_file_info_has_mime_type(file, type.c_str()))
        return true;
    }
  }
  return false;
}

static GType page_type_for(LorvanxFileInfo *file) {
  if (lorvanx_file_info_get_uri_scheme(file) != "file")
    return G_TYPE_INVALID;
  if (lorvanx_file_info_has_mime_type(file, "application/x-desktop"))
    return lorvan_apr_desktop_page_get_type();
  return is_image(file) ? lorvan_apr_image_page_get_type() : G_TYPE_INVALID;
}

static GList *get_pages(LorvanxPropertyPageProvider *, GList *files) {
  if (!files || files->next)
    return nullptr;
  LorvanxFileInfo *file = LORVANX_FILE_INFO(files->data);
  GType type = page_type_for(file);
  // G_TYPE_INVALID is zero, so an unsuitable file yields an empty list. Passing "file" at creation
  // fills the page before it is handed out.
  return type ? g_list_prepend(nullptr, gtk_widget_new(type, "file", file, nullptr)) : nullptr;
}

static void page_provider_init(LorvanxPropertyPageProviderIface *iface) {
  iface->get_pages = get_pages;
}

LORVANX_DEFINE_TYPE(LorvanAprProvider, lorvan_apr_provider, G_TYPE_OBJECT,
                    implements<page_provider_init>(lorvanx_property_page_provider_get_type()))

static void lorvan_apr_provider_class_init(LorvanAprProviderClass *) {}

static void lorvan_apr_provider_init(LorvanAprProvider *) {}
