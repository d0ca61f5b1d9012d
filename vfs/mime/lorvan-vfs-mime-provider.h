// Answers questions about MIME types from the "mime" folder of one data directory. The names that it gives
// are its own. It is used by one thread at a time.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanVfsMimeProvider, lorvan_vfs_mime_provider, LORVAN_VFS, MIME_PROVIDER,
                           GObject)

struct LorvanVfsMimeProviderClass {
  GObjectClass parent_class;

  // The type of the best magic match, and that match's priority.
  const char *(*lookup_data)(LorvanVfsMimeProvider *provider, std::string_view data, int *priority);

  // By a pattern without wildcards, by the end of a name from a stop character on, by any other pattern.
  const char *(*lookup_literal)(LorvanVfsMimeProvider *provider, const char *filename);
  const char *(*lookup_suffix)(LorvanVfsMimeProvider *provider, const char *suffix, bool ignore_case);
  const char *(*lookup_glob)(LorvanVfsMimeProvider *provider, const char *filename);

  const char *(*lookup_alias)(LorvanVfsMimeProvider *provider, const char *alias);

  // Gives the number of direct parents that it wrote.
  size_t (*get_parents)(LorvanVfsMimeProvider *provider, const char *mime_type, const char **parents,
                        size_t max_parents);

  // The characters with which suffixes begin.
  std::string (*get_stop_characters)(LorvanVfsMimeProvider *provider);

  // How much of the beginning of a file the magic can examine.
  size_t (*get_max_buffer_extents)(LorvanVfsMimeProvider *provider);
};

// Bytes that a file of some type has at one of `range_length` positions from `offset` on.
struct LorvanVfsMimePattern {
  bool occurs_in(std::string_view data) const;

  size_t offset = 0;
  size_t range_length = 1;
  std::string_view value;
  std::string_view mask;  // the bits of the value that count; empty for all
};
