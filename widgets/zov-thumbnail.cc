#include "widgets/zov-thumbnail.h"

#include <sys/stat.h>

#include <cerrno>

#include "util/vusk-files.h"
#include "util/zov-filename.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-md5.h"
#include "util/zov-pixbuf.h"
#include "util/zov-replace-file.h"
#include "util/zov-string.h"

constexpr char kUriChunk[] = "tEXt::Thumb::URI";
constexpr char kTimeChunk[] = "tEXt::Thumb::MTime";
constexpr time_t kAnyTime = -1;

static std::nullptr_t fail(GError **error, int error_number) {
  g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(error_number), g_strerror(error_number));
  return nullptr;
}

static std::string thumbnail_path_for(const char *uri, int size) {
  return strprintf("%s/.thumbnails/%s/%s.png", vusk_home_dir(),
                   size == kNormalThumbnailSize ? "normal" : "large", zov_str_get_md5_str(uri).c_str());
}

Ref<GdkPixbuf> _zov_thumbnail_load_checked(const char *thumbnail_path, const char *uri, time_t mtime,
                                           GError **error) {
  auto thumbnail = adopt(gdk_pixbuf_new_from_file(thumbnail_path, error));
  if (!thumbnail)
    return nullptr;
  const char *stored_time = gdk_pixbuf_get_option(thumbnail, kTimeChunk);
  if (!stored_time || !zov_str_equal(gdk_pixbuf_get_option(thumbnail, kUriChunk), uri) ||
      (mtime != kAnyTime && g_ascii_strtoull(stored_time, nullptr, 10) != guint64(mtime)))
    return fail(error, ENOENT);
  return thumbnail;
}

Ref<GdkPixbuf> _zov_thumbnail_lookup_for_uri(const char *uri, int size, GError **error) {
  return _zov_thumbnail_load_checked(thumbnail_path_for(uri, size).c_str(), uri, kAnyTime, error);
}

static bool save(GdkPixbuf *image, const std::string &path, const char *uri, time_t mtime, GError **error) {
  Owned<char> png;
  gsize length = 0;
  if (!gdk_pixbuf_save_to_buffer(image, out(png), &length, "png", error, kUriChunk, uri, kTimeChunk,
                                 std::to_string(gulong(mtime)).c_str(), "tEXt::Software", "Varnholt 1.0.2",
                                 nullptr))
    return false;
  if (g_mkdir_with_parents(zov_filename_folder(path).c_str(), S_IRWXU) < 0) {
    fail(error, errno);
    return false;
  }
  return zov_replace_file(path, {png.get(), length}, error,
                          {.new_file_mode = S_IRUSR | S_IWUSR, .follow_link = false, .durable = false});
}

static Ref<GdkPixbuf> lookup_or_create(const char *path, int size, GError **error,
                                       Ref<GdkPixbuf> (*decode)(const char *, int, GError **)) {
  struct stat status;
  if (stat(path, &status) < 0)
    return decode(path, size, error);  // which tells why, as it would of any other failure
  auto uri = own(g_filename_to_uri(path, nullptr, error));
  if (!uri)
    return nullptr;

  std::string thumbnail_path = thumbnail_path_for(uri.get(), size);
  if (auto cached = _zov_thumbnail_load_checked(thumbnail_path.c_str(), uri.get(), status.st_mtime, nullptr))
    return cached;

  auto image = decode(path, size, error);
  if (Owned<GError> failure; image && !save(image, thumbnail_path, uri.get(), status.st_mtime, out(failure)))
    g_warning("Failed to save generated thumbnail for \"%s\" to \"%s\": %s", path, thumbnail_path.c_str(),
              failure->message);
  return image;
}

Ref<GdkPixbuf> _zov_thumbnail_lookup_or_create_for_path(const char *path, int size, GError **error) {
  return lookup_or_create(path, size, error, [](const char *image, int box, GError **failure) {
    return zov_gdk_pixbuf_new_from_file_at_max_size(image, box, box, true, failure);
  });
}

Ref<GdkPixbuf> _zov_thumbnail_lookup_for_icon_file(const char *path, int size) {
  if (!g_path_is_absolute(path))
    return nullptr;
  return lookup_or_create(path, size, nullptr, [](const char *image, int box, GError **) {
    return zov_icon_decoder_lookup(image, box, box);
  });
}
