// Makes the thumbnail of one image. As a process of its own, within limits, a hostile image can only harm
// this one, and not for long.
#include <sys/resource.h>

#include "commands/commands.h"
#include "util/zov-pixbuf.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

// A decoder's cost cannot be told from the file: a drawing of a few hundred bytes may compute for ever, or
// a text of a megabyte fill gigabytes. The kernel stops this process where no real image goes.
//
// Processor time: a 48-megapixel photograph takes 0.4 s, and a real drawing or image rarely a tenth of that;
// beyond this, the process is killed.
constexpr rlim_t kProcessorSecondsAllowed = 5;
// Memory: the data that the process may write, its heap, anonymous mappings and thread stacks. A small
// drawing takes some 30 MiB of it, a 48-megapixel photograph 170 MiB and one of 144 megapixels 440 MiB;
// this leaves room for those, while a process of this size hardly hurts a desktop. Beyond it, allocations
// fail and the process ends. The whole address space would be the wrong measure: each thread of a decoder
// reserves 64 MiB of it for its allocations, so that a drawing with a blur, drawn by fifteen threads,
// reserves more than a gigabyte while it writes a hundred megabytes.
constexpr rlim_t kDataAllowed = rlim_t(1) << 30;

static void limit_this_process() {
  auto limit = [](int resource, rlim_t value) {
    struct rlimit bound = {value, value};
    setrlimit(resource, &bound);
  };
  // At an equal soft and hard limit the kernel kills at once, with no signal to be caught.
  limit(RLIMIT_CPU, kProcessorSecondsAllowed);
#ifndef __SANITIZE_ADDRESS__  // whose shadow of all memory maps terabytes at the start
  limit(RLIMIT_DATA, kDataAllowed);
#endif
  // A decoder that fails to allocate aborts, and its image is not worth a core file of a gigabyte.
  limit(RLIMIT_CORE, 0);
}

static bool make_thumbnail(const char *program, const char *input, const char *output, long width,
                           long height) {
  auto path = lorvan_vfs_path_new(take_string(g_canonicalize_filename(input, nullptr)).c_str(), nullptr);
  auto info = path ? _lorvan_vfs_info_new_for_path(path, nullptr) : nullptr;
  if (info && g_str_equal(lorvan_vfs_mime_info_get_name(info->mime_info), "image/jpeg")) {
    auto factory = lorvan_vfs_thumb_factory_new_for_size(width, height, true);
    if (lorvan_vfs_thumb_factory_generate_thumbnail_at(factory, info, output) &&
        g_file_test(output, G_FILE_TEST_EXISTS))
      return true;
  }

  Owned<GError> error;
  std::pair<int, int> image_size;
  auto pixbuf = zov_gdk_pixbuf_new_from_file_at_max_size(input, width, height, true, out(error), &image_size);
  if (!pixbuf) {
    g_printerr("%s: %s.\n", program, error->message);
    return false;
  }
  pixbuf = adopt(gdk_pixbuf_apply_embedded_orientation(pixbuf));
  // Whoever reads no header of this format learns the size here, since the image has been decoded anyway.
  if (lorvan_vfs_thumb_save_png(pixbuf, info, output, out(error), image_size))
    return true;
  g_printerr(
      "%s: Failed to write PNG thumb of size %dx%d (aim was %ldx%ld) in file %s generated from file %s: %s\n",
      program, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), width, height, output, input,
      error->message);
  return false;
}

int lorvan_vfs_pixbuf_thumbnailer_main(int argc, char **argv) {
  if (argc != 4 && argc != 5) {
    g_printerr("Usage: %s <width> <input-file> <output-file> [<height>]\n", argv[0]);
    return EXIT_FAILURE;
  }
  long width = strtol(argv[1], nullptr, 10);
  long height = argc == 5 ? strtol(argv[4], nullptr, 10) : width;
  if (std::min(width, height) < 1 || std::max(width, height) > kLargestThumbnailSide) {
    g_printerr("%s: Invalid size %ldx%ld.\n", argv[0], width, height);
    return EXIT_FAILURE;
  }

  limit_this_process();
  lorvan_vfs_init();
  bool made = make_thumbnail(argv[0], argv[2], argv[3], width, height);
  lorvan_vfs_shutdown();
  return made ? EXIT_SUCCESS : EXIT_FAILURE;
}
