// Finding, requesting and dressing the thumbnails of files.
#include <cstring>
#include <span>

#include "app/icons/lorvan-icon-factory-private.h"
#include "util/zov-pixbuf.h"
#include "util/zov-setup.h"

// A thumbnail is cached in the smallest of these that covers what was asked for.
constexpr LorvanIconBox kIconBoxes[] = {{32, 32}, {64, 64}, {160, 120}, {512, 512}, {1024, 1024}};

// By the needed size: itself, then the larger ones, then the smaller ones.
constexpr int kSearchOrder[kThumbnailSizeCount][kThumbnailSizeCount] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}};

// With no more cells than this in sight, waiting for a stored thumbnail beats a flash of the loading icon.
constexpr int kFewCells = 8;

constexpr int kMinFramedSide = 128;
constexpr int kFrameLine = 3;
constexpr int kFrameShadow = 6;

namespace {

struct Search {
  LorvanIconFactory *factory;
  LorvanFile *file;
  Ref<LorvanVfsInfo> info;
  int queue_limit;

  IconCache &cache() const { return priv(factory).cache; }
  IconCache::Stamp stamp() const { return {info->mtime, info->size}; }
  Thumbnailer &thumbnailer(int size) const { return lorvan_icon_factory_get_thumbnailer(factory, size); }

  std::string path(int size) const {
    auto [width, height] = kThumbnailSizes[size];
    return lorvan_vfs_get_thumb_path_full(width, height, false, false, true, info, nullptr).value_or("");
  }
};

}  // namespace

static int index_of_cover(std::span<const LorvanIconBox> boxes, LorvanIconBox box) {
  size_t index = 0;
  while (index + 1 < boxes.size() && (boxes[index].width < box.width || boxes[index].height < box.height))
    ++index;
  return index;
}

static LorvanIconBox icon_box_for(LorvanIconBox box) {
  return kIconBoxes[index_of_cover(kIconBoxes, box)];
}

// Within a third of the box it is left alone, since the renderer scales it to its cell anyway.
static Ref<GdkPixbuf> bring_near(Ref<GdkPixbuf> image, LorvanIconBox box) {
  auto near = [](int side, int box_side) { return side >= 2 * box_side / 3 && 2 * side / 3 <= box_side; };
  if (near(gdk_pixbuf_get_width(image), box.width) && near(gdk_pixbuf_get_height(image), box.height))
    return image;
  return lorvan_pixbuf_scale_to_box(image, box.width, box.height);
}

// Small images and those with an outline of their own look like icons, and get no frame.
static Ref<GdkPixbuf> frame(Ref<GdkPixbuf> image) {
  bool small = gdk_pixbuf_get_width(image) < kMinFramedSide && gdk_pixbuf_get_height(image) < kMinFramedSide;
  if (small || !zov_gdk_pixbuf_has_opaque_border(image))
    return image;
  return zov_gdk_pixbuf_frame(image, zov_builtin_image("zov-thumbnail-frame.png").get(), kFrameLine,
                              kFrameLine, kFrameShadow, kFrameShadow);
}

static Ref<GdkPixbuf> read_stored(const Search &search, int size) {
  Ref<GdkPixbuf> stored;
  if (search.queue_limit <= kFewCells &&
      lorvan_file_get_thumb_state(search.file) != LORVAN_FILE_THUMB_STATE_NONE &&
      g_file_test(search.path(size).c_str(), G_FILE_TEST_EXISTS))
    lorvan_vfs_thumb_factory_lookup_thumbnail_pixbuf(search.thumbnailer(size).factory, search.info, &stored);
  return stored;
}

