#include "vfs/lorvan-vfs-util.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstring>

#include "util/vusk-files.h"
#include "util/zov-replace-file.h"
#include "vfs/lorvan-vfs-path.h"

std::string lorvan_vfs_canonicalize_filename(const char *filename) {
  g_return_val_if_fail(filename != NULL, "");
  bool absolute = *filename == '/';

  Strings names;
  for (std::string &name : split(filename, "/")) {
    if (name.empty() || name == ".")
      continue;
    if (name == ".." && !names.empty() && names.back() != "..")
      names.pop_back();
    else if (name != ".." || !absolute)
      names.push_back(std::move(name));
  }

  bool trailing_slash = !names.empty() && g_str_has_suffix(filename, "/");
  return (absolute ? "/" : "") + join(names, "/") + (trailing_slash ? "/" : "");
}

std::optional<std::string> lorvan_vfs_expand_filename(const char *filename, GError **error) {
  g_return_val_if_fail(filename != NULL, std::nullopt);
  if (*filename == '\0') {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid path"));
    return std::nullopt;
  }
  if (*filename != '~')
    return filename;

  const char *rest = strchrnul(filename, '/');
  std::string user(filename + 1, rest);
  const char *home = vusk_home_dir();
  if (!user.empty()) {
    const passwd *account = getpwnam(user.c_str());
    if (!account) {
      g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Unknown user \"%s\""), user.c_str());
      return std::nullopt;
    }
    home = account->pw_dir;
  }
  return take_string(g_build_filename(home, rest, nullptr));
}

std::string lorvan_vfs_humanize_size(LorvanVfsFileSize size) {
  static constexpr std::pair<LorvanVfsFileSize, const char *> kUnits[] = {
      {1 << 30, N_("%0.1f GB")}, {1 << 20, N_("%0.1f MB")}, {1 << 10, N_("%0.1f kB")}};
  for (auto [unit, format] : kUnits) {
    if (size > unit)
      return strprintf(_(format), double(size) / unit);
  }
  return strprintf(_("%lu B"), gulong(guint32(size)));
}

void lorvan_vfs_set_error_from_errno(GError **error, int error_number) {
  g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(error_number), g_strerror(error_number));
}

void lorvan_vfs_set_error_from_current_errno(GError **error) {
  lorvan_vfs_set_error_from_errno(error, errno);
}

void lorvan_vfs_set_error_printf_errno(GError **error, int error_number, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string message = vstrprintf(format, arguments);
  va_end(arguments);
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(error_number), "%s: %s", message.c_str(),
              g_strerror(error_number));
}

void lorvan_vfs_set_error_not_supported(GError **error) {
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOSYS, _("Operation not supported"));
}

bool lorvan_vfs_check_only_local(const GList *path_list, GError **error) {
  for (LorvanVfsPath *path : items<LorvanVfsPath>(path_list)) {
    if (lorvan_vfs_path_is_trash(path)) {
      lorvan_vfs_set_error_not_supported(error);
      return false;
    }
  }
  return true;
}

// The byte that the two digits after a "%" stand for, or 0.
static guchar decode_escape(std::string_view digits) {
  if (digits.size() < 2 || !g_ascii_isxdigit(digits[0]) || !g_ascii_isxdigit(digits[1]))
    return 0;
  return g_ascii_xdigit_value(digits[0]) << 4 | g_ascii_xdigit_value(digits[1]);
}

std::optional<std::string> lorvan_vfs_unescape_uri_part(const char *text, gssize length,
                                                        const char *illegal_characters, bool reject_ascii,
                                                        GError **error) {
  if (!text)
    return std::nullopt;
  std::string_view escaped(text, length < 0 ? strlen(text) : strnlen(text, length));
  std::string result;
  for (size_t i = 0; i < escaped.size(); ++i) {
    guchar byte = escaped[i];
    if (byte == '%') {
      byte = decode_escape(escaped.substr(i + 1));
      i += 2;
      if (byte == 0 || (reject_ascii && byte >= ' ' && byte <= 127) ||
          (illegal_characters && strchr(illegal_characters, byte))) {
        g_set_error_literal(error, G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI,
                            _("Invalidly escaped characters"));
        return std::nullopt;
      }
    }
    result += byte;
  }
  return result;
}

static std::string key_for_user_language(GKeyFile *entry, const char *key) {
  for (const std::string &language : copy_strings(g_get_language_names())) {
    std::string localized = strprintf("%s[%s]", key, language.c_str());
    if (g_key_file_has_key(entry, G_KEY_FILE_DESKTOP_GROUP, localized.c_str(), nullptr))
      return localized;
  }
  return key;
}

bool lorvan_vfs_desktop_file_set_key(const char *filename, const char *key, const char *value,
                                     GError **error) {
  auto entry = own(g_key_file_new());
  if (!g_key_file_load_from_file(entry.get(), filename,
                                 G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS, error))
    return false;
  if (!g_key_file_has_group(entry.get(), G_KEY_FILE_DESKTOP_GROUP)) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid desktop file"));
    return false;
  }

  // Replacing a file takes no right to write to it, but a write-protected entry is meant to stay as it is.
  if (access(filename, W_OK) != 0) {
    lorvan_vfs_set_error_from_current_errno(error);
    return false;
  }

  g_key_file_set_string(entry.get(), G_KEY_FILE_DESKTOP_GROUP,
                        key_for_user_language(entry.get(), key).c_str(), value);
  auto failure =
      zov_try_replace_file(filename, take_string(g_key_file_to_data(entry.get(), nullptr, nullptr)));
  if (failure)
    lorvan_vfs_set_error_from_errno(error, failure->error_number);
  return !failure;
}

bool lorvan_vfs_rename_without_replacing(const char *old_name, const char *new_name) {
  if (renameat2(AT_FDCWD, old_name, AT_FDCWD, new_name, RENAME_NOREPLACE) == 0)
    return true;
  // EINVAL where the file system does not know the flag, as network ones and many in user space do; ENOSYS
  // where the kernel or the C library does not know the call; EOPNOTSUPP from file systems that say so.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
    return false;
  return _lorvan_vfs_rename_without_replacing_in_steps(old_name, new_name);
}

bool _lorvan_vfs_rename_without_replacing_in_steps(const char *old_name, const char *new_name) {
  // Unlike a rename, a link is never made over a name that is taken: not over another link to the same file,
  // nor over the same name in other letter case where the file system ignores case, so the old name is only
  // removed once the file has another. With no flags a symbolic link is linked itself, not what it names.
  if (linkat(AT_FDCWD, old_name, AT_FDCWD, new_name, 0) == 0) {
    if (unlink(old_name) == 0)
      return true;
    // The file is not to be left under both names.
    int error_number = errno;
    unlink(new_name);
    errno = error_number;
    return false;
  }

  // A folder cannot be linked, nor anything on a file system without links, nor at times another user's
  // file or one with all the links it may have. There the name can only be checked before the rename, and
  // one that is taken in between is replaced.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
    return false;
  struct stat status;
  if (lstat(new_name, &status) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(old_name, new_name) == 0;
}
