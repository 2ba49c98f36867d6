#pragma once
// Hands a fuzz input to a loader that takes a file name: the bytes go to
// one temporary file per process and suffix (in TMPDIR, else /tmp),
// rewritten for every input. Null when the file cannot be written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const char* InputFile(const uint8_t* data, size_t size, const char* suffix) {
  static std::string path;
  const char* tmp = std::getenv("TMPDIR");
  path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vesk_fuzz_" + std::to_string(getpid()) + suffix;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written ? path.c_str() : nullptr;
}
