// The process's environment and its host.
#pragma once

#include "util/kit.h"

// Replaces a leading "~" or "~user" and every "$NAME"; `envp` is asked before the process's environment.
std::string vusk_expand_variables(const char *command, const char *const *envp = nullptr);

// Replaces every "$NAME" and "${NAME}", an unset one by nothing. A backslash makes the next character
// literal.
std::string vusk_substitute_environment(std::string_view text);

// Takes "NAME" or "{NAME}" off the text that follows a "$", and gives that variable's value.
const char *vusk_take_variable(std::string_view &text);

std::string vusk_host_name();

// These answer 0, or -1 with errno set. `assignment` is "NAME=value".
int vusk_put_env(const char *assignment);
int vusk_set_env(const char *name, const char *value, bool overwrite);
void vusk_unset_env(const char *name);
