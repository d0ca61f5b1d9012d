// Checking the arguments of a public function.
#pragma once

#include <glib.h>

// Like g_return_val_if_fail(), for a condition that is reported in other words.
#define ZOV_RETURN_UNLESS(condition, text, ...)                \
  do {                                                         \
    if (!(condition)) {                                        \
      g_return_if_fail_warning(G_LOG_DOMAIN, G_STRFUNC, text); \
      return __VA_ARGS__;                                      \
    }                                                          \
  } while (false)
