#pragma once
// Hands a fuzz input to a loader that takes a file name: the bytes go to
// one temporary file per process and suffix (in TMPDIR, else /tmp),
// rewritten for every input. Null when the file cannot be written.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// This process's number among the fuzzers running at once, held by a lock
// for its life: 0 when it runs alone. The loaders compare and copy their
// file's name, and the fuzzer takes the bytes they compare into its
// mutations, so a name that changed from run to run (a process id) would
// change the inputs of a run with a fixed seed. -1 when no lock can be made.
inline int FuzzSlot(const std::string& folder) {
  static int slot = -1;
  for (int n = 0; slot < 0 && n < 1000; ++n) {
    const int lock = open((folder + "/vesk_fuzz_" + std::to_string(n) + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0) return -1;
    if (flock(lock, LOCK_EX | LOCK_NB) == 0)
      slot = n;
    else
      close(lock);
  }
  return slot;
}

inline const char* InputFile(const uint8_t* data, size_t size, const char* suffix) {
  static std::string path;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  const int slot = FuzzSlot(folder);
  if (slot < 0) return nullptr;
  path = folder + "/vesk_fuzz_" + std::to_string(slot) + suffix;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written ? path.c_str() : nullptr;
}
