// Telling a type from the first bytes of a file: the rules of a "magic" file, and what passes for text.
#pragma once

#include "util/kit.h"

struct LorvanVfsMimeMagicMatchlet {
  int indent = 0;
  int offset = 0;
  int range_length = 1;
  std::string value;
  std::string mask;
};

struct LorvanVfsMimeMagicSection {
  std::string type;
  int priority = 0;
  std::vector<LorvanVfsMimeMagicMatchlet> matchlets;  // a tree, laid out by indent
};

struct LorvanVfsMimeMagic {
  const LorvanVfsMimeMagicSection *match(std::string_view data) const;

  std::vector<LorvanVfsMimeMagicSection> sections;  // in the order to be tried
  size_t max_extents = 0;
};

// Damaged sections are left out; a missing file has none.
LorvanVfsMimeMagic lorvan_vfs_mime_legacy_parse_magic(const std::string &filename);

// Whether the data, which may end in the middle of a character, looks like text.
bool lorvan_vfs_mime_text_heuristic(std::string_view data);
