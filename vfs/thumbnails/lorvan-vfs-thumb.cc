/*
 * Finds, makes and stores thumbnails for one box, whose width and height the factory object holds.
 * A look-up works out the path in the cache and, unless the path alone is wanted, checks the
 * file's format and dimensions before it is decoded and its stamp after that. Making one fills a
 * temporary file, through an outside command or, for JPEG files in an internal factory, by
 * decoding here, and then renames it into place. A failure leaves a marker in the cache that holds
 * off later attempts. The box and the internal flag are set while a factory is created, before it
 * is handed out.
 */
#include <algorithm>
#include <mutex>

#include "util/zov-pixbuf.h"
#include "vfs/lorvan-vfs-internal-command.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-jpeg.h"
#include "vfs/thumbnails/lorvan-vfs-thumb-private.h"

constexpr int kThumbnailerNiceness = 5;

// A thumbnailer that takes longer is killed, and the file gets a failure marker: every thumbnail behind it
// waits meanwhile. Real images take well under a second; this leaves room for a slow disk and a busy
// machine, and the image thumbnailer stops itself by its processor time long before.
constexpr int kThumbnailerSecondsAllowed = 15;

struct LorvanVfsThumbFactoryPrivate {
  int width = 0;
  int height = 0;
  bool internal_only = false;

  // Read when first needed, which keeps it out of the program's start.
  std::once_flag thumbnailers_loaded;
  LorvanVfsThumbnailers thumbnailers;
};

ZOV_DEFINE_TYPE(LorvanVfsThumbFactory, lorvan_vfs_thumb_factory, G_TYPE_OBJECT)

static int get_size(LorvanVfsThumbFactory *self) {
  return _lorvan_vfs_thumb_size_for_box(priv(self).width, priv(self).height);
}

static void grow_to_size(LorvanVfsThumbFactory *self, LorvanVfsThumbSize size) {
  // Takes the larger of the old and the new side, which from the initial 0 by 0 gives a square of
  // the size's pixels.
  for (int *side : {&priv(self).width, &priv(self).height})
    *side = std::max(*side, lorvan_vfs_thumb_size_to_pixels(size));
}

static void lorvan_vfs_thumb_factory_class_init(LorvanVfsThumbFactoryClass *klass) {
  define_property(
      klass,
      g_param_spec_enum("size", _("Size"), _("The desired thumbnail size"), lorvan_vfs_thumb_size_get_type(),
                        LORVAN_VFS_THUMB_SIZE_NORMAL, G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY),
      get_size, grow_to_size);
}

static void lorvan_vfs_thumb_factory_init(LorvanVfsThumbFactory *) {}

Ref<LorvanVfsThumbFactory> lorvan_vfs_thumb_factory_new(LorvanVfsThumbSize size) {
  return make_object<LorvanVfsThumbFactory>(lorvan_vfs_thumb_factory_get_type(), "size", size);
}

Ref<LorvanVfsThumbFactory> lorvan_vfs_thumb_factory_new_internal(LorvanVfsThumbSize size) {
  auto factory = lorvan_vfs_thumb_factory_new(size);
  priv(factory).internal_only = true;
  return factory;
}

Ref<LorvanVfsThumbFactory> lorvan_vfs_thumb_factory_new_for_size(int width, int height, bool internal_only) {
  // The size property is construct-only, so a standard one is passed first; the exact box then
  // replaces it, even by a smaller one.
  auto factory = lorvan_vfs_thumb_factory_new(LORVAN_VFS_THUMB_SIZE_NORMAL);
  priv(factory).width = width;
  priv(factory).height = height;
  priv(factory).internal_only = internal_only;
  return factory;
}

std::optional<std::string> lorvan_vfs_thumb_factory_get_thumb_path(LorvanVfsThumbFactory *factory,
                                                                   bool failed, bool make_temporary,
                                                                   const LorvanVfsInfo *info,
                                                                   GError **error) {
  g_return_val_if_fail(LORVAN_VFS_IS_THUMB_FACTORY(factory), std::nullopt);
  return lorvan_vfs_get_thumb_path(priv(factory).width, priv(factory).height, failed, make_temporary, info,
                                   error);
}

static std::string place_in_cache(LorvanVfsThumbFactory *self, bool failed, const LorvanVfsInfo *info) {
  // The result can be dereferenced at once: with no temporary file and no folder to make, the
  // steps that can fail are left out.
  return *lorvan_vfs_get_thumb_path_full(priv(self).width, priv(self).height, failed, false, true, info,
                                         nullptr);
}

