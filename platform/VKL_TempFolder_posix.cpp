#include "platform/VKL_TempFolder.h"

#include <stdlib.h>

#include <cstdlib>

std::string MakePrivateTempFolder(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  // mkdtemp makes the folder with mode 0700 and never reuses one that exists.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}
