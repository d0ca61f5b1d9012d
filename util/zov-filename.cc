#include "util/zov-filename.h"

std::string zov_filename_folder(const std::string &filename) {
  return take_string(g_path_get_dirname(filename.c_str()));
}

std::string zov_filename_display(const std::string &filename) {
  return take_string(g_filename_display_name(filename.c_str()));
}

std::optional<std::string> zov_find_program(const std::string &name) {
  return take_optional(g_find_program_in_path(name.c_str()));
}
