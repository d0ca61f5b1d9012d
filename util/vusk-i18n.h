// Message catalogs, locale names and localized files.
#pragma once

#include "util/kit.h"

// Binds the package's catalogs (a null codeset is UTF-8) and makes it the current text domain.
void vusk_textdomain(const char *package, const char *localedir, const char *codeset);

// Binds the program's own domain to the system's catalogs, unless it is bound already.
void vusk_bind_text_domain();

constexpr int kLocaleFullMatch = 50;

// How well `locale2` serves someone who wants `locale1`: 0 not at all, 1 the language, 2 also the country,
// 3 also the codeset, kLocaleFullMatch when they are equal.
int vusk_locale_match(const char *locale1, const char *locale2);

// The name with the best locale suffix that exists ("index.html.de"), else the name itself.
std::optional<std::string> vusk_get_file_localized(const char *filename);
std::optional<std::string> vusk_get_dir_localized(const char *directory);
char *vusk_get_file_localized_r(char *buffer, size_t length, const char *filename);
char *vusk_get_dir_localized_r(char *buffer, size_t length, const char *directory);

// The first of the ":"-separated templates that passes `test`, in `dst`. A template may hold %F (the file
// name), %L (the language), %N (the program) and %l (the language, then its shorter forms).
char *vusk_get_path_localized(char *dst, size_t size, const char *paths, const char *filename,
                              GFileTest test);

// `msgval` without its "context|" when it is the untranslated `msgid`.
const char *vusk_strip_context(const char *msgid, const char *msgval);
