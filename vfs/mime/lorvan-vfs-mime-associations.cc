#include "vfs/mime/lorvan-vfs-mime-associations.h"

#include <algorithm>

#include "util/zov-string.h"

static bool ends_value(char character) {
  return character == ' ' || g_ascii_iscntrl(character);
}

LorvanVfsMimeAssociations lorvan_vfs_mime_associations_parse(
    std::string_view text, const std::function<std::string(const std::string &)> &canonical_type) {
  LorvanVfsMimeAssociations associations;
  for (const std::string &indented : split(text, "\n")) {
    std::string_view line = zov_str_trim_start(indented);
    auto equals = std::ranges::find(line, '=');
    if (equals == line.end() || !g_ascii_islower(line.front()))
      continue;

    Strings ids = split({equals + 1, std::find_if(equals, line.end(), ends_value)}, ";");
    std::erase(ids, "");
    std::string type(line.begin(), equals);
    if (!ids.empty())
      associations[canonical_type ? canonical_type(type) : type] = std::move(ids);
  }
  return associations;
}

std::string lorvan_vfs_mime_associations_format(const LorvanVfsMimeAssociations &associations) {
  std::string text = "[Default Applications]\n";
  for (const auto &[type, ids] : associations) {
    if (!ids.empty())
      text += type + "=" + join(ids, ";") + "\n";
  }
  return text;
}

bool lorvan_vfs_mime_associations_refresh(const std::string &folder, GError **error) {
  Strings command = {kDesktopDatabaseUpdater, folder};
  return g_spawn_sync(nullptr, c_strings(command).data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                      nullptr, nullptr, nullptr, error);
}
