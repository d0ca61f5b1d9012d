#include "util/vusk-files.h"

#include <sys/stat.h>

#include "util/vusk-i18n.h"

// Gives the errno of a failure, or 0. A directory that is there already is no failure.
static int make_directory(const std::string &path, mode_t mode, bool intermediate) {
  struct stat status;
  if (mkdir(path.c_str(), mode) != 0) {
    int code = errno;
    if (stat(path.c_str(), &status) != 0)
      return code;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  }

  // Whatever the umask, the next level must be possible. The umask itself belongs to all threads.
  constexpr mode_t kNeeded = S_IWUSR | S_IXUSR;
  if (intermediate && stat(path.c_str(), &status) == 0 && (status.st_mode & kNeeded) != kNeeded)
    chmod(path.c_str(), (status.st_mode & ALLPERMS) | kNeeded);
  return 0;
}

bool vusk_mkdirhier(const char *whole_path, mode_t mode, GError **error) {
  g_return_val_if_fail(whole_path != NULL, false);
  if (g_file_test(whole_path, G_FILE_TEST_IS_DIR))
    return true;

  std::string path = whole_path;
  path.erase(path.find_last_not_of('/') + 1);
  int code = 0;
  for (size_t end = path.find('/', 1); code == 0 && end != path.npos; end = path.find('/', end + 1))
    code = make_directory(path.substr(0, end), ACCESSPERMS, true);
  if (code == 0)
    code = make_directory(path, mode, false);
  if (code == 0)
    return true;

  vusk_bind_text_domain();
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(code), _("Error creating directory '%s': %s"),
              whole_path, g_strerror(code));
  errno = code;
  return false;
}

const char *vusk_home_dir() {
  const char *home = g_get_home_dir();
  if (!home) {
    g_printerr("%s\n", _("Unable to determine users home directory"));
    exit(EXIT_FAILURE);
  }
  return home;
}

const char *vusk_user_dir() {
  static const char *const user_dir = [] {
    const char *chosen = g_getenv("VUSK4HOME");
    std::string directory = chosen ? chosen : join_path(vusk_home_dir(), ".vusk4");
    vusk_mkdirhier(directory.c_str(), 0700, nullptr);
    return g_intern_string(directory.c_str());
  }();
  return user_dir;
}

G_GNUC_PRINTF(4, 0)
static char *internal_get_file_r(const char *directory, char *buffer, size_t len, const char *format,
                                 va_list arguments) {
  g_return_val_if_fail(buffer != NULL, nullptr);
  g_return_val_if_fail(len > 0, nullptr);
  g_return_val_if_fail(format != NULL, nullptr);
  std::string path = directory + ("/" + vstrprintf(format, arguments));
  return g_strlcpy(buffer, path.c_str(), len) < len ? buffer : nullptr;
}

char *vusk_home_file_path(char *buffer, size_t len, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char *path = internal_get_file_r(vusk_home_dir(), buffer, len, format, arguments);
  va_end(arguments);
  return path;
}

char *vusk_user_file_path(char *buffer, size_t len, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char *path = internal_get_file_r(vusk_user_dir(), buffer, len, format, arguments);
  va_end(arguments);
  return path;
}
