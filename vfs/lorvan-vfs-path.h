// The name of a location, local or in the trash: an immutable, counted chain of names up to a root.
// Paths are shared freely between threads.
#pragma once

#include <atomic>

#include "util/kit.h"

constexpr size_t LORVAN_VFS_PATH_STRING_BUFFER_SIZE = 4096 + 1;
constexpr size_t LORVAN_VFS_PATH_URI_BUFFER_SIZE = 3 * 4096 + 1;
constexpr guint32 LORVAN_VFS_PATH_SCHEME_MASK = 0x40000000;

enum LorvanVfsPathScheme {
  LORVAN_VFS_PATH_SCHEME_FILE = 0,
  LORVAN_VFS_PATH_SCHEME_TRASH = LORVAN_VFS_PATH_SCHEME_MASK,
};

// The fields are private. The name follows them in the same allocation.
struct LorvanVfsPath {
  LorvanVfsPath *parent;
  std::atomic<guint32> ref_count;  // the scheme travels in one of its high bits
  std::atomic<guint32> type_hint;
};

GType lorvan_vfs_path_get_type();

LorvanVfsPath *lorvan_vfs_path_ref(LorvanVfsPath *path);
void lorvan_vfs_path_unref(LorvanVfsPath *path);
ZOV_COUNTED_BY(LorvanVfsPath, lorvan_vfs_path_ref, lorvan_vfs_path_unref)

// From an absolute local name, a file URI or a trash URI. "." and ".." are resolved as text.
Ref<LorvanVfsPath> lorvan_vfs_path_new(const char *identifier, GError **error);

// `name` is one component: not empty and without "/".
Ref<LorvanVfsPath> lorvan_vfs_path_relative(LorvanVfsPath *parent, const char *name);

Ref<LorvanVfsPath> lorvan_vfs_path_get_for_root();
Ref<LorvanVfsPath> lorvan_vfs_path_get_for_home();
Ref<LorvanVfsPath> lorvan_vfs_path_get_for_trash();

// A root is named "/".
inline const char *lorvan_vfs_path_get_name(const LorvanVfsPath *path) {
  return reinterpret_cast<const char *>(path + 1);
}

inline LorvanVfsPath *lorvan_vfs_path_get_parent(const LorvanVfsPath *path) {
  return path->parent;
}

inline bool lorvan_vfs_path_is_root(const LorvanVfsPath *path) {
  return path->parent == nullptr;
}

inline LorvanVfsPathScheme lorvan_vfs_path_get_scheme(const LorvanVfsPath *path) {
  return LorvanVfsPathScheme(path->ref_count.load(std::memory_order_relaxed) & LORVAN_VFS_PATH_SCHEME_MASK);
}

// The trash root, or anything below it.
inline bool lorvan_vfs_path_is_trash(const LorvanVfsPath *path) {
  return lorvan_vfs_path_get_scheme(path) == LORVAN_VFS_PATH_SCHEME_TRASH;
}

bool lorvan_vfs_path_is_home(const LorvanVfsPath *path);

// A path is not its own ancestor.
bool lorvan_vfs_path_is_ancestor(const LorvanVfsPath *path, const LorvanVfsPath *ancestor);

// The folder itself, or anything below it.
bool lorvan_vfs_path_lies_within(const LorvanVfsPath *path, const LorvanVfsPath *folder);

// Shaped for a GHashTable. The hash covers the last name only.
guint lorvan_vfs_path_hash(gconstpointer path);
gboolean lorvan_vfs_path_equal(gconstpointer a, gconstpointer b);

// For standard containers keyed by a path, borrowed or held. This hash covers the whole chain, so a table
// may hold the same name from any number of folders.
struct LorvanVfsPathHash {
  using is_transparent = void;
  size_t operator()(const LorvanVfsPath *path) const noexcept;
};

struct LorvanVfsPathEqual {
  using is_transparent = void;
  bool operator()(const LorvanVfsPath *a, const LorvanVfsPath *b) const {
    return lorvan_vfs_path_equal(a, b);
  }
};

// The last name, in UTF-8.
std::string lorvan_vfs_path_dup_display_name(const LorvanVfsPath *path);

// The names from the root down, whatever the scheme: see _lorvan_vfs_path_translate_dup_string().
std::string lorvan_vfs_path_dup_string(const LorvanVfsPath *path);
std::string lorvan_vfs_path_dup_uri(const LorvanVfsPath *path);

// The same into a buffer. These answer the length with its NUL, or -1 when it does not fit.
gssize lorvan_vfs_path_to_string(const LorvanVfsPath *path, char *buffer, size_t bufsize, GError **error);
gssize lorvan_vfs_path_to_uri(const LorvanVfsPath *path, char *buffer, size_t bufsize, GError **error);

// Translated to the file scheme, a trash path gives the place where the item really lies.
Ref<LorvanVfsPath> _lorvan_vfs_path_translate(LorvanVfsPath *path, LorvanVfsPathScheme scheme,
                                              GError **error);
std::optional<std::string> _lorvan_vfs_path_translate_dup_string(LorvanVfsPath *path,
                                                                 LorvanVfsPathScheme scheme, GError **error);

// lorvan_vfs_path_relative() for a name that is known to be sound.
Ref<LorvanVfsPath> _lorvan_vfs_path_child(LorvanVfsPath *parent, std::string_view name);

// `start` with the "/"-separated names of `components` below it.
Ref<LorvanVfsPath> _lorvan_vfs_path_new_from_components(LorvanVfsPath *start, std::string_view components);

// The d_type that a folder listing saw for this path; DT_UNKNOWN for any other.
inline guint32 _lorvan_vfs_path_get_type_hint(const LorvanVfsPath *path) {
  return path->type_hint.load(std::memory_order_relaxed);
}

inline void _lorvan_vfs_path_set_type_hint(LorvanVfsPath *path, guint32 type_hint) {
  path->type_hint.store(type_hint, std::memory_order_relaxed);
}

void _lorvan_vfs_path_init();
void _lorvan_vfs_path_shutdown();

// A list that holds its paths. Borrowed, or boxed in a value, it is a plain GList.
using LorvanVfsPathList = List<Ref<LorvanVfsPath>>;

GType lorvan_vfs_path_list_get_type();

LorvanVfsPathList lorvan_vfs_path_list_copy(const GList *path_list);
void lorvan_vfs_path_list_free(GList *path_list);
void lorvan_vfs_path_list_append(LorvanVfsPathList &path_list, LorvanVfsPath *path);
void lorvan_vfs_path_list_prepend(LorvanVfsPathList &path_list, LorvanVfsPath *path);

// The text form has one URI on each line. One bad line gives an error and the empty list.
std::string lorvan_vfs_path_list_to_string(const GList *path_list);
LorvanVfsPathList lorvan_vfs_path_list_from_string(const char *text, GError **error);
