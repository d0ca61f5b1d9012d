// Making directories, and the home and user directories.
#pragma once

#include <sys/types.h>

#include "util/kit.h"

// Makes the directory with `mode`, and its missing parents.
bool vusk_mkdirhier(const char *whole_path, mode_t mode, GError **error);

const char *vusk_home_dir();

// $VUSK4HOME, else ~/.vusk4; made on first use.
const char *vusk_user_dir();

// The formatted name below the home or the user directory, in `buffer`; null when it does not fit.
char *vusk_home_file_path(char *buffer, size_t len, const char *format, ...) G_GNUC_PRINTF(3, 4);
char *vusk_user_file_path(char *buffer, size_t len, const char *format, ...) G_GNUC_PRINTF(3, 4);
