/*
 * Looks for a page's HTML file by locale and returns the first readable one as a URI.
 */
#include "util/zov-manual.h"

#include <clocale>

#include "util/zov-setup.h"

std::optional<std::string> zov_manual_page_uri(const char *page) {
  std::string locale = optional_string(setlocale(LC_MESSAGES, nullptr)).value_or("C");
  std::string filename;
  // A locale of "de_AT.UTF-8" tries that folder, then "de", then "C".
  for (const std::string &folder : Strings{locale, locale.substr(0, locale.find('_')), "C"}) {
    filename = join_path(zov_get_data_dir(), strprintf("doc/Varnholt/html/%s/%s.html", folder.c_str(), page));
    if (access(filename.c_str(), R_OK) == 0)
      return take_optional(g_filename_to_uri(filename.c_str(), nullptr, nullptr));
  }
  g_warning("Failed to access help file %s", filename.c_str());
  return std::nullopt;
}
