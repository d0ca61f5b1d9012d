// Images that a file or a setting names, such as a launcher's icon, decoded in a child process of the
// program and never in its own. How long a decoder takes, or how much memory it wants, cannot be told from a
// file's bytes: a drawing of a few hundred bytes may run for ever. The child runs under limits of processor
// time and address space, is killed when it overruns them or takes too long, and serves one image after
// another, so that a folder of launchers starts one process and not one each.
//
// The window never waits for it: an image that is not at hand is asked for, and the caller draws something
// else until the "decoded" signal of zov_icon_decoder() says that it may be had. Main thread only.
#pragma once

#include "util/kit.h"

// The program that serves, as main sets it at start-up: the program's own executable, with the internal
// command that calls zov_icon_decoder_serve(). Until it is set, no image is decoded.
void zov_icon_decoder_set_program(const Strings &argv);

// Emits "decoded", with no arguments, once the main loop is idle after new images came.
GObject *zov_icon_decoder();

// The image in `filename` that fits the box, keeping its ratio (smaller raster images keep their size), if
// it was decoded before from the file as it now is; otherwise none, and unless the file was refused as it
// now is, a decoding is asked for. A file is refused when it is no regular file, too long to be an icon, of
// no known format, too large, damaged, or too costly to decode: it is reported once, and remembered until it
// changes.
Ref<GdkPixbuf> zov_icon_decoder_lookup(const char *filename, int width, int height);

// Whether `filename` was refused, as it now is.
bool zov_icon_decoder_is_refused(const char *filename);

// Whether `filename` may be shown as an icon, as far as that can be told without decoding it: a regular
// file, not too long, whose first bytes an image loader would recognise, and not refused before as it now is.
// One that may not is refused as zov_icon_decoder_lookup() refuses it.
bool zov_icon_decoder_may_decode(const char *filename);

// The limits of the child, chosen well above what any real icon costs (a few hundredths of a second and
// a few MiB) and far below what would hurt the desktop.
struct ZovIconDecoderLimits {
  int cpu_seconds = 2;             // each image
  guint wall_milliseconds = 5000;  // each image, as the parent counts it, since sleeping costs no CPU
  guint64 address_space = guint64(512) << 20;  // beyond what the child held when it began to serve
};

// For tests: other limits for the children started from now on.
void zov_icon_decoder_set_limits(const ZovIconDecoderLimits &limits);

// What the decoder has done so far, for tests and measurements.
struct ZovIconDecoderCounts {
  int children_started = 0;
  int children_killed = 0;
  int images_decoded = 0;
  int images_refused = 0;
};
ZovIconDecoderCounts zov_icon_decoder_counts();

// Whether nothing waits to be decoded and nothing is being decoded. For tests.
bool zov_icon_decoder_is_idle();

// Forgets every decoded and refused image, and ends the child. For tests.
void zov_icon_decoder_reset();

// The child's side: applies the limits that `argv` of the program names, then answers the requests on
// `input` until it ends. Returns the exit status.
int zov_icon_decoder_serve(int argc, char **argv, int input, int output);