// A scaled thumbnail still says what its original said, such as the size of the image it shows.
static Ref<GdkPixbuf> scaled_with_options(Ref<GdkPixbuf> scaled, GdkPixbuf *original) {
  if (scaled && scaled != original)
    gdk_pixbuf_copy_options(original, scaled);
  return scaled;
}

// The cache is read in the file manager's own process, and others write into it too: only what a thumbnail
// is, as the thumbnailer writes it, is decoded here, whatever the file holds. That is a PNG image of the
// chunks that the toolkit's encoder writes, with no compressed text, or a JPEG image of one baseline frame;
// no larger on a side than the cache's largest box and a half, as its folders take them; in a file of at
// most kLargestThumbnailFile bytes, which bounds the inflating. Only the decoder of its format decodes it.
constexpr int kLargestThumbnailWidth = 1920 * 3 / 2, kLargestThumbnailHeight = 1080 * 3 / 2;
// 2880 by 1620 pixels at three bytes each are 13996800 bytes, below the limit of 16777216.
constexpr size_t kLargestThumbnailFile = 16 << 20;  // a PNG image of that size that does not compress

static bool fits_the_cache(std::pair<int, int> size) {
  auto [width, height] = size;
  // The area counts besides the side, so 1620 by 2880 fits like 2880 by 1620, but 2880 by 2880
  // does not. The product is taken in 64 bits.
  return width > 0 && height > 0 && std::max(width, height) <= kLargestThumbnailWidth &&
         guint64(width) * height <= guint64(kLargestThumbnailWidth) * kLargestThumbnailHeight;
}

static guint32 big_endian_u32(std::string_view bytes, size_t at) {
  // The casts to guchar keep bytes from 0x80 on from turning negative. The caller makes sure that
  // four bytes are there.
  return guint32(guchar(bytes[at])) << 24 | guchar(bytes[at + 1]) << 16 | guchar(bytes[at + 2]) << 8 |
         guchar(bytes[at + 3]);
}

// Its header first, as its decoder requires, then chunks of the known kinds alone up to its end.
static bool is_thumbnail_png(std::string_view png) {
  constexpr std::string_view kKnownChunks[] = {"IHDR", "PLTE", "tRNS", "gAMA", "cHRM", "sRGB", "sBIT",
                                               "pHYs", "bKGD", "tIME", "tEXt", "IDAT", "IEND"};
  constexpr size_t kSignature = 8, kChunkFrame = 12;  // length, kind and check sum
  constexpr size_t kHeaderEnd = kSignature + kChunkFrame + 13;
  // 33 bytes must be there before the width at byte 16 and the height at byte 20 are read: 8 of
  // signature, 12 of frame and 13 of header data. The comparison with G_MAXINT32 comes before the
  // casts, which would otherwise turn a large side negative.
  if (png.size() < kHeaderEnd || png.substr(kSignature + 4, 4) != "IHDR" ||
      big_endian_u32(png, kSignature + 8) > G_MAXINT32 || big_endian_u32(png, kSignature + 12) > G_MAXINT32 ||
      !fits_the_cache({int(big_endian_u32(png, kSignature + 8)), int(big_endian_u32(png, kSignature + 12))}))
    return false;
  // Each step passes one chunk: from byte 8, a header with 13 bytes of data leads to 8 + 12 + 13 =
  // 33. The condition keeps the length and the kind within the data. A chunk that claims to reach
  // past the end stops the loop, and the image is refused for want of an IEND.
  for (size_t at = kSignature; at + kChunkFrame <= png.size();) {
    std::string_view kind = png.substr(at + 4, 4);
    if (std::ranges::find(kKnownChunks, kind) == std::end(kKnownChunks))
      return false;
    if (kind == "IEND")
      return true;
    at += kChunkFrame + big_endian_u32(png, at);
  }
  return false;
}

static const char *thumbnail_format(std::string_view data) {
  if (data.starts_with("\x89PNG\r\n\x1a\n"))
    return is_thumbnail_png(data) ? "png" : nullptr;
  auto size = _lorvan_vfs_jpeg_baseline_frame_size(as_bytes(data));
  return size && fits_the_cache(*size) ? "jpeg" : nullptr;
}

