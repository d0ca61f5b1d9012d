/*
 * Computes MD5 checksums of strings and converts them between text of 32 digits and 16 raw bytes.
 * The raw form is registered as a GLib boxed type and has hash and equality functions of the kind
 * a GHashTable takes.
 */
#include "util/zov-md5.h"

static ZovMd5Digest *zov_md5_digest_copy(const ZovMd5Digest *digest) {
  return new ZovMd5Digest(*digest);
}

static void zov_md5_digest_free(ZovMd5Digest *digest) {
  delete digest;
}

G_DEFINE_BOXED_TYPE(ZovMd5Digest, zov_md5_digest, zov_md5_digest_copy, zov_md5_digest_free)

std::string zov_str_get_md5_str(const char *contents) {
  g_return_val_if_fail(contents != NULL, "");
  return take_string(g_compute_checksum_for_string(G_CHECKSUM_MD5, contents, -1));
}

std::optional<ZovMd5Digest> zov_str_get_md5_digest(const char *contents) {
  g_return_val_if_fail(contents != NULL, std::nullopt);
  return zov_md5_str_to_digest(zov_str_get_md5_str(contents).c_str());
}

std::string zov_md5_digest_to_str(const ZovMd5Digest *digest) {
  g_return_val_if_fail(digest != NULL, "");
  std::string text;
  for (guchar byte : digest->bytes)
    text += strprintf("%02x", byte);
  return text;
}

std::optional<ZovMd5Digest> zov_md5_str_to_digest(const char *str_digest) {
  g_return_val_if_fail(str_digest != NULL, std::nullopt);
  g_return_val_if_fail(strlen(str_digest) == 32, std::nullopt);
  ZovMd5Digest digest;
  for (guchar &byte : digest.bytes) {
    // Two digits make a byte: "a7" gives 10 * 16 + 7 = 167.
    byte = g_ascii_xdigit_value(str_digest[0]) * 16 + g_ascii_xdigit_value(str_digest[1]);
    str_digest += 2;
  }
  return digest;
}

guint zov_md5_digest_hash(gconstpointer digest) {
  g_return_val_if_fail(digest != NULL, 0);
  // MD5 spreads its bits evenly, so the first four bytes serve as the hash; equal digests share
  // them.
  guint32 first_word;
  memcpy(&first_word, digest, sizeof first_word);
  return first_word;
}

gboolean zov_md5_digest_equal(gconstpointer digest1, gconstpointer digest2) {
  // Two null pointers are equal; a null and a digest are not.
  return digest1 == digest2 || (digest1 && digest2 && memcmp(digest1, digest2, sizeof(ZovMd5Digest)) == 0);
}
