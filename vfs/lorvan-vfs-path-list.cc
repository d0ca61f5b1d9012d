/*
 * Turns lists of counted paths into text and back, one identifier to a line, and wraps copying and
 * freeing so that a list can be boxed in a value.
 */
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-path.h"

GType lorvan_vfs_path_list_get_type() {
  static const GType type = g_boxed_type_register_static(
      "LorvanVfsPathList",
      [](gpointer list) -> gpointer {
        return lorvan_vfs_path_list_copy(static_cast<GList *>(list)).release();
      },
      [](gpointer list) { lorvan_vfs_path_list_free(static_cast<GList *>(list)); });
  return type;
}

LorvanVfsPathList lorvan_vfs_path_list_copy(const GList *path_list) {
  return LorvanVfsPathList::copy(path_list);
}

void lorvan_vfs_path_list_free(GList *path_list) {
  // The temporary takes over the caller's references and drops them, with the list, when the
  // statement ends.
  LorvanVfsPathList::adopt(path_list);
}

void lorvan_vfs_path_list_append(LorvanVfsPathList &path_list, LorvanVfsPath *path) {
  path_list.push_back(retain(path));
}

void lorvan_vfs_path_list_prepend(LorvanVfsPathList &path_list, LorvanVfsPath *path) {
  path_list.push_front(retain(path));
}

std::string lorvan_vfs_path_list_to_string(const GList *path_list) {
  std::string text;
  for (LorvanVfsPath *path : items<LorvanVfsPath>(path_list)) {
    if (!text.empty())
      text += '\n';
    // A newline inside a name is escaped as "%0A", so it cannot split an entry in two.
    text += lorvan_vfs_path_dup_uri(path);
  }
  return text;
}

// What is left of a line without its blanks, and without whatever follows a carriage return.
static std::string content_of(std::string_view line) {
  line = zov_str_trim_start(line);
  return zov_str_trim(line.substr(0, line.find('\r')));
}

LorvanVfsPathList lorvan_vfs_path_list_from_string(const char *text, GError **error) {
  LorvanVfsPathList paths;
  for (const std::string &line : split(text ? text : "", "\n")) {
    std::string identifier = content_of(line);
    if (line.starts_with('#') || identifier.size() < 2)
      continue;
    auto path = lorvan_vfs_path_new(identifier.c_str(), error);
    if (!path)
      return {};
    paths.push_back(std::move(path));
  }
  return paths;
}