// From the cache, from the generator, or from the disk.
static Ref<GdkPixbuf> find_at_hand(const Search &search, int size) {
  LorvanIconBox box = icon_box_for(kThumbnailSizes[size]);
  std::string path = search.path(size);
  if (auto cached = search.cache().find(path, box, search.stamp()))
    return cached;

  Ref<GdkPixbuf> image;
  if (auto &thumbnailer = priv(search.factory).thumbnailers[size])
    image = lorvan_thumbnail_generator_take(search.file, thumbnailer->quark);
  if (!image)
    image = read_stored(search, size);
  if (!image)
    return nullptr;
  image = frame(bring_near(image, box));
  search.cache().insert(path, box, image, search.stamp());
  return image;
}

static Ref<LorvanFile> find_larger_on_disk(const Search &search, int size) {
  Ref<LorvanFile> larger;
  while (!larger && ++size < kThumbnailSizeCount)
    larger = lorvan_file_get_for_uri(search.path(size).c_str(), nullptr);
  return larger;
}

static void request(const Search &search, int size, bool has_stand_in) {
  // The smallest thumbnail of a photograph is usually inside it, and so quicker to get than any other.
  bool is_jpeg = strcmp(lorvan_vfs_mime_info_get_name(search.info->mime_info), "image/jpeg") == 0;
  if (is_jpeg && !has_stand_in)
    size = 0;
  auto larger = is_jpeg && size == 0 ? nullptr : find_larger_on_disk(search, size);

  Thumbnailer &thumbnailer = search.thumbnailer(size);
  lorvan_file_set_thumb_state(search.file, LORVAN_FILE_THUMB_STATE_LOADING, false);
  lorvan_thumbnail_generator_request(thumbnailer.generator, larger ? larger.get() : search.file, search.file,
                                     thumbnailer.quark, search.queue_limit);
}

int lorvan_icon_factory_needed_size(LorvanIconBox box) {
  return index_of_cover(kThumbnailSizes, box);
}

Thumbnailer &lorvan_icon_factory_get_thumbnailer(LorvanIconFactory *self, int size) {
  auto &thumbnailer = priv(self).thumbnailers[size];
  if (!thumbnailer) {
    auto [width, height] = kThumbnailSizes[size];
    auto factory = lorvan_vfs_thumb_factory_new_for_size(width, height, false);
    thumbnailer = {factory, lorvan_thumbnail_generator_new(factory),
                   g_quark_from_string(strprintf("lorvan-file-thumb-pixbuf-%d", size).c_str())};
  }
  return *thumbnailer;
}

Ref<GdkPixbuf> lorvan_icon_factory_load_thumbnail(LorvanIconFactory *self, LorvanFile *file,
                                                  LorvanIconBox wanted, int queue_limit) {
  int needed = lorvan_icon_factory_needed_size(wanted);
  if (!lorvan_vfs_thumb_factory_can_thumbnail_fast(lorvan_icon_factory_get_thumbnailer(self, needed).factory,
                                                   lorvan_file_get_info_fast(file), true)) {
    lorvan_file_set_thumb_state(file, LORVAN_FILE_THUMB_STATE_NONE, false);
    return nullptr;
  }

  Search search{self, file, retain(lorvan_file_get_status(file)), queue_limit};
  LorvanIconBox box = icon_box_for(wanted);
  if (auto cached = search.cache().find(search.path(needed), box, search.stamp()))
    return cached;

  Ref<GdkPixbuf> found;
  bool is_needed_size = false;
  for (int size : kSearchOrder[needed]) {
    // One that is two sizes too large would take too long to load and scale here.
    if (size <= needed + 1 && (found = find_at_hand(search, size))) {
      is_needed_size = size == needed;
      break;
    }
  }
  if (!is_needed_size && lorvan_file_get_thumb_state(file) != LORVAN_FILE_THUMB_STATE_NONE)
    request(search, needed, bool(found));
  if (!found || (is_needed_size && box == icon_box_for(kThumbnailSizes[needed])))
    return found;

  auto fitted = bring_near(found, box);
  if (is_needed_size && fitted != found)
    search.cache().insert(search.path(needed), box, fitted, search.stamp());
  return fitted;
}
