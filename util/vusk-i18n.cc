#include "util/vusk-i18n.h"

#include <atomic>
#include <clocale>

static std::atomic<bool> own_domain_bound;

static void bind_catalogs(const char *package, const char *localedir, const char *codeset) {
  bindtextdomain(package, localedir);
  bind_textdomain_codeset(package, codeset ? codeset : "UTF-8");
}

void vusk_textdomain(const char *package, const char *localedir, const char *codeset) {
  if (g_str_equal(package, GETTEXT_PACKAGE))
    own_domain_bound = true;
  bind_catalogs(package, localedir, codeset);
  textdomain(package);
}

void vusk_bind_text_domain() {
  if (!own_domain_bound.exchange(true))
    bind_catalogs(GETTEXT_PACKAGE, "/usr/share/locale", nullptr);
}

int vusk_locale_match(const char *locale1, const char *locale2) {
  g_return_val_if_fail(locale1 != NULL && locale2 != NULL, 0);
  if (!g_str_has_prefix(locale1, locale2))
    return 0;
  switch (locale1[strlen(locale2)]) {
    case '\0':
      return kLocaleFullMatch;
    case '@':
      return 3;
    case '.':
      return 2;
    case '_':
      return 1;
    default:
      return 0;
  }
}

// The locale, then its shorter forms.
static Strings locale_variants(const std::string &locale) {
  Strings variants{locale};
  for (char delimiter : {'.', '@', '_'}) {
    if (size_t end = locale.find(delimiter); end != locale.npos)
      variants.push_back(locale.substr(0, end));
  }
  return variants;
}

static std::string vusk_localized_probe(const std::string &name, GFileTest test) {
  const char *locale = setlocale(LC_MESSAGES, nullptr);
  if (!locale)
    locale = g_getenv("LANG");
  if (!locale || name.find('/') == name.npos)
    return name;
  for (const std::string &variant : locale_variants(locale)) {
    if (std::string localized = name + "." + variant; g_file_test(localized.c_str(), test))
      return localized;
  }
  return name;
}

std::optional<std::string> vusk_get_file_localized(const char *filename) {
  g_return_val_if_fail(filename != NULL, std::nullopt);
  return vusk_localized_probe(filename, G_FILE_TEST_IS_REGULAR);
}

std::optional<std::string> vusk_get_dir_localized(const char *directory) {
  g_return_val_if_fail(directory != NULL, std::nullopt);
  return vusk_localized_probe(directory, G_FILE_TEST_IS_DIR);
}

static char *fill_buffer(char *buffer, size_t length, const std::optional<std::string> &name) {
  g_return_val_if_fail(buffer != NULL, nullptr);
  return name && g_strlcpy(buffer, name->c_str(), length) < length ? buffer : nullptr;
}

char *vusk_get_file_localized_r(char *buffer, size_t length, const char *filename) {
  return fill_buffer(buffer, length, vusk_get_file_localized(filename));
}

char *vusk_get_dir_localized_r(char *buffer, size_t length, const char *directory) {
  return fill_buffer(buffer, length, vusk_get_dir_localized(directory));
}

static const char *current_language() {
  for (const char *language :
       {const_cast<const char *>(setlocale(LC_MESSAGES, nullptr)), g_getenv("LANGUAGE"), g_getenv("LANG")}) {
    if (language)
      return language;
  }
  return "C";
}

static std::string expand_template(const std::string &pattern, const char *filename,
                                   const std::string &variant) {
  std::string path;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char *value;
    switch (pattern[i] == '%' ? pattern[i + 1] : '\0') {
      case 'F':
        value = filename;
        break;
      case 'L':
        value = current_language();
        break;
      case 'N':
        value = g_get_prgname();
        break;
      case 'l':
        value = variant.c_str();
        break;
      default:
        path += pattern[i];
        continue;
    }
    path += value ? value : "";
    ++i;
  }
  return path;
}

char *vusk_get_path_localized(char *dst, size_t size, const char *paths, const char *filename,
                              GFileTest test) {
  g_return_val_if_fail(size > 2, nullptr);
  g_return_val_if_fail(paths != NULL, nullptr);
  g_return_val_if_fail(dst != NULL, nullptr);
  for (const std::string &pattern : split(paths, ":")) {
    for (const std::string &variant : locale_variants(current_language())) {
      if (!fill_buffer(dst, size, expand_template(pattern, filename, variant)))
        return nullptr;
      if (g_file_test(dst, test))
        return dst;
    }
  }
  return nullptr;
}

const char *vusk_strip_context(const char *msgid, const char *msgval) {
  return g_strip_context(msgid, msgval);
}
