// What the headers of an image file tell of it without decoding it: its format and size, and what its
// decoder would have to work through. The bytes may be hostile: whatever they claim, reading them costs
// little, and whatever does not fit is passed over.
#pragma once

#include "util/kit.h"

struct ZovImageSize {
  int width;
  int height;
};

// The most of an image file that is worked through before its pixels: its header must tell the size within
// it, and a PNG image must begin its pixels within it, since the decoder keeps every chunk before them.
constexpr guint64 kLargestImageHeader = 1 << 20;

struct ZovImageHeader {
  GdkPixbufFormat *format = nullptr;  // none for what is no image, or one whose size no header tells
  ZovImageSize size{};
  // Whether a decoder would work through more than kLargestImageHeader before the pixels.
  bool decoding_is_unbounded = false;
  // What a decoder ends up decoding, with where it lies in the bytes: the image itself, or the one inside it
  // that its decoder hands on to whichever decoder that image's bytes call for, as an Apple icon's does.
  GdkPixbufFormat *decoded_format = nullptr;
  guint64 decoded_offset = 0;
  guint64 decoded_length = G_MAXUINT64;
};

// The bytes of an image: of an open file, read only as far as they are asked for, or of one read whole, or
// a part of either, such as an image inside another.
class ZovImageBytes {
 public:
  ZovImageBytes(int file, guint64 length) : file_(file), length_(length) {}
  explicit ZovImageBytes(std::string_view data) : data_(data), whole_(true), length_(data.size()) {}

  guint64 length() const { return length_; }

  // At most `length` bytes from the start, fewer at the end.
  std::string_view first(size_t length);

  // `length` bytes at `offset`, which need not have been read: the bytes in between are skipped.
  std::optional<std::string> at(guint64 offset, size_t length);

  // The bytes from `offset` on, at most `length` of them.
  ZovImageBytes part(guint64 offset, guint64 length) const;

 private:
  int file_ = -1;
  std::string_view data_;
  bool whole_ = false;
  guint64 base_ = 0;
  guint64 length_ = 0;
  std::string head_;
  bool ended_ = false;
};

// By the first bytes, and where they tell nothing, by `filename`. Reads about the first megabyte at most,
// and a few bytes of each part skipped beyond it.
ZovImageHeader zov_image_header_read(ZovImageBytes &bytes, const char *filename);

std::string zov_image_format_name(GdkPixbufFormat *format);

// The size that the header at the start of an image of `format` ("gif", "bmp", "tga", "pnm", "ico", "ani",
// "webp" or "svg", by its text) tells, from `head`, the bytes that are at hand, which may end anywhere:
// none unless the whole header is among them and tells a size. A drawing's size is that of its root
// element, and none when it gives none.
std::optional<ZovImageSize> zov_image_size_from_head(std::string_view format, std::string_view head);

// The format that the first few KiB, or where they tell nothing, `filename` call for, without reading any
// header: what an image loader would recognise the file as.
GdkPixbufFormat *zov_image_format_guess(ZovImageBytes &bytes, const char *filename);
