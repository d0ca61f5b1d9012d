// MD5 digests, which name thumbnail files.
#pragma once

#include "util/kit.h"

struct ZovMd5Digest {
  guchar bytes[16];
};

GType zov_md5_digest_get_type();

std::optional<ZovMd5Digest> zov_str_get_md5_digest(const char *contents);

// The text form is 32 lower-case hexadecimal digits; it is empty for a null argument.
std::string zov_str_get_md5_str(const char *contents);
std::string zov_md5_digest_to_str(const ZovMd5Digest *digest);
std::optional<ZovMd5Digest> zov_md5_str_to_digest(const char *str_digest);

guint zov_md5_digest_hash(gconstpointer digest);
gboolean zov_md5_digest_equal(gconstpointer digest1, gconstpointer digest2);
