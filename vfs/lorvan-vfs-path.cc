/*
 * Builds, compares and prints paths, which are chains of counted records that point from the last
 * name up to a root. Text is first made canonical, then walked name by name from the file or trash
 * root, and _lorvan_vfs_path_child() supplies the record for each step. That function hands out
 * the shared records of the home chain where they fit, which saves memory and lets some checks
 * compare pointers. The roots and the home chain are made by _lorvan_vfs_path_init(), which must
 * run before any path is parsed.
 */
#include "vfs/lorvan-vfs-path.h"

#include <algorithm>
#include <cstring>

#include "util/zov-filename.h"
#include "util/zov-string.h"
#include "vfs/jobs/lorvan-vfs-trash.h"
#include "vfs/lorvan-vfs-util.h"

constexpr std::string_view kTrashPrefix = "trash:";
// "/" is here so that separators stay readable. "%" is not, so a literal one becomes "%25" and
// decoding gives back the same name.
constexpr std::string_view kUnescapedPunctuation = "!$&'()*+,-./:=@_~";

// The root, then each folder down to the home folder. Every path through them shares these very records.
static std::vector<LorvanVfsPath *> home_components;
static LorvanVfsPath *trash_root;

G_DEFINE_BOXED_TYPE(LorvanVfsPath, lorvan_vfs_path, lorvan_vfs_path_ref, lorvan_vfs_path_unref)

static LorvanVfsPath *new_record(LorvanVfsPath *parent, LorvanVfsPathScheme scheme, std::string_view name) {
  // One block holds the record, the name and its final NUL, so a single g_free() releases all of
  // it.
  void *memory = g_malloc(sizeof(LorvanVfsPath) + name.size() + 1);
  // The child owns a reference to its parent. The count starts at one with the scheme bit beside
  // it, so a new trash record holds 0x40000001.
  auto *path = new (memory) LorvanVfsPath{retain(parent).release(), 1u | scheme, DT_UNKNOWN};
  auto *inline_name = reinterpret_cast<char *>(path + 1);
  // copy() returns the number of bytes copied, which is just where the NUL belongs.
  inline_name[name.copy(inline_name, name.size())] = '\0';
  return path;
}

LorvanVfsPath *lorvan_vfs_path_ref(LorvanVfsPath *path) {
  // Relaxed order is enough, since the caller already holds a reference that keeps the record
  // alive.
  path->ref_count.fetch_add(1, std::memory_order_relaxed);
  return path;
}

void lorvan_vfs_path_unref(LorvanVfsPath *path) {
  // fetch_sub() gives the value before the decrement, so 1 without the scheme bit means that the
  // last reference is gone. Freeing a record also ends its hold on the parent, which the next
  // round drops. A loop does this without recursion, however deep the chain. Null is accepted.
  while (path &&
         (path->ref_count.fetch_sub(1, std::memory_order_acq_rel) & ~LORVAN_VFS_PATH_SCHEME_MASK) == 1)
    g_free(std::exchange(path, path->parent));
}

void _lorvan_vfs_path_init() {
  home_components = {new_record(nullptr, LORVAN_VFS_PATH_SCHEME_FILE, "/")};
  for (const std::string &name : split(lorvan_vfs_canonicalize_filename(g_get_home_dir()), "/")) {
    // A home folder of "/home/u" gives the records "/", "home" and "u". If it is "/" itself, the
    // root is the sole record and serves as both front and back.
    if (!name.empty())
      home_components.push_back(new_record(home_components.back(), LORVAN_VFS_PATH_SCHEME_FILE, name));
  }
  trash_root = new_record(nullptr, LORVAN_VFS_PATH_SCHEME_TRASH, "/");
}

void _lorvan_vfs_path_shutdown() {
  // This drops just the references that the vector holds. A record lives on while a child or a
  // path held elsewhere still refers to it.
  for (LorvanVfsPath *component : std::exchange(home_components, {}))
    lorvan_vfs_path_unref(component);
  lorvan_vfs_path_unref(std::exchange(trash_root, nullptr));
}

Ref<LorvanVfsPath> lorvan_vfs_path_get_for_root() {
  return retain(home_components.front());
}

Ref<LorvanVfsPath> lorvan_vfs_path_get_for_home() {
  return retain(home_components.back());
}

Ref<LorvanVfsPath> lorvan_vfs_path_get_for_trash() {
  return retain(trash_root);
}

Ref<LorvanVfsPath> _lorvan_vfs_path_child(LorvanVfsPath *parent, std::string_view name) {
  // Comparing the parent by pointer is enough, because a walk from the file root meets these same
  // records at each step. A trash path with the same names has other parents and does not match.
  for (LorvanVfsPath *component : home_components) {
    if (component->parent == parent && name == lorvan_vfs_path_get_name(component))
      return retain(component);
  }
  // The new record inherits its parent's scheme, so a whole chain has one scheme.
  return adopt(new_record(parent, lorvan_vfs_path_get_scheme(parent), name));
}

