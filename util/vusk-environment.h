// The process's environment and its host.
#pragma once

#include "util/kit.h"

// Replaces a leading "~" or "~user" and every "$NAME"; `envp` is asked before the process's environment.
std::string vusk_expand_variables(const char *command, const char *const *envp = nullptr);

std::string vusk_host_name();

// These answer 0, or -1 with errno set. `assignment` is "NAME=value".
int vusk_put_env(const char *assignment);
int vusk_set_env(const char *name, const char *value, bool overwrite);
void vusk_unset_env(const char *name);
