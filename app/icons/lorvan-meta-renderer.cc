/*
 * Shows a text for a file through its parent class and, while drawing, asks for image metadata
 * that is still missing. The text is chosen when the file is set, so what arrives later is shown
 * once the file is set anew. Files that are not drawn cause no requests here.
 */
#include "app/icons/lorvan-meta-renderer.h"

#include "app/icons/lorvan-thumbnail-generator.h"

constexpr int kQueueLimit = 2048;

struct LorvanMetaRendererPrivate {
  Ref<LorvanThumbnailGenerator> generator = lorvan_thumbnail_generator_new(nullptr);
  Ref<LorvanFile> file;
  bool metadata_mode = false;
};

ZOV_DEFINE_TYPE(LorvanMetaRenderer, lorvan_meta_renderer, lorvan_text_renderer_get_type())

static void render(LorvanMetaRenderer *self, GdkDrawable *window, GtkWidget *widget, GdkRectangle *background,
                   GdkRectangle *cell_area, GdkRectangle *exposed, GtkCellRendererState flags) {
  auto &renderer = priv(self);
  // Each drawing asks again until the metadata is there. Outside metadata mode a file is asked for
  // only while it still needs a background load.
  if (renderer.file && !lorvan_file_get_image_meta_data(renderer.file) &&
      (renderer.metadata_mode || lorvan_file_needs_background_load(renderer.file)))
    lorvan_thumbnail_generator_request_meta(renderer.generator, renderer.file, kQueueLimit);

  GTK_CELL_RENDERER_CLASS(lorvan_meta_renderer_parent_class)
      ->render(GTK_CELL_RENDERER(self), window, widget, background, cell_area, exposed, flags);
}

static void lorvan_meta_renderer_class_init(LorvanMetaRendererClass *klass) {
  GTK_CELL_RENDERER_CLASS(klass)->render = slot<render>;
  define_property(
      klass, g_param_spec_object("file", nullptr, nullptr, lorvan_file_get_type(), G_PARAM_READWRITE),
      [](LorvanMetaRenderer *self) { return priv(self).file.get(); }, lorvan_meta_renderer_set_file);
}

static void lorvan_meta_renderer_init(LorvanMetaRenderer *) {}

GtkCellRenderer *lorvan_meta_renderer_new(bool metadata_mode) {
  auto *self = LORVAN_META_RENDERER(g_object_new(lorvan_meta_renderer_get_type(), nullptr));
  // The mode has no property and must be set before the first file, since setting a file reads it
  // to choose the text.
  priv(self).metadata_mode = metadata_mode;
  return GTK_CELL_RENDERER(self);
}

void lorvan_meta_renderer_set_file(LorvanMetaRenderer *renderer, LorvanFile *file) {
  priv(renderer).file = retain(file);
  // On null only the reference is dropped, and the last text stays.
  if (!file)
    return;
  if (priv(renderer).metadata_mode)
    lorvan_text_renderer_set_text(LORVAN_TEXT_RENDERER(renderer), lorvan_file_get_meta_string(file).c_str());
  else
    lorvan_text_renderer_set_text(LORVAN_TEXT_RENDERER(renderer), lorvan_file_get_display_name(file));
}
