// libFuzzer target: reads arbitrary bytes as the configuration file. Every
// input must be read without touching memory outside the file's text or
// the configuration's fields, and leave its texts terminated.
#include <cstdint>
#include <cstring>

#include "engine/VKL_Config.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = InputFile(data, size, ".ini");
  if (!path) return 0;
  ShowConfig config;
  ReadConfigFile(path, config);
  if (strnlen(config.musicFile, sizeof config.musicFile) == sizeof config.musicFile ||
      strnlen(config.musicNamed, sizeof config.musicNamed) == sizeof config.musicNamed)
    __builtin_trap();
  return 0;
}
