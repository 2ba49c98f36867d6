#include "platform/VKL_Environment.h"

#include <stdlib.h>

#include "platform/VKL_Win32Convert.h"

// The C runtime passes the change on to the process's environment block.
bool SetEnvironmentValue(const char* name, const char* value) {
  return _wputenv_s(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str()) == 0;
}