static Ref<GdkPixbuf> read_thumbnail(const std::string &path) {
  // One byte more than allowed is asked for, so a file that is too large shows itself without
  // being read whole.
  std::string data = zov_jpeg_file_read(path.c_str(), 0, kLargestThumbnailFile + 1);
  const char *format = data.size() <= kLargestThumbnailFile ? thumbnail_format(data) : nullptr;
  auto loader = format ? adopt(gdk_pixbuf_loader_new_with_type(format, nullptr)) : nullptr;
  if (!loader)
    return nullptr;
  Bytes bytes = as_bytes(data);
  bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  // Closing finishes the decoding, and must happen even if the write failed. The image belongs to
  // the loader, so a reference is taken before the loader goes.
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  return written && closed ? retain(gdk_pixbuf_loader_get_pixbuf(loader)) : nullptr;
}

static Ref<GdkPixbuf> load_valid(const std::string &path, const LorvanVfsInfo *info) {
  auto thumbnail = read_thumbnail(path);
  // The loose check: a thumbnail without a stamp is accepted, one whose stamp names another URI or
  // time is not.
  return thumbnail && _lorvan_vfs_thumb_is_valid(thumbnail, path.c_str(), info, false) ? thumbnail : nullptr;
}

std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail_any(LorvanVfsThumbFactory *factory,
                                                                         bool validate,
                                                                         const LorvanVfsInfo *info,
                                                                         Ref<GdkPixbuf> *pixbuf) {
  g_return_val_if_fail(LORVAN_VFS_IS_THUMB_FACTORY(factory), std::nullopt);
  g_return_val_if_fail(info != NULL, std::nullopt);
  std::string path = place_in_cache(factory, false, info);
  // Only the path is wanted: nothing is read, so the file may not exist. A caller that asks for
  // the image gets the check even if validate is false.
  if (!validate && !pixbuf)
    return path;

  auto thumbnail = load_valid(path, info);
  if (!thumbnail)
    return std::nullopt;
  // Written on success alone. The folder may serve larger boxes than this factory's, hence the
  // scaling.
  if (pixbuf)
    *pixbuf = scaled_with_options(
        zov_gdk_pixbuf_scale_down(thumbnail, true, priv(factory).width, priv(factory).height), thumbnail);
  return path;
}

std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail_path(LorvanVfsThumbFactory *factory,
                                                                          const LorvanVfsInfo *info) {
  return lorvan_vfs_thumb_factory_lookup_thumbnail_any(factory, false, info, nullptr);
}

std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail(LorvanVfsThumbFactory *factory,
                                                                     const LorvanVfsInfo *info) {
  return lorvan_vfs_thumb_factory_lookup_thumbnail_any(factory, true, info, nullptr);
}

std::optional<std::string> lorvan_vfs_thumb_factory_lookup_thumbnail_pixbuf(LorvanVfsThumbFactory *factory,
                                                                            const LorvanVfsInfo *info,
                                                                            Ref<GdkPixbuf> *pixbuf) {
  return lorvan_vfs_thumb_factory_lookup_thumbnail_any(factory, true, info, pixbuf);
}

bool lorvan_vfs_thumb_factory_has_failed_thumbnail(LorvanVfsThumbFactory *factory,
                                                   const LorvanVfsInfo *info) {
  g_return_val_if_fail(LORVAN_VFS_IS_THUMB_FACTORY(factory), false);
  g_return_val_if_fail(info != NULL, false);
  // A marker carries the same stamp as a thumbnail, so it lapses once the file's time changes, and
  // the file can be tried again.
  return bool(load_valid(place_in_cache(factory, true, info), info));
}

static const std::string *find_thumbnailer(LorvanVfsThumbFactory *self, const LorvanVfsInfo *info) {
  auto &factory = priv(self);
  // Several threads may ask at the same time: the first loads and the others wait. The map does
  // not change after that, so it is read without a lock and pointers into it last as long as the
  // factory.
  std::call_once(factory.thumbnailers_loaded,
                 [&] { factory.thumbnailers = _lorvan_vfs_thumbnailers_load(); });
  auto found = factory.thumbnailers.find(lorvan_vfs_mime_info_get_name(info->mime_info));
  return found == factory.thumbnailers.end() ? nullptr : &found->second;
}

// Thumbnails of thumbnails would breed without end.
static bool is_in_a_cache(const LorvanVfsPath *path) {
  // Starts with the path itself and climbs to the root, so a file at any depth below a cache
  // folder is found.
  for (; path; path = lorvan_vfs_path_get_parent(path)) {
    std::string_view name = lorvan_vfs_path_get_name(path);
    if (name == ".thumbnails" || name == ".thumblocal")
      return true;
  }
  return false;
}

