// One custom action, and the XML file that holds them all.
#pragma once

#include "util/kit.h"

// The kinds of files that an action applies to.
enum LorvanUcaTypes : unsigned {
  LORVAN_UCA_TYPE_DIRECTORIES = 1 << 0,
  LORVAN_UCA_TYPE_AUDIO_FILES = 1 << 1,
  LORVAN_UCA_TYPE_IMAGE_FILES = 1 << 2,
  LORVAN_UCA_TYPE_OTHER_FILES = 1 << 3,
  LORVAN_UCA_TYPE_TEXT_FILES = 1 << 4,
  LORVAN_UCA_TYPE_VIDEO_FILES = 1 << 5,
};
ZOV_FLAG_OPERATORS(LorvanUcaTypes)

// A text that was not given is empty.
struct LorvanUcaModelItem {
  std::string name;
  std::string description;
  std::string icon;  // a themed icon, or an absolute file name
  std::string command;
  Strings patterns;
  LorvanUcaTypes types{};
  std::string stock_id;  // of the icon, once it was asked for
};

// Splits "*.txt; *.md". No text at all stands for "*".
Strings lorvan_uca_parse_patterns(std::string_view text);

// Adds to `actions`. After a failure they hold the ones that came before the fault.
bool lorvan_uca_read_file(const char *filename, std::vector<LorvanUcaModelItem> &actions, GError **error);

std::string lorvan_uca_format_file(const std::vector<LorvanUcaModelItem> &actions);
