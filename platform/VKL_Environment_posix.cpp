/*
 * Sets a process environment variable via POSIX setenv, overwriting.
 */
#include "platform/VKL_Environment.h"

#include <stdlib.h>

bool SetEnvironmentValue(const char* name, const char* value) { return setenv(name, value, 1) == 0; }