bool lorvan_vfs_thumb_factory_can_thumbnail_fast(LorvanVfsThumbFactory *factory, const LorvanVfsInfo *info,
                                                 bool ignore_failed) {
  g_return_val_if_fail(LORVAN_VFS_IS_THUMB_FACTORY(factory), false);
  g_return_val_if_fail(info != NULL, false);
  if (info->type != LORVAN_VFS_FILE_TYPE_REGULAR || is_in_a_cache(info->path))
    return false;
  // The tests go from cheap to costly: the table of commands may have to be loaded, and the search
  // for a failure marker reads the disk. A JPEG name passes without a command of its own.
  if (!_lorvan_vfs_thumb_is_jpeg(info->path) && !find_thumbnailer(factory, info))
    return false;
  return ignore_failed || !lorvan_vfs_thumb_factory_has_failed_thumbnail(factory, info);
}

bool lorvan_vfs_thumb_factory_can_thumbnail(LorvanVfsThumbFactory *factory, const LorvanVfsInfo *info) {
  return lorvan_vfs_thumb_factory_can_thumbnail_fast(factory, info, false);
}

static Ref<GdkPixbuf> run_thumbnailer(LorvanVfsThumbFactory *self, const LorvanVfsInfo *info,
                                      const std::string &input, const std::string &output) {
  auto &factory = priv(self);
  // An internal factory gets no command, so only JPEG files, which generate_into sends elsewhere,
  // can succeed in it.
  const std::string *script = factory.internal_only ? nullptr : find_thumbnailer(self, info);
  if (!script)
    return nullptr;

  std::string command = thumbnailer_script_expand(*script, factory.width, factory.height, input, output);
  Ref<GdkPixbuf> pixbuf;
  if (lorvan_vfs_run_shell_command(command.c_str(), kThumbnailerNiceness, kThumbnailerSecondsAllowed))
    pixbuf = read_thumbnail(output);

  // A thumbnail that does not say what it shows would pass for valid for ever.
  bool usable = pixbuf && (_lorvan_vfs_thumb_is_valid(pixbuf, output.c_str(), info, true) ||
                           lorvan_vfs_thumb_factory_store_thumbnail_at(factory.width, factory.height, pixbuf,
                                                                       info, output.c_str(), nullptr));
  // Only the file is dropped. An image that was read but could not be stamped is still given back.
  if (!usable)
    unlink(output.c_str());
  return pixbuf;
}

// The camera's preview where it suits, or else the photograph.
static Ref<GdkPixbuf> generate_jpeg_into(LorvanVfsThumbFactory *self, const LorvanVfsInfo *info,
                                         const std::string &input, const std::string &output) {
  auto &factory = priv(self);
  // The first round takes the preview and gives null when that is missing or too small; the second
  // decodes the whole file. meta is built anew so that each round starts with its target set.
  for (bool use_embedded : {true, false}) {
    LorvanVfsJpegMetaInfo meta(info);
    meta.target_path = output.c_str();
    if (auto pixbuf = _lorvan_vfs_jpeg_thumbnail_new(input.c_str(), factory.width, factory.height,
                                                     use_embedded, meta)) {
      // Still set, so nothing was stored there. The temporary file is removed, or
      // generate_into_cache would rename an empty one into the cache.
      if (meta.target_path)
        unlink(meta.target_path);
      return pixbuf;
    }
  }
  return nullptr;
}

// Makes the thumbnail and, where that can be written, leaves it at `output`. The file manager decodes no
// image here, not even a camera's small preview, which may cost as much as any: a JPEG file goes to the
// thumbnailer like every image, and only its process, the internal factory, decodes.
static Ref<GdkPixbuf> generate_into(LorvanVfsThumbFactory *self, const LorvanVfsInfo *info,
                                    const std::string &input, const std::string &output) {
  if (priv(self).internal_only && _lorvan_vfs_thumb_is_jpeg(info->path))
    return generate_jpeg_into(self, info, input, output);
  return run_thumbnailer(self, info, input, output);
}