Ref<LorvanVfsPath> lorvan_vfs_path_relative(LorvanVfsPath *parent, const char *name) {
  g_return_val_if_fail(parent != NULL, nullptr);
  g_return_val_if_fail(name != NULL, nullptr);
  g_return_val_if_fail(*name != '\0', nullptr);
  g_return_val_if_fail(strchr(name, '/') == NULL, nullptr);
  return _lorvan_vfs_path_child(parent, name);
}

Ref<LorvanVfsPath> _lorvan_vfs_path_new_from_components(LorvanVfsPath *start, std::string_view components) {
  auto path = retain(start);
  // Empty names are skipped. "/a//b" gives "a" from offset 1 and "b" from offset 4, and nothing
  // for the empty stretches at 0 and 3. min() turns "no more slashes" into the end of the text.
  for (size_t begin = 0; begin < components.size();) {
    size_t end = std::min(components.find('/', begin), components.size());
    if (end > begin)
      path = _lorvan_vfs_path_child(path, components.substr(begin, end - begin));
    begin = end + 1;
  }
  return path;
}

static Ref<LorvanVfsPath> parse_below(LorvanVfsPath *root, const char *filename) {
  return _lorvan_vfs_path_new_from_components(root, lorvan_vfs_canonicalize_filename(filename));
}

Ref<LorvanVfsPath> lorvan_vfs_path_new(const char *identifier, GError **error) {
  g_return_val_if_fail(identifier != NULL, nullptr);
  if (*identifier == '/')
    return parse_below(home_components.front(), identifier);

  LorvanVfsPath *root = home_components.front();
  std::string uri = identifier;
  if (uri.starts_with(kTrashPrefix)) {
    root = trash_root;
    uri.replace(0, uri.find_first_not_of('/', kTrashPrefix.size()), "file:///");
  }
  if (auto filename = own(g_filename_from_uri(uri.c_str(), nullptr, nullptr)))
    return parse_below(root, filename.get());

  g_set_error(error, G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI, _("The URI \"%s\" is invalid"),
              zov_str_make_valid(identifier).c_str());
  return nullptr;
}

bool lorvan_vfs_path_is_home(const LorvanVfsPath *path) {
  g_return_val_if_fail(path != NULL, false);
  // A pointer comparison will do, because _lorvan_vfs_path_child() returns the shared record for
  // the home folder instead of making a second one.
  return path == home_components.back();
}

bool lorvan_vfs_path_is_ancestor(const LorvanVfsPath *path, const LorvanVfsPath *ancestor) {
  g_return_val_if_fail(path != NULL, false);
  g_return_val_if_fail(ancestor != NULL, false);
  for (path = path->parent; path; path = path->parent) {
    if (lorvan_vfs_path_equal(path, ancestor))
      return true;
  }
  return false;
}

bool lorvan_vfs_path_lies_within(const LorvanVfsPath *path, const LorvanVfsPath *folder) {
  return lorvan_vfs_path_equal(path, folder) || lorvan_vfs_path_is_ancestor(path, folder);
}

guint lorvan_vfs_path_hash(gconstpointer path) {
  auto *record = static_cast<const LorvanVfsPath *>(path);
  const char *name = lorvan_vfs_path_get_name(record);
  // The first byte is taken before the loop, so the name must not be empty. In the file scheme
  // "ab" gives 97 * 31 + 98 = 3105.
  guint hash = guint(lorvan_vfs_path_get_scheme(record)) + static_cast<signed char>(*name);
  while (*++name)
    hash = hash * 31 + static_cast<signed char>(*name);
  return hash;
}

size_t LorvanVfsPathHash::operator()(const LorvanVfsPath *path) const noexcept {
  constexpr size_t kLargePrime = 1000003;
  size_t hash = 0;
  // Multiplying between the steps makes the order of the names count, so "/a/b" and "/b/a" are
  // told apart.
  for (; path; path = path->parent)
    hash = hash * kLargePrime + lorvan_vfs_path_hash(path);
  return hash;
}

gboolean lorvan_vfs_path_equal(gconstpointer path_a, gconstpointer path_b) {
  auto *a = static_cast<const LorvanVfsPath *>(path_a);
  auto *b = static_cast<const LorvanVfsPath *>(path_b);
  if (lorvan_vfs_path_get_scheme(a) != lorvan_vfs_path_get_scheme(b))
    return false;
  // The walk ends early once both chains reach the same record, as everything above it is shared.
  // If one chain is shorter, its null parent ends the comparison as unequal. Both arguments must
  // be non-null.
  for (; a != b; a = a->parent, b = b->parent) {
    if (!a || !b || strcmp(lorvan_vfs_path_get_name(a), lorvan_vfs_path_get_name(b)) != 0)
      return false;
  }
  return true;
}

