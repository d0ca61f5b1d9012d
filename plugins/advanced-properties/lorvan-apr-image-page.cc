/*
 * Fills a fixed set of labels with an image's format, pixel size and EXIF facts. The labels are
 * created once with the page, and each "file-changed" then replaces their texts. A file whose
 * format is not recognised gets "Unknown" for type and size and shows no facts.
 */
#include "plugins/advanced-properties/lorvan-apr-image-page.h"

#include "plugins/advanced-properties/lorvan-apr-exif.h"
#include "util/zov-pixbuf.h"
#include "widgets/zov-dialog-layout.h"

struct LorvanAprImagePagePrivate {
  GtkLabel *type_label;
  GtkLabel *size_label;
  // Label i shows fact i of lorvan_apr_exif_read() and carries the caption of the same index.
  std::array<GtkLabel *, kExifFactCount> fact_labels;
};

LORVANX_DEFINE_TYPE(LorvanAprImagePage, lorvan_apr_image_page, lorvan_apr_abstract_page_get_type())

static std::string describe_format(GdkPixbufFormat *format) {
  return strprintf("%s (%s)", own(gdk_pixbuf_format_get_name(format)).get(),
                   own(gdk_pixbuf_format_get_description(format)).get());
}

static std::string describe_size(int width, int height) {
  // The sum of both sides picks the plural form: 640x480 counts as 1120 and gives "640x480
  // pixels". Widening `width` first keeps the sum of two large sides from overflowing an int.
  return strprintf(dngettext(GETTEXT_PACKAGE, "%dx%d pixel", "%dx%d pixels", gulong(width) + height), width,
                   height);
}

static void file_changed(LorvanAprImagePage *self) {
  auto &page = priv(self);
  // Without a local path the labels keep what they showed before.
  auto filename = lorvan_apr_abstract_page_get_filename(LORVAN_APR_ABSTRACT_PAGE(self));
  if (!filename)
    return;
  int width, height;
  // `width` and `height` are not initialised here and are used only when a format was found.
  GdkPixbufFormat *format = zov_gdk_pixbuf_get_file_info(filename->c_str(), &width, &height);
  gtk_label_set_text(page.type_label, format ? describe_format(format).c_str() : _("Unknown"));
  gtk_label_set_text(page.size_label, format ? describe_size(width, height).c_str() : _("Unknown"));

  std::array<std::optional<std::string>, kExifFactCount> facts;
  // Otherwise `facts` stays empty, and the loop below hides what an earlier file had shown.
  if (format)
    facts = lorvan_apr_exif_read(filename->c_str());
  for (size_t i = 0; i < kExifFactCount; ++i) {
    gtk_label_set_text(page.fact_labels[i], c_str(facts[i]));
    gtk_widget_set_visible(GTK_WIDGET(page.fact_labels[i]), facts[i].has_value());
  }
}

static void lorvan_apr_image_page_class_init(LorvanAprImagePageClass *klass) {
  LORVAN_APR_ABSTRACT_PAGE_CLASS(klass)->file_changed = slot<file_changed>;
}

// The labels have to exist when init returns: gtk_widget_new() sets "file" after it, and that
// already runs file_changed().
static void lorvan_apr_image_page_init(LorvanAprImagePage *self) {
  auto &page = priv(self);
  lorvanx_property_page_set_label(LORVANX_PROPERTY_PAGE(self), _("Image"));
  GtkWidget *form = lorvan_apr_abstract_page_add_form(LORVAN_APR_ABSTRACT_PAGE(self));
  auto row = [form](const char *caption) {
    return GTK_LABEL(
        zov_form_add_row(form, caption, zov_value_label_new(PANGO_ELLIPSIZE_END), kPageRowPadding));
  };
  page.type_label = row(_("Image Type:"));
  page.size_label = row(_("Image Size:"));
  zov_form_add_spacer(form, kRowSpacing);
  for (size_t i = 0; i < kExifFactCount; ++i)
    page.fact_labels[i] = row(lorvan_apr_exif_caption(i));
  zov_widget_show_contents(form);
}
