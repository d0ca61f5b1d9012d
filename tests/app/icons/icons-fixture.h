// A display, an icon factory, and pictures to make thumbnails of.
#pragma once

#include "app/icons/lorvan-icon-factory.h"
#include "tests/app/files-fixture.h"
#include "tests/support/display.h"
#include "tests/support/images.h"
#include "vfs/extra-resource.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

class IconsFixture : public FilesFixture {
 protected:
  IconsFixture() {
    open_display();
    extra_resource_set_self_path("tests");
    factory = lorvan_icon_factory_get_default();
  }

  static Ref<LorvanFile> picture(const std::string &name, int width, int height) {
    write_file(name,
               encode_image(test_picture(width, height).get(), name.ends_with(".png") ? "png" : "jpeg"));
    return file(name);
  }

  // Puts a plain image into the cache as the file's thumbnail for that box.
  static void store_thumbnail(LorvanFile *original, LorvanIconBox box, guint32 color) {
    auto image = plain_picture(box.width, box.height, color);
    ASSERT_TRUE(lorvan_vfs_thumb_factory_store_thumbnail_at(
        box.width, box.height, image, lorvan_file_get_info(original), nullptr, nullptr));
  }

  Ref<LorvanIconFactory> factory;
};