std::string lorvan_vfs_path_dup_display_name(const LorvanVfsPath *path) {
  return zov_filename_display(lorvan_vfs_path_get_name(path));
}

std::string lorvan_vfs_path_dup_string(const LorvanVfsPath *path) {
  size_t length = 0;
  // The root adds nothing: "/home/u" counts 2 for "u" and 5 for "home", 7 in all. For a root the
  // length stays 0, and the minimum of one slash below is its text.
  for (auto *step = path; step->parent; step = step->parent)
    length += 1 + strlen(lorvan_vfs_path_get_name(step));

  // The chain runs from the leaf up, so the names are put between the slashes from the end.
  std::string text(std::max<size_t>(length, 1), '/');
  for (auto *step = path; step->parent; step = step->parent) {
    std::string_view name = lorvan_vfs_path_get_name(step);
    // With "/home/u", length falls from 7 to 5 and "u" goes to offset 6, then it falls to 0 and
    // "home" goes to offset 1.
    length -= 1 + name.size();
    name.copy(&text[length + 1], name.size());
  }
  return text;
}

static std::string _lorvan_vfs_path_escape_uri(std::string uri, std::string_view names) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  uri.reserve(uri.size() + names.size());
  // Bytes are escaped one at a time and must be unsigned for the shift to give a valid index. A
  // space becomes "%20", and a two-byte UTF-8 character becomes two escapes.
  for (guchar byte : names) {
    if (g_ascii_isalnum(byte) || kUnescapedPunctuation.find(byte) != std::string_view::npos)
      uri += byte;
    else
      uri += {'%', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
  }
  return uri;
}

std::string lorvan_vfs_path_dup_uri(const LorvanVfsPath *path) {
  g_return_val_if_fail(path != NULL, "");
  return _lorvan_vfs_path_escape_uri(lorvan_vfs_path_is_trash(path) ? "trash://" : "file://",
                                     lorvan_vfs_path_dup_string(path));
}

static gssize fill_buffer(const std::string &text, char *buffer, size_t bufsize, const char *too_long,
                          GError **error) {
  // The NUL needs a byte too: a text of 5 bytes fits a buffer of 6, and 6 is returned. On failure
  // the buffer is left untouched.
  if (text.size() >= bufsize) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG, too_long);
    return -1;
  }
  return g_strlcpy(buffer, text.c_str(), bufsize) + 1;
}

gssize lorvan_vfs_path_to_string(const LorvanVfsPath *path, char *buffer, size_t bufsize, GError **error) {
  g_return_val_if_fail(buffer != NULL, -1);
  g_return_val_if_fail(bufsize > 0, -1);
  g_return_val_if_fail(error == NULL || *error == NULL, -1);
  return fill_buffer(lorvan_vfs_path_dup_string(path), buffer, bufsize, _("Path too long to fit into buffer"),
                     error);
}

gssize lorvan_vfs_path_to_uri(const LorvanVfsPath *path, char *buffer, size_t bufsize, GError **error) {
  g_return_val_if_fail(path != NULL, -1);
  g_return_val_if_fail(buffer != NULL, -1);
  g_return_val_if_fail(error == NULL || *error == NULL, -1);
  return fill_buffer(lorvan_vfs_path_dup_uri(path), buffer, bufsize, _("URI too long to fit into buffer"),
                     error);
}

std::optional<std::string> _lorvan_vfs_path_translate_dup_string(LorvanVfsPath *path,
                                                                 LorvanVfsPathScheme scheme, GError **error) {
  if (lorvan_vfs_path_get_scheme(path) == scheme)
    return lorvan_vfs_path_dup_string(path);
  // Only trash to file can be translated. A local path has no counterpart in the trash scheme, so
  // that direction fails with EINVAL.
  if (scheme == LORVAN_VFS_PATH_SCHEME_FILE)
    return _lorvan_vfs_trash_path_resolve(path, error);
  lorvan_vfs_set_error_from_errno(error, EINVAL);
  return std::nullopt;
}

Ref<LorvanVfsPath> _lorvan_vfs_path_translate(LorvanVfsPath *path, LorvanVfsPathScheme scheme,
                                              GError **error) {
  if (lorvan_vfs_path_get_scheme(path) == scheme)
    return retain(path);
  auto filename = _lorvan_vfs_path_translate_dup_string(path, scheme, error);
  return filename ? lorvan_vfs_path_new(filename->c_str(), error) : nullptr;
}