static Ref<GdkPixbuf> generate_into_cache(LorvanVfsThumbFactory *self, const LorvanVfsInfo *info,
                                          const std::string &input) {
  auto temporary = lorvan_vfs_thumb_factory_get_thumb_path(self, false, true, info, nullptr);
  if (!temporary)
    return nullptr;
  auto pixbuf = generate_into(self, info, input, *temporary);
  // rename puts the finished file in place in one step, so a reader sees the old thumbnail or the
  // new one. If it fails, the caller still gets the image.
  if (!pixbuf || rename(temporary->c_str(), place_in_cache(self, false, info).c_str()) != 0)
    unlink(temporary->c_str());
  // A null pixbuf stores the failure marker, which makes lorvan_vfs_thumb_factory_can_thumbnail
  // refuse the file until its time changes.
  if (!pixbuf)
    lorvan_vfs_thumb_factory_store_thumbnail(self, nullptr, info, nullptr);
  return pixbuf;
}

Ref<GdkPixbuf> lorvan_vfs_thumb_factory_generate_thumbnail_wmeta_at(LorvanVfsThumbFactory *factory,
                                                                    const LorvanVfsInfo *info,
                                                                    const char *output_path,
                                                                    LorvanVfsImageMetaData *meta_data) {
  g_return_val_if_fail(LORVAN_VFS_IS_THUMB_FACTORY(factory), nullptr);
  g_return_val_if_fail(info != NULL, nullptr);
  // Cleared before the return below, so the caller finds empty values for a file without a local
  // path or with a name that is not JPEG.
  if (meta_data)
    *meta_data = {};
  auto input = _lorvan_vfs_path_translate_dup_string(info->path, LORVAN_VFS_PATH_SCHEME_FILE, nullptr);
  if (!input)
    return nullptr;
  if (_lorvan_vfs_thumb_is_jpeg(info->path))
    _lorvan_vfs_jpeg_read_image_meta(input->c_str(), meta_data);

  auto pixbuf = output_path ? generate_into(factory, info, *input, output_path)
                            : generate_into_cache(factory, info, *input);
  int width = priv(factory).width, height = priv(factory).height;
  // What was stored may be larger than the box; only the image given back is scaled. For a box of
  // 160 by 120, an image of 240 by 160 is scaled, since 160 * 3 / 2 = 240, while one of 239 by 179
  // is returned as it is.
  if (pixbuf &&
      (gdk_pixbuf_get_width(pixbuf) >= width * 3 / 2 || gdk_pixbuf_get_height(pixbuf) >= height * 3 / 2))
    return scaled_with_options(zov_gdk_pixbuf_scale_ratio_rect(pixbuf, width, height), pixbuf);
  return pixbuf;
}

Ref<GdkPixbuf> lorvan_vfs_thumb_factory_generate_thumbnail_at(LorvanVfsThumbFactory *factory,
                                                              const LorvanVfsInfo *info,
                                                              const char *output_path) {
  return lorvan_vfs_thumb_factory_generate_thumbnail_wmeta_at(factory, info, output_path, nullptr);
}

Ref<GdkPixbuf> lorvan_vfs_thumb_factory_generate_thumbnail(LorvanVfsThumbFactory *factory,
                                                           const LorvanVfsInfo *info) {
  return lorvan_vfs_thumb_factory_generate_thumbnail_at(factory, info, nullptr);
}

bool lorvan_vfs_thumb_factory_store_thumbnail(LorvanVfsThumbFactory *factory, GdkPixbuf *pixbuf,
                                              const LorvanVfsInfo *info, GError **error) {
  g_return_val_if_fail(LORVAN_VFS_IS_THUMB_FACTORY(factory), false);
  // The null path means the cache: the folder of the box, or that of the failure markers when
  // pixbuf is null.
  return lorvan_vfs_thumb_factory_store_thumbnail_at(priv(factory).width, priv(factory).height, pixbuf, info,
                                                     nullptr, error);
}

Ref<GdkPixbuf> lorvan_vfs_thumb_factory_derive_thumbnail(LorvanVfsThumbFactory *factory,
                                                         const LorvanVfsInfo *info, const char *larger_path) {
  g_return_val_if_fail(LORVAN_VFS_IS_THUMB_FACTORY(factory), nullptr);
  g_return_val_if_fail(info != NULL, nullptr);
  // The larger thumbnail must still match the file, or an outdated image would be stored under a
  // new stamp.
  auto larger = load_valid(larger_path, info);
  if (!larger)
    return nullptr;
  auto thumbnail = zov_gdk_pixbuf_scale_down(larger, true, priv(factory).width, priv(factory).height);
  // The result goes unread, so the caller gets the image even if the cache cannot be written.
  lorvan_vfs_thumb_factory_store_thumbnail(factory, thumbnail, info, nullptr);
  return thumbnail;
}
