#include "util/vusk-environment.h"

#include <pwd.h>

#include <algorithm>

#include "util/vusk-files.h"

// Takes the leading ASCII letters and digits off `text`.
static std::string take_name(std::string_view &text) {
  std::string name(text.begin(), std::ranges::find_if(text, [](char c) { return !g_ascii_isalnum(c); }));
  text.remove_prefix(name.size());
  return name;
}

static std::string expand_tilde(std::string_view &rest) {
  if (rest.empty() || rest.front() == '/')
    return vusk_home_dir();
  const passwd *account = getpwnam(take_name(rest).c_str());
  return account ? account->pw_dir : "";
}

static std::string expand_dollar(std::string_view &rest, const char *const *envp) {
  std::string name = take_name(rest);
  if (name.empty())
    return "";
  const char *value = g_environ_getenv(const_cast<char **>(envp), name.c_str());
  if (!value)
    value = g_getenv(name.c_str());
  return value ? value : "$" + name;
}

std::string vusk_expand_variables(const char *command, const char *const *envp) {
  g_return_val_if_fail(command != NULL, "");
  std::string result;
  for (std::string_view rest = command; !rest.empty();) {
    bool at_start = rest.data() == command;
    char c = rest.front();
    rest.remove_prefix(1);
    if (c == '~' && at_start)
      result += expand_tilde(rest);
    else if (c == '$')
      result += expand_dollar(rest, envp);
    else
      result += c;
  }
  return result;
}

const char *vusk_take_variable(std::string_view &text) {
  bool braced = text.starts_with('{');
  if (braced)
    text.remove_prefix(1);
  std::string name(text.substr(0, text.find_first_not_of(G_CSET_A_2_Z G_CSET_a_2_z G_CSET_DIGITS "_")));
  text.remove_prefix(name.size());
  if (braced && text.starts_with('}'))
    text.remove_prefix(1);
  const char *value = g_getenv(name.c_str());
  return value ? value : "";
}

std::string vusk_substitute_environment(std::string_view text) {
  std::string result;
  for (bool literal = false; !text.empty();) {
    char c = text.front();
    text.remove_prefix(1);
    if (std::exchange(literal, false))
      result += c;
    else if (c == '\\')
      literal = true;
    else if (c == '$')
      result += vusk_take_variable(text);
    else
      result += c;
  }
  return result;
}

std::string vusk_host_name() {
  char name[HOST_NAME_MAX + 1] = "";
  if (gethostname(name, HOST_NAME_MAX) != 0)
    g_error("Unable to determine your hostname: %s", g_strerror(errno));
  return name;
}

int vusk_put_env(const char *assignment) {
  std::string_view text = assignment;
  size_t equals = text.find('=');
  if (equals == text.npos)
    return unsetenv(assignment);
  return vusk_set_env(std::string(text.substr(0, equals)).c_str(), assignment + equals + 1, true);
}

int vusk_set_env(const char *name, const char *value, bool overwrite) {
  return setenv(name, value, overwrite);
}

void vusk_unset_env(const char *name) {
  unsetenv(name);
}
